// The status display after an abort, and what Transmite leaves for the
// dump, on virtual time.
#include <cstring>
#include <iterator>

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

struct DetailBit {
  uint8_t st1, st2;
  const char* text;
};
// Table order is the order of the lines; ST2 bit 0 (no text) makes ST2
// non-zero for the ST1 rows.
const DetailBit kDetailBits[] = {
    {0x20, 0x01, "Erro no RTC"},
    {0x10, 0x01, "Impressora em Erro"},
    {0x08, 0x01, "Comando Invalido"},
    {0x04, 0x01, "Comando Inexistente"},
    {0x02, 0x01, "Cupom Fiscal Aberto"},
    {0x01, 0x01, "Numero de Parametros Invalido"},
    {0x00, 0x80, "Tipo do Parametro Invalido"},
    {0x00, 0x40, "Memoria Fiscal Lotada"},
    {0x00, 0x20, "Erro na RAM"},
    {0x00, 0x10, "Aliquota Nao Programada"},
    {0x00, 0x08, "Capacidade de Aliuqotas Esgotada"},
    {0x00, 0x04, "Cancelamento Nao Permitido"},
    {0x00, 0x02, "CGC/IE Nao Programados"},
};

// Each bit gives its own line, under "Comando Não Executado" and a blank
// line, at the window's left edge, and no other.
TEST_F(StatusTest, EachErrorBitGivesItsOwnLine) {
  for (const DetailBit& d : kDetailBits) {
    SCOPED_TRACE(d.text);
    show_status(*fake, env, d.st1, d.st2);
    EXPECT_EQ(message_row(9), std::string("        Comando Não Executado"_cp) + std::string(10, ' '));
    EXPECT_EQ(message_row(10), std::string(39, ' '));
    EXPECT_EQ(message_row(11), d.text + std::string(39 - std::strlen(d.text), ' '));
    EXPECT_EQ(message_row(12), std::string(39, ' '));
    comm::trash_data_rx();
  }
}

// All of them: one line each, in the table's order (the first ones have
// scrolled out of the 11-row window, the cursor is on the last row).
TEST_F(StatusTest, ErrorLinesComeInBitOrder) {
  show_status(*fake, env, 0x3F, 0xFF);
  const size_t n = std::size(kDetailBits);
  for (size_t k = 0; k < 10; ++k) {
    const char* text = kDetailBits[n - 10 + k].text;
    EXPECT_EQ(message_row(9 + static_cast<int>(k)).rfind(text, 0), 0u) << text << "\n" << env.screen();
  }
  EXPECT_EQ(message_row(19), std::string(39, ' '));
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
