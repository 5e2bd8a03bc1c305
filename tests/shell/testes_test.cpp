/*
 * Runs the shell's scripted coupon against a fake printer and compares the bytes it writes with
 * the expected commands. The fixture answers each frame with a fixed reply, counts the frames and
 * can press a key when a chosen one goes out. Afterwards the written bytes are cut back into
 * payloads, or fed to the protocol decoder, and compared with the opening, the numbered items and
 * the closing sequence. The reply has to be in place before the script starts, since the script
 * reads it after each command.
 */
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/keys.h"
#include "protocol/decoder.h"
#include "shell/factory.h"
#include "support/fake_printer.h"
#include "support/headless_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The payloads of the frames in `wire`, each frame's length and sum checked.
std::vector<std::string> payloads(const Bytes& wire) {
  // A frame is 02, a two-byte length with the low byte first, the payload, and a two-byte sum, low
  // byte first. The length counts the payload and the sum: payload 1B 00 travels as 02 04 00 1B 00
  // 1B 00, and i moves on by 3 + 4 = 7.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < wire.size()) {
    EXPECT_EQ(wire[i], 0x02);
    if (i + 3 > wire.size()) break;
    const size_t len = wire[i + 1] + 256u * wire[i + 2];
    // A length below 2 has no room for the sum and would put the payload's end before its start.
    // The loop stops, since the start of the next frame can no longer be found.
    if (len < 2 || i + 3 + len > wire.size()) {
      ADD_FAILURE() << "frame cut short at " << i;
      break;
    }
    const std::string p(wire.begin() + static_cast<long>(i) + 3,
                        wire.begin() + static_cast<long>(i + 1 + len));
    unsigned sum = 0;
    for (unsigned char c : p) sum += c;
    EXPECT_EQ(wire[i + 1 + len], sum & 0xFF);
    EXPECT_EQ(wire[i + 2 + len], (sum >> 8) & 0xFF);
    out.push_back(p);
    i += 3 + len;
  }
  return out;
}

// The payload is 62 bytes: 2 of command, 44 up to the rate FF, 4 of quantity, then 00001234 for
// the price 12,34 and 0000 for the discount. The item number doubles as the quantity.
std::string item(int i) {
  char n[16];
  std::snprintf(n, sizeof n, "%04d", i);
  return std::string("\x1b\x09") + "0000000001234 Bisc. Vitaminado            FF" + n +
         "000012340000";
}

// Some literals are split after \x1b because B and C are hex digits and would be read as part of
// the escape.
std::vector<std::string> closing() {
  return {
      "\x1b A0000",
      "\x1bH0400000000100000",
      "\x1b\"",
      "\x1b" "Bcartao          ",
      "\x1b" "CCTEF 0000000012354\n DEBITO EM CONTA CORRENTE\n CARTAO:54658797546546464321\n\n\n"
      "TRANSFERENCIA AUTORIZADA COM SENHA PESSOAL\nTRANSACAO EFETUADA POR T.E.F"
      "                             ********CHEQUE ELETRONICO*********\n",
      "\x1b\x15",
  };
}

class ScriptedCoupon : public testing_support::HeadlessTest {
 protected:
  ScriptedCoupon() : fake(testing_support::FakePrinter::install(env.clock)) {
    comm::init_com();
    answer({0x06, 0x00, 0x00});
  }
  // The fake lives in the link and uses this case's clock: it must not
  // outlive the case.
  ~ScriptedCoupon() override { comm::reset_link(nullptr); }
  void answer(Bytes reply) {
    // The reply is captured by value, as the handler outlives this call. The count goes up before
    // the comparison, so the first frame is number 1 and a key_at_frame of 0 or -1 never presses a
    // key here.
    fake.on_frame = [this, reply](const Bytes&) {
      ++frames;
      fake.arrive_after(3, reply);
      if (frames == key_at_frame) env.keys.push(keys::key_word_of('x'));
    };
  }
  testing_support::FakePrinter& fake;
  int frames = 0;
  int key_at_frame = -1;
};

TEST_F(ScriptedCoupon, SendsTheFixedPayloadsInOrderAndReadsEveryReplyByte) {
  shell::Testes();
  // The length is given because the payload ends in a zero byte, which would otherwise end the
  // string.
  std::vector<std::string> want = {std::string("\x1b\x00", 2)};
  for (int i = 1; i <= 5; ++i) want.push_back(item(i));
  for (const auto& p : closing()) want.push_back(p);
  EXPECT_EQ(payloads(fake.written), want);
  // Three bytes read per command: nothing left over, no window drawn.
  EXPECT_EQ(comm::ptr_ret(), comm::ptr_ins());
  EXPECT_FALSE(env.shows("Aguardando"));
}

