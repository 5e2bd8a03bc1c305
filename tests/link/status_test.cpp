// The status display after an abort, and what Transmite leaves for the
// dump, on virtual time.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link_fixture.h"
#include "platform/cp850.h"
#include "platform/keys.h"

namespace link_test {
namespace {

using StatusTest = LinkTest;

// N while the status bytes are awaited: the display says the command was
// aborted.  Under the new protocol the system would then read the return
// code as well and, the reads giving nothing, name the aborted command
// RETORNO_COMANDO_OK; no return code is shown instead.
TEST_F(StatusTest, AbortDuringTheStatusBytesShowsTheCommandAsAborted) {
  for (uint8_t protocol : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "protocolFull " << int(protocol));
    ui::reset_console();
    comm::protocolFull = protocol;
    fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06}); };
    char payload[] = "\x1B\x06";
    comm::Transmite(payload, 0, 0);
    ASSERT_EQ(comm::Answ, 0x06);
    const uint64_t t = env.clock.now_ms();
    env.keys.push(keys::key_word_of('N'), t + 1500);
    env.keys.push(keys::kEsc, t + 1600);
    EXPECT_EQ(comm::Status(5), 27);
    EXPECT_TRUE(env.shows("Comando Não Executado"_cp)) << env.screen();
    EXPECT_TRUE(env.shows("        Comando Abortado")) << env.screen();
    EXPECT_FALSE(env.shows("RETORNO_")) << env.screen();
    EXPECT_FALSE(env.shows("Comando Executado"));
    EXPECT_EQ(comm::flgabort, 0) << "Status ends the abort's flag";
    comm::trash_data_rx();
  }
}

