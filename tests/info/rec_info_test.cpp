// Rec_info against a scripted printer: the 40 reads in order, the image
// laid out from the replies, and the reading stopping where the printer
// stops answering.
#include <cstring>
#include <map>

#include "info/cmdinfo.h"
#include "info/cmdinfo_records.h"
#include "link/link_fixture.h"
#include "platform/cp850.h"
#include "platform/keys.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The reads of a full reading, in order: (register read?, number).
struct Read {
  bool reg;
  int n;
};
const Read kOrder[] = {
    {false, 19}, {true, 0},  {true, 1},  {true, 2},  {true, 3},  {true, 4},   {true, 5},  {true, 6},
    {true, 7},   {true, 8},  {true, 9},  {true, 10}, {true, 11}, {true, 12},  {true, 13}, {true, 14},
    {true, 15},  {true, 16}, {true, 17}, {true, 18}, {true, 19}, {true, 20},  {true, 21}, {true, 22},
    {true, 23},  {true, 24}, {true, 25}, {true, 26}, {true, 27}, {true, 28},  {true, 29}, {true, 30},
    {true, 31},  {true, 253}, {false, 26}, {false, 27}, {false, 29}, {true, 32}, {true, 33}, {true, 34},
};

// Reply lengths of the registers and plain reads.
const std::map<int, int> kRegLen = {
    {0, 15}, {1, 2},  {2, 33}, {3, 9},  {4, 7},   {5, 7},   {6, 3},    {7, 3},   {8, 2},   {9, 2},
    {10, 2}, {11, 2}, {12, 2}, {13, 186}, {14, 2}, {15, 2}, {16, 2},   {17, 1},  {18, 2},  {19, 2},
    {20, 1}, {21, 1}, {22, 7}, {23, 6}, {24, 18}, {25, 171}, {26, 6},  {27, 3},  {28, 1},  {29, 2},
    {30, 7}, {31, 3}, {32, 1925}, {33, 1550}, {34, 600}, {253, 3}};
const std::map<int, int> kPlainLen = {{19, 0}, {26, 33}, {27, 219}, {29, 7}};

// The data of read number `step`: every byte tells its read and position.
Bytes data_of(size_t step, int len) {
  Bytes b(static_cast<size_t>(len));
  for (int j = 0; j < len; ++j) b[static_cast<size_t>(j)] = static_cast<uint8_t>((step * 37 + static_cast<size_t>(j) * 11 + 1) % 256);
  return b;
}

class RecInfoTest : public link_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    info::reset_info();
    fake->on_frame = [this](const Bytes& f) { answer(f); };
  }
  void TearDown() override {
    info::reset_info();
    LinkTest::TearDown();
  }

  // A printer that answers each read with its length of data, the status
  // and, under the new protocol, a return code.
  void answer(const Bytes& f) {
    const size_t step = reads.size();
    // Every byte of the previous reply was taken before this frame came.
    EXPECT_EQ(comm::ptr_ret(), sent) << "frame " << step << " came before the reply was read";
    const bool reg = f.size() == 8;
    const int n = reg ? f[5] : f[4];
    reads.push_back({reg, n});
    new_protocol_leads = new_protocol_leads && f[3] == 0x1C;
    if (static_cast<int>(step) == silent_at) return;
    Bytes r;
    if (nak_at >= 0 && static_cast<int>(step) >= nak_at && static_cast<int>(step) < nak_at + nak_times) {
      r = {0x15};
    } else {
      const int len = reg ? kRegLen.at(n) : kPlainLen.at(n);
      r = {0x06};
      const Bytes d = data_of(step + 100 * seed, len);
      r.insert(r.end(), d.begin(), d.end());
      if (len == 0) r.insert(r.end(), {0x40, 0x00});  // the status read: ST1, ST2
      else r.insert(r.end(), {0x00, 0x00});
      if (comm::protocolFull) r.insert(r.end(), {code_at_step(step), 0x00});
    }
    sent += r.size();
    fake->arrive_after(5, r);
  }
  uint8_t code_at_step(size_t step) const { return static_cast<int>(step) == code_at ? 0x07 : 0x00; }

  std::vector<Read> reads;
  size_t sent = 0;
  bool new_protocol_leads = true;
  int nak_at = -1, silent_at = -1, code_at = -1;
  // How many frames in a row from nak_at get a NAK: three are the step
  // and both of its repetitions.
  int nak_times = 3;
  size_t seed = 0;  // another printer's values
};