// The scripted coupon as the decoder reads the line: each frame named, with
// the values the script put in, each acknowledged.
TEST_F(ScriptedCoupon, TheDecoderNamesEveryCommandAndGivesBackItsValues) {
  shell::ImprimeCFcomNItens(2);
  protocol::Decoder d;
  std::vector<protocol::Record> out;
  d.feed(protocol::Dir::Tx, fake.written.data(), fake.written.size(), 0, out);
  d.finish(out);
  std::vector<std::string> lines;
  for (const auto& r : out) {
    ASSERT_EQ(r.type, protocol::Record::Type::Frame) << protocol::line(r);
    ASSERT_NE(r.frame.spec, nullptr) << protocol::line(r);
    // A partial field would mean that the payload was shorter than the decoder's layout for that
    // command.
    for (const auto& f : r.frame.fields) EXPECT_FALSE(f.partial) << protocol::line(r);
    lines.push_back(protocol::line(r));
  }
  const std::vector<std::string> want = {
      "TX 00 AbreFis2",
      "TX 09 Item  codigo=0000000001234  descricao= Bisc. Vitaminado  aliquota=FF  qtde=1  "
      "unitario=12,34  desconto_pct=0,00",
      "TX 09 Item  codigo=0000000001234  descricao= Bisc. Vitaminado  aliquota=FF  qtde=2  "
      "unitario=12,34  desconto_pct=0,00",
      "TX 20 FechacomForma  acr_desc=A  percentual=0,00",
      "TX 48 Forma  forma=04  valor=1000,00",
      "TX 22 EncerraFech",
      "TX 42 AbreCompNaoFiscalVinc  forma=cartao",
      "TX 43 UsaCompNaofiscalVinc  texto=CTEF 0000000012354\\x0A DEBITO EM CONTA CORRENTE\\x0A "
      "CARTAO:54658797546546464321\\x0A\\x0A\\x0ATRANSFERENCIA AUTORIZADA COM SENHA "
      "PESSOAL\\x0ATRANSACAO EFETUADA POR T.E.F                             ********CHEQUE "
      "ELETRONICO*********\\x0A",
      "TX 15 FechaNaoFiscal"};
  EXPECT_EQ(lines, want);
}

TEST_F(ScriptedCoupon, ItemNumbersHaveFourDigits) {
  shell::ImprimeCFcomNItens(12);
  const auto got = payloads(fake.written);
  // One opening, twelve items and six closing commands; with the opening at index 0, got[n] is
  // item n.
  ASSERT_EQ(got.size(), 1u + 12u + 6u);
  EXPECT_EQ(got[1], item(1));
  EXPECT_EQ(got[10].substr(46, 4), "0010");
  EXPECT_EQ(got[12], item(12));
  EXPECT_EQ(got[12].size(), 62u);
}

TEST_F(ScriptedCoupon, ARefusedCommandDoesNotStopTheScript) {
  // The first reply byte is 15 instead of 06. All nine frames must still go out, and no more than
  // nine, so a refused command is neither repeated nor the end of the script.
  answer({0x15, 0x00, 0x00});
  shell::ImprimeCFcomNItens(2);
  EXPECT_EQ(payloads(fake.written).size(), 1u + 2u + 6u);
}

TEST_F(ScriptedCoupon, AKeyStopsTheSaleAfterTheCurrentItem) {
  struct Case {
    int key_at_frame;  // 0: waiting before the start; frame 1 opens the coupon
    size_t frames_sent;
  };
  // Frame 1 is the opening and frame n + 1 is item n. A key already waiting, or pressed during the
  // opening, still lets item 1 out: two frames. A key during frame 3, which is item 2, ends the
  // sale there. No closing command follows in any of the cases.
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{3, 3}}) {
    SCOPED_TRACE(c.key_at_frame);
    // The cases share one fixture, so the bytes, keys and frame count of the last one are cleared
    // first.
    fake.written.clear();
    env.keys.clear();
    frames = 0;
    key_at_frame = c.key_at_frame;
    if (c.key_at_frame == 0) env.keys.push(keys::key_word_of('x'));
    shell::ImprimeCFcomNItens(5);
    const auto got = payloads(fake.written);
    EXPECT_EQ(got.size(), c.frames_sent);
    EXPECT_EQ(got.back(), item(static_cast<int>(c.frames_sent) - 1));
    // The key is left for the menu that follows.
    EXPECT_EQ(env.keys.pending(), 1u);
  }
}

}  // namespace