// N while the return code is awaited (new protocol): the reads after the
// abort give 0, and naming that code would report the command as
// RETORNO_COMANDO_OK; on the high byte it would name the low byte alone.
TEST_F(StatusTest, AbortDuringTheReturnCodeNamesNoCode) {
  struct Row {
    const char* name;
    Bytes reply;  // after ACK: the status bytes and what came of the code
  };
  const Row rows[] = {
      {"nothing of the code", {0x00, 0x00}},
      {"only its low byte", {0x00, 0x00, 0x07}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ui::reset_console();
    comm::protocolFull = 1;
    fake->on_frame = [&](const Bytes&) {
      Bytes reply = {0x06};
      reply.insert(reply.end(), r.reply.begin(), r.reply.end());
      fake->arrive_after(5, reply);
    };
    char payload[] = "\x1B\x06";
    comm::Transmite(payload, 0, 0);
    ASSERT_EQ(comm::Answ, 0x06);
    const uint64_t t = env.clock.now_ms();
    env.keys.push(keys::key_word_of('x'), t + 1000);  // brings the prompt
    env.keys.push(keys::key_word_of('N'), t + 1100);
    env.keys.push(keys::kEsc, t + 1200);
    EXPECT_EQ(comm::Status(1000), 27);
    EXPECT_FALSE(env.shows("RETORNO_")) << env.screen();
    EXPECT_TRUE(env.shows("Comando Abortado")) << env.screen();
    EXPECT_EQ(comm::flgabort, 0);
    comm::trash_data_rx();
  }
}

// The messages window's text, columns 21..59 of a screen row.
std::string message_row(int row) { return ui::row_text(row).substr(20, 39); }

void show_status(testing_support::FakePrinter& fake, testing_support::Headless& env, uint8_t st1,
                 uint8_t st2) {
  ui::reset_console();
  fake.on_frame = [&fake, st1, st2](const Bytes&) { fake.arrive_after(5, {0x06, st1, st2}); };
  char payload[] = "\x1B\x06";
  comm::Transmite(payload, 0, 0);
  env.keys.push(keys::kEsc);
  comm::Status(1000);
}

// The window's line `row` without its trailing blanks.
std::string message_line(int row) {
  std::string s = message_row(row);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The error bits, from ST1 bit 5 down to ST2 bit 1 (ST1's top two speak
// of the paper above the window; ST2 bit 0 has no text of its own, and
// sets ST2 for the ST1 rows so that the reply is not "executed").
struct Bit {
  uint8_t st1, st2;
};
std::vector<Bit> error_bits() {
  std::vector<Bit> bits;
  for (int b = 5; b >= 0; --b) bits.push_back({static_cast<uint8_t>(1 << b), 0x01});
  for (int b = 7; b >= 1; --b) bits.push_back({0x00, static_cast<uint8_t>(1 << b)});
  return bits;
}

// What one bit alone shows: its line under "Comando Não Executado" and a
// blank line, at the window's left edge, and nothing below it.
std::string line_of(testing_support::FakePrinter& fake, testing_support::Headless& env, Bit b) {
  show_status(fake, env, b.st1, b.st2);
  EXPECT_EQ(message_line(9), "        Comando Não Executado"_cp);
  EXPECT_EQ(message_line(10), "");
  EXPECT_EQ(message_line(12), "") << "one bit, one line\n" << env.screen();
  comm::trash_data_rx();
  return message_line(11);
}

// Each bit gives a line of its own: none is empty, none starts indented,
// no two bits share one (a wrong mask shows as a repeat or a gap).  A few
// landmarks say which text is whose, the last two as the system has
// always spelt them.
TEST_F(StatusTest, EachErrorBitGivesALineOfItsOwn) {
  std::map<std::string, int> seen;
  std::map<std::pair<int, int>, std::string> by_bit;
  for (const Bit& b : error_bits()) {
    SCOPED_TRACE(testing::Message() << "ST1 " << std::hex << int(b.st1) << " ST2 " << int(b.st2));
    const std::string line = line_of(*fake, env, b);
    EXPECT_FALSE(line.empty()) << env.screen();
    EXPECT_NE(line.front(), ' ') << line;
    EXPECT_EQ(seen[line]++, 0) << "shared by two bits: " << line;
    by_bit[{b.st1, b.st2}] = line;
  }
  EXPECT_EQ((by_bit[{0x20, 0x01}]), "Erro no RTC");
  EXPECT_EQ((by_bit[{0x02, 0x01}]), "Cupom Fiscal Aberto");
  EXPECT_EQ((by_bit[{0x00, 0x10}]), "Aliquota Nao Programada");
  EXPECT_EQ((by_bit[{0x00, 0x08}]), "Capacidade de Aliuqotas Esgotada");
  EXPECT_EQ((by_bit[{0x00, 0x02}]), "CGC/IE Nao Programados");
}

// ST2 bit 0 alone: not executed, and no line says why.
TEST_F(StatusTest, TheLowestBitOfSt2HasNoLine) {
  show_status(*fake, env, 0x00, 0x01);
  EXPECT_EQ(message_line(9), "        Comando Não Executado"_cp) << env.screen();
  for (int row = 10; row <= 19; ++row) EXPECT_EQ(message_line(row), "") << "row " << row;
}

// All of them: the lines each bit gives alone, one each, from ST1 bit 5
// down to ST2 bit 1 (the first ones have scrolled out of the 11-row
// window, the cursor is on the last row).
TEST_F(StatusTest, ErrorLinesComeInBitOrder) {
  std::vector<std::string> alone;
  for (const Bit& b : error_bits()) alone.push_back(line_of(*fake, env, b));
  show_status(*fake, env, 0x3F, 0xFF);
  const size_t n = alone.size();
  for (size_t k = 0; k < 10; ++k)
    EXPECT_EQ(message_line(9 + static_cast<int>(k)), alone[n - 10 + k]) << env.screen();
  EXPECT_EQ(message_line(19), "");
}

TEST_F(StatusTest, TransmiteMarksWhereTheReplyStartsForTheDump) {
  fake->arrive_now({0x41, 0x42, 0x43});
  for (int i = 0; i < 3; ++i) comm::getdado(1000);
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0x00, 0x00}); };
  char payload[] = "\x1B\x13";
  comm::Transmite(payload, 0, 0);
  EXPECT_EQ(comm::old_ptr_rx, 3);
  EXPECT_EQ(comm::old_ptr_tx(), 7);
  comm::getdado(1000);
  comm::getdado(1000);
  EXPECT_EQ(comm::ptr_ret(), 6);
  EXPECT_EQ(comm::bufin_at(3), 0x06);
}

}  // namespace
}  // namespace link_test