Bytes field(const uint8_t* p, size_t n) { return Bytes(p, p + n); }

TEST_F(RecInfoTest, FortyReadsInOrderFillTheImageAtTheirOffsets) {
  for (uint8_t protocol : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "protocolFull " << int(protocol));
    info::reset_info();
    reads.clear();
    new_protocol_leads = true;
    comm::protocolFull = protocol;
    sent = comm::ptr_ret();
    env.keys.push(keys::kEsc);  // leaves the information screens
    EXPECT_EQ(info::Rec_info(), 27);
    ASSERT_EQ(reads.size(), std::size(kOrder));
    for (size_t i = 0; i < reads.size(); ++i) {
      EXPECT_EQ(reads[i].reg, kOrder[i].reg) << "read " << i;
      EXPECT_EQ(reads[i].n, kOrder[i].n) << "read " << i;
    }
    EXPECT_TRUE(info::info_completa);
    EXPECT_EQ(comm::pending(), 0u);

    const info::Info& in = info::info;
    EXPECT_EQ(field(in.status, 2), (Bytes{0x40, 0x00}));
    EXPECT_EQ(field(in.serie, 15), data_of(1, 15));
    const Bytes cgc_ie = data_of(3, 33);
    EXPECT_EQ(field(in.CGC, 18), Bytes(cgc_ie.begin(), cgc_ie.begin() + 18));
    EXPECT_EQ(field(in.IE, 15), Bytes(cgc_ie.begin() + 18, cgc_ie.end()));
    EXPECT_EQ(field(in.cns, 3), data_of(8, 3));
    EXPECT_EQ(field(in.cupcan, 2), data_of(9, 2));
    EXPECT_EQ(field(in.cliche, 186), data_of(14, 186));
    EXPECT_EQ(field(in.cliche + 186, 558 - 186), Bytes(558 - 186, 0)) << "past the header stays zero";
    EXPECT_EQ(field(in.flags, 1), data_of(18, 1));
    const Bytes names = data_of(26, 171);
    EXPECT_EQ(field(in.descrnsi[8], 19), Bytes(names.end() - 19, names.end()));
    EXPECT_EQ(field(in.contbil, 3), data_of(32, 3));
    EXPECT_EQ(field(in.tipo, 3), data_of(33, 3));
    const Bytes rates = data_of(34, 33);
    EXPECT_EQ(in.alipro, rates[0]);
    EXPECT_EQ(field(in.aliquotas[15], 2), Bytes(rates.end() - 2, rates.end()));
    const Bytes tot = data_of(35, 219);
    EXPECT_EQ(field(in.isencao, 7), Bytes(tot.begin() + 112, tot.begin() + 119));
    EXPECT_EQ(field(in.tpnsai[0], 7), Bytes(tot.begin() + 133, tot.begin() + 140));
    EXPECT_EQ(field(in.lixo, 9), Bytes(tot.end() - 9, tot.end()));
    EXPECT_EQ(field(in.subtotal, 7), data_of(36, 7));
    const Bytes forms = data_of(37, 1925);
    EXPECT_EQ(info::fp.habilitada, forms[0]);
    EXPECT_EQ(field(info::fp.descr[1], 16), Bytes(forms.begin() + 17, forms.begin() + 33));
    EXPECT_EQ(field(info::fp.valor[0].number, 10), Bytes(forms.begin() + 833, forms.begin() + 843));
    EXPECT_EQ(field(info::fp.vinc, 52), Bytes(forms.end() - 52, forms.end()));
    const Bytes vouchers = data_of(38, 1550);
    EXPECT_EQ(info::rcb[1].contador(), vouchers[31] + 256u * vouchers[32]);
    EXPECT_EQ(field(info::rcb[49].descricao, 19), Bytes(vouchers.end() - 19, vouchers.end()));
    const Bytes deps = data_of(39, 600);
    EXPECT_EQ(field(info::dep[19].quantidade.number, 10), Bytes(deps.end() - 20, deps.end() - 10));
    if (protocol) {
      EXPECT_TRUE(new_protocol_leads);
    }
  }
}

