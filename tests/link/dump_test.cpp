#include <cstdio>
#include <string>
#include <vector>

#include "link/dump.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/keys.h"
#include "support/fake_printer.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The dump's window starts at screen column 2, row 2; its rows and columns
// below are the window's.
std::string at(int win_row, int win_col, int len) {
  return ui::row_text(win_row + 1).substr(static_cast<size_t>(win_col), static_cast<size_t>(len));
}

std::string hex_line(const Bytes& b, size_t from, size_t n) {
  std::string s;
  char buf[4];
  for (size_t k = from; k < from + n; ++k) {
    std::snprintf(buf, sizeof buf, "%02X ", b[k]);
    s += buf;
  }
  return s;
}

class DumpTest : public testing_support::HeadlessTest {
 protected:
  DumpTest() : fake(testing_support::FakePrinter::install(env.clock)) { comm::init_com(); }
  // The fake lives in the link and uses this case's clock: it must not
  // outlive the case.
  ~DumpTest() override { comm::reset_link(nullptr); }

  // Sends `payload`; the printer answers `reply`, which is all read back.
  void exchange(Bytes payload, const Bytes& reply) {
    fake.on_frame = [this, reply](const Bytes&) { fake.arrive_after(2, reply); };
    comm::Transmite(payload.data(), 1, static_cast<int16_t>(payload.size()));
    for (size_t i = 1; i < reply.size(); ++i) comm::getdado(1000);
    fake.on_frame = nullptr;
  }

  testing_support::FakePrinter& fake;
};

TEST_F(DumpTest, ATwentyBytePayloadShowsTwentyFiveBytesSentOnTwoLines) {
  Bytes payload = {0x1B, 0x09};
  for (uint8_t b = 'A'; payload.size() < 20; ++b) payload.push_back(b);
  payload[5] = 0x0A;  // below 0x20: a dot, never a line feed
  payload[6] = 0xE3;  // above 0x7F: its glyph
  exchange(payload, {0x06, 0x00, 0x00});
  const Bytes sent(comm::bufout(), comm::bufout() + comm::old_ptr_tx());
  ASSERT_EQ(sent.size(), 25u);

  // No key: the dump stops at the end of the sent part.
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 42), "DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(3, 2, 4), "0000");
  EXPECT_EQ(at(3, 7, 48), hex_line(sent, 0, 16));
  std::string chars;
  for (size_t k = 0; k < 16; ++k) chars += sent[k] < 0x20 ? '.' : static_cast<char>(sent[k]);
  EXPECT_EQ(at(3, 57, 16), chars);
  EXPECT_EQ(at(4, 2, 4), "0010");
  EXPECT_EQ(at(4, 7, 27), hex_line(sent, 16, 9));
  EXPECT_EQ(at(4, 34, 23), std::string(23, ' '));
  std::string tail;
  for (size_t k = 16; k < 25; ++k) tail += sent[k] < 0x20 ? '.' : static_cast<char>(sent[k]);
  EXPECT_EQ(at(4, 57, 16), tail + std::string(7, ' '));
  EXPECT_EQ(at(5, 2, 70), std::string(70, ' '));
}

TEST_F(DumpTest, TheReceivedPartShowsTheReplyAndWhatWasReadAfterIt) {
  exchange({0x1B, 0x13}, {0x06, 0x41, 0x1F});
  env.keys.push(keys::kEnter);
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 43), "DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(3, 2, 4), "0000");
  EXPECT_EQ(at(3, 7, 12), "06 41 1F    ");
  EXPECT_EQ(at(3, 57, 4), ".A. ");
  EXPECT_EQ(at(4, 2, 4), "    ");
}

// Above the hex, each part says in words what it holds: the frame named
// with its fields, the reply read with its status texts (no time: the
// dump has none).
TEST_F(DumpTest, EachPartShowsItsDecodedLineAboveTheHex) {
  exchange({0x1B, 0x1F, '0', '0', '0', '3'}, {0x06, 0x08, 0x01});
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(ui::row_text(3).substr(2, 30), "TX 1F CancitNum  item=0003    ");
  EXPECT_EQ(at(3, 7, 9), "02 08 00 ");

  env.keys.push(keys::kEnter);
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(ui::row_text(3).substr(2, 40), "RX ACK 08 01  Comando Invalido          ");

  // Under the new protocol the reply's return code is named.
  comm::protocolFull = 1;
  exchange({0x1B, 0x06}, {0x06, 0x00, 0x01, 0x0C, 0x00});
  comm::protocolFull = 0;
  env.keys.push(keys::kEnter);
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(ui::row_text(3).substr(2, 67),
            "RX ACK 00 01  return code 12 RETORNO_IMPRESSORA_CABECA_LEVANTADA   ");
}

// More than one page (304 bytes) of reply: a key between pages, and ESC
// there ends the dump with no further key.
TEST_F(DumpTest, ALongReplyPagesAndEscEndsIt) {
  Bytes reply(400);
  for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i);
  exchange({0x1B, 0x1A}, reply);

  env.keys.push(keys::kEnter);  // after the sent part
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(21, 2, 4), "0120");
  EXPECT_EQ(at(21, 7, 48), hex_line(reply, 0x120, 16));

  env.keys.push({keys::kEnter, keys::kEnter});
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 43), "DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(3, 2, 4), "0130");
  EXPECT_EQ(at(3, 7, 48), hex_line(reply, 0x130, 16));
  EXPECT_EQ(at(8, 2, 4), "0180");
  EXPECT_EQ(at(9, 2, 4), "    ");

  env.keys.push({keys::kEnter, keys::kEsc});
  EXPECT_NO_THROW(comm::DUMP_SCREEN());
  EXPECT_EQ(env.keys.pending(), 0u);
}

