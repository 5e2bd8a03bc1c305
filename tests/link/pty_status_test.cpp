// The status display for the replies a printer gives, over a real pty.
#include "platform/cp850.h"
#include "platform/keys.h"
#include "pty_fixture.h"

namespace link_test {
namespace {

using PtyStatusTest = PtyTest;

// The "ST2 bit 0 alone" row checks that none of these is on the screen. An absence check passes
// for a text the display never writes, so each must keep the display's own spelling.
const char* const kDetailLines[] = {
    "Erro no RTC", "Impressora em Erro", "Comando Invalido", "Comando Inexistente",
    "Cupom Fiscal Aberto", "Numero de Parametros Invalido", "Tipo do Parametro Invalido",
    "Memoria Fiscal Lotada", "Erro na RAM", "Aliquota Nao Programada",
    "Capacidade de Aliuqotas Esgotada", "Cancelamento Nao Permitido", "CGC/IE Nao Programados",
};

// `reply` is all the peer sends, acknowledgement byte first. The new-protocol rows add a two-byte
// return code after ST1 and ST2, low byte first: 0xBF 0x00 is 191.
struct StatusRow {
  const char* name;
  bool new_protocol;
  Bytes reply;
  std::vector<std::string> shown;
  std::vector<std::string> not_shown;
};

TEST_F(PtyStatusTest, StatusDisplayForEachKindOfReply) {
  const std::string not_done = "Comando Não Executado"_cp;
  std::vector<std::string> every_detail(std::begin(kDetailLines), std::end(kDetailLines));
  const StatusRow rows[] = {
      // The ST1 error bits are listed only when ST2 is not zero.
      {"ST1 0x24, ST2 0", false, {0x06, 0x24, 0x00}, {"  ACK 24 00", "Comando Executado"},
       {"Erro no RTC", "Comando Inexistente", not_done}},
      {"paper lines", false, {0x06, 0xC0, 0x00},
       {"Fim de Papel", "        Pouco Papel", "Comando Executado"}, {not_done}},
      {"ST2 bit 0 alone", false, {0x06, 0x00, 0x01}, {"  ACK 00 01", not_done}, every_detail},
      {"ST1 and ST2 bits", false, {0x06, 0x08, 0x80},
       {not_done, "Comando Invalido", "Tipo do Parametro Invalido"},
       {"Comando Executado", "Erro no RTC", "Erro na RAM"}},
      {"return code 07 00", true, {0x06, 0x00, 0x00, 0x07, 0x00},
       {"Comando Executado", "RETORNO_CF_ABERTO"}, {}},
      {"return code 191", true, {0x06, 0x00, 0x00, 0xBF, 0x00},
       {"RETORNO_TIMEOUT_NA_INSERCAO_DO_CHEQUE"}, {}},
      {"return code beyond the table", true, {0x06, 0x00, 0x08, 0xC8, 0x00},
       {"RETORNO_DESCONHECIDO (código 200)"_cp}, {}},
      {"NAK", false, {0x15}, {"STATUS", "NAK"}, {"ACK", "Comando"}},
      {"anything else", false, {0x41}, {"Erro de Comunicacao"}, {"STATUS"}},
  };
  for (const StatusRow& r : rows) {
    SCOPED_TRACE(r.name);
    // Clears the previous row's texts, which could otherwise satisfy `shown` or fail `not_shown`.
    ui::reset_console();
    comm::protocolFull = r.new_protocol ? 1 : 0;
    // Scripted before the send: 7 is 0x02, two length bytes, two payload bytes and two checksum
    // bytes.
    peer.answer_after(7, r.reply);
    // Made anew for each row, because under the new protocol Transmite turns the buffer's 0x1B
    // into 0x1C.
    char payload[] = "\x1B\x06";
    comm::Transmite(payload, 0, 0);
    // Queued ahead, since Status keeps this thread until a key closes the display; 27 is Esc.
    key_in(keys::kEsc, 300);
    EXPECT_EQ(comm::Status(1000), 27) << "the key that closed the display";
    for (const auto& s : r.shown) EXPECT_TRUE(env.shows(s)) << s << "\n" << env.screen();
    for (const auto& s : r.not_shown) EXPECT_FALSE(env.shows(s)) << s << "\n" << env.screen();
    EXPECT_EQ(comm::flgabort, 0);
    // Drops any reply bytes left unread, so the next row's Answ comes from its own reply.
    comm::trash_data_rx();
  }
}

}  // namespace
}  // namespace link_test