// Where the printer stops answering, the reading stops: no further frame,
// the step and the reason on the screen, and the image is not taken as a
// reading.
struct StopRow {
  const char* name;
  uint8_t protocol;
  int nak, silent, code;  // the read (0-based) that fails, one of them
  const char* why;
};
const StopRow kStops[] = {
    {"NAK at step 5, three times", 0, 4, -1, -1, "NAK (3 tentativas)"},
    {"silence at step 5, the operator gives up", 0, -1, 4, -1, "abortado"},
    {"return code at step 5", 1, -1, -1, 4, "RETORNO_CF_ABERTO"},
    {"NAK at the status read, three times", 1, 0, -1, -1, "NAK (3 tentativas)"},
};

TEST_F(RecInfoTest, AFailingStepStopsTheReadingAndSaysWhy) {
  for (const StopRow& r : kStops) {
    SCOPED_TRACE(r.name);
    ui::reset_console();
    info::reset_info();
    // A complete reading first: the one that fails must leave it whole.
    seed = 0;
    reads.clear();
    sent = comm::ptr_ret();
    comm::protocolFull = r.protocol;
    nak_at = silent_at = code_at = -1;
    env.keys.push(keys::kEsc);  // leaves the information screens
    ASSERT_EQ(info::Rec_info(), 27);
    ASSERT_TRUE(info::info_completa);
    const info::Info before = info::info;
    const info::formapgto fp_before = info::fp;

    seed = 1;
    reads.clear();
    nak_at = r.nak;
    silent_at = r.silent;
    code_at = r.code;
    sent = comm::ptr_ret();
    const uint64_t t = env.clock.now_ms();
    if (r.silent >= 0) {
      env.keys.push(keys::key_word_of('x'), t + 2000);  // brings the prompt
      env.keys.push(keys::key_word_of('N'), t + 2100);
    }
    std::string shown;
    at(t + 4900, [&] { shown = env.screen(); });
    env.keys.push(keys::kEsc, t + 5000);  // closes the message
    EXPECT_EQ(info::Rec_info(), 27);
    const int failed = std::max({r.nak, r.silent, r.code});
    // A refused step is sent twice more before the reading stops.
    EXPECT_EQ(reads.size(), static_cast<size_t>(failed) + (r.nak >= 0 ? 3 : 1)) << "the reading went on";
    EXPECT_NE(shown.find("Leitura interrompida no passo:"), std::string::npos) << shown;
    EXPECT_NE(shown.find(failed == 0 ? "1 - Recebendo Status" : "5 - Recebendo Grande Total"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(r.why), std::string::npos) << shown;
    EXPECT_TRUE(info::info_completa) << "the complete reading before it stays";
    EXPECT_EQ(std::memcmp(&info::info, &before, sizeof before), 0) << "the stopped reading left bytes in the image";
    EXPECT_EQ(std::memcmp(&info::fp, &fp_before, sizeof fp_before), 0);
    comm::trash_data_rx();
  }
}

// A read step refused twice and answered the third time: the reading goes
// on to its end, each step read once more where it was refused, and its
// result says it is complete.
TEST_F(RecInfoTest, AStepRefusedTwiceThenAnsweredCompletesTheReading) {
  for (int at : {0, 4}) {
    SCOPED_TRACE(at);
    info::reset_info();
    reads.clear();
    sent = comm::ptr_ret();
    nak_at = at;
    nak_times = 2;
    env.keys.push(keys::kEsc);  // leaves the information screens
    bool completa = false;
    EXPECT_EQ(info::Rec_info(&completa), 27);
    EXPECT_TRUE(completa);
    EXPECT_TRUE(info::info_completa);
    EXPECT_EQ(reads.size(), 42u) << "the 40 reads and the two repetitions";
    EXPECT_FALSE(env.shows("Leitura interrompida"));
    comm::trash_data_rx();
  }
}

}  // namespace