// Row 21 filled means a page key, even with nothing left to show: the page
// is cleared and titled again, then the closing key is awaited.
TEST_F(DumpTest, AReplyThatFillsExactlyOnePageWaitsForThePageKey) {
  exchange({0x1B, 0x1A}, Bytes(304, 0x30));
  env.keys.push(keys::kEnter);  // after the sent part
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(21, 2, 4), "0120");

  env.keys.push({keys::kEnter, keys::kEnter});
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 43), "DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(3, 2, 70), std::string(70, ' '));
  EXPECT_EQ(at(21, 2, 70), std::string(70, ' '));

  env.keys.push({keys::kEnter, keys::kEnter, keys::kEnter});
  EXPECT_NO_THROW(comm::DUMP_SCREEN());
  EXPECT_EQ(env.keys.pending(), 0u);

  // ESC at that page key ends the dump with no closing key.
  env.keys.push({keys::kEnter, keys::kEsc});
  EXPECT_NO_THROW(comm::DUMP_SCREEN());
  EXPECT_EQ(env.keys.pending(), 0u);
}

// The sent part pages the same way: a 299-byte payload makes a 304-byte
// frame, exactly one page, then the page key, then the closing key.
TEST_F(DumpTest, ASentFrameThatFillsExactlyOnePageWaitsForThePageKey) {
  Bytes payload(299, 0x41);
  payload[0] = 0x1B;
  payload[1] = 0x1A;
  exchange(payload, {0x06, 0x00, 0x00});
  ASSERT_EQ(comm::old_ptr_tx(), 304u);

  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(21, 2, 4), "0120");

  env.keys.push(keys::kEnter);  // the page key: an empty page, titled
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 42), "DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(3, 2, 70), std::string(70, ' '));

  env.keys.push({keys::kEnter, keys::kEnter});  // then the closing key
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 43), "DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(3, 7, 9), "06 00 00 ");
}

// A reply five times the ring: the dump lists the last bytes the ring
// still holds, counted from the first one shown, and says how many came.
TEST_F(DumpTest, AReplyLongerThanTheRingShowsItsLastBytesAndTheirCount) {
  const size_t total = 200004;
  Bytes reply(total);
  for (size_t i = 0; i < total; ++i) reply[i] = static_cast<uint8_t>(i * 7);
  exchange({0x1B, 0x0B, 'M', 'F', '2'}, reply);
  ASSERT_EQ(comm::taken_since_frame(), total);

  const size_t shown = comm::kRingSize - 1;  // nothing waits unread
  const size_t first = total - shown;
  env.keys.push(keys::kEnter);  // after the sent part
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(1, 10, 43), "DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO.");
  EXPECT_EQ(at(2, 10, 51), "Recebidos 200004 bytes; mostrados os ultimos 39999.");
  EXPECT_EQ(at(3, 2, 4), "0000");
  EXPECT_EQ(at(3, 7, 48), hex_line(reply, first, 16));

  // The last page ends with the reply's last byte.
  const size_t lines = (shown + 15) / 16;
  env.keys.push(keys::kEnter);
  for (size_t page = 1; page < (lines + 18) / 19; ++page) env.keys.push(keys::kEnter);
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(2, 10, 9), "Recebidos") << "the note on every page";
  const int last_row = 3 + static_cast<int>((lines - 1) % 19);
  const size_t last_off = (lines - 1) * 16;
  char off[8];
  std::snprintf(off, sizeof off, "%04zX", last_off);
  EXPECT_EQ(at(last_row, 2, 4), off);
  EXPECT_EQ(at(last_row, 7, 3 * (shown - last_off)), hex_line(reply, first + last_off, shown - last_off));
}

// A short reply says nothing more than its bytes and its decoded line.
TEST_F(DumpTest, AShortReplyHasNoCountLine) {
  exchange({0x1B, 0x13}, {0x06, 0x00, 0x00});
  env.keys.push(keys::kEnter);
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(2, 2, 68), "RX ACK 00 00  ok" + std::string(52, ' '));
}

TEST_F(DumpTest, TheReceivedBytesAreFollowedAcrossTheRingsWrap) {
  // Move the ring's positions close to its end.
  const size_t before = comm::kRingSize - 7;
  fake.arrive_now(Bytes(before, 0x55));
  for (size_t i = 0; i < before; ++i) comm::getdado(1000);
  ASSERT_EQ(comm::ptr_ret(), before);

  Bytes reply(20);
  for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(0xA0 + i);
  exchange({0x1B, 0x13}, reply);
  ASSERT_EQ(comm::ptr_ret(), 13);

  env.keys.push(keys::kEnter);
  EXPECT_THROW(comm::DUMP_SCREEN(), platform::KeysExhausted);
  EXPECT_EQ(at(3, 2, 4), "0000");
  EXPECT_EQ(at(3, 7, 48), hex_line(reply, 0, 16));
  EXPECT_EQ(at(4, 2, 4), "0010");
  EXPECT_EQ(at(4, 7, 12), hex_line(reply, 16, 4));
}

}  // namespace
