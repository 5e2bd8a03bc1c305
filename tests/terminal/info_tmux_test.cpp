// The information screens in the real console, on a real terminal, against
// the built-in simulated printer with a detail-tape memory: a coupon at two
// rates paid by card, then the MFD reading from the information menu and
// its pages; then the full reading of the older image.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

class InfoUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  // The console with a simulated printer of `options` (each followed by a
  // comma), its paper in paper.txt.
  void start(const std::string& options) { SimulatedConsole::start(options + "paper=paper.txt"); }

  // A line of the pane that holds `key`, or empty.
  std::string line_with(const std::string& key) {
    std::istringstream in(session_->capture_text());
    for (std::string l; std::getline(in, l);)
      if (l.find(key) != std::string::npos) return l;
    return {};
  }

  // One command of the coupon menu, the menu back after it.
  void command(const std::vector<std::string>& keys) {
    SimulatedConsole::command(keys, "Comandos do Cupom Fiscal");
  }

  void to_info_menu() {
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"5"});
    ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  }

  void leave() {
    for (const char* back : {"Comandos das Informacoes da Impressora", "Demonstracao", "Sai do Programa"}) {
      ASSERT_TRUE(wait_for(back));
      if (std::string(back) != "Sai do Programa") session_->send_keys({"Escape"});
    }
    session_->send_keys({"7"});
    ASSERT_TRUE(wait_for("EXIT:0"));
  }
};

TEST_F(InfoUnderTmux, MfdPagesShowTheCouponJustSold) {
  start("mfd,");
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));
  command({"0", "0"});
  command({"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "1000", "Enter", "p", "Enter"});
  command({"1", "0000000000002", "Cafe torrado", "Enter", "02", "1", "Enter", "550", "Enter", "p", "Enter"});
  command({"4", "dp1000", "Enter"});        // 25,50 less 10 %: 22,95
  command({"5", "04", "2295", "Enter", "Cartao final 1234", "M-s"});
  command({"6", "Volte sempre!", "M-s"});
  session_->send_keys({"Escape"});
  to_info_menu();

  // The MFD reading has no key: the bar goes up from the first entry to
  // the last one.
  session_->send_keys({"Up", "Enter"});
  ASSERT_TRUE(wait_for("Informacoes do estado geral da impressora tela 1", true, 20000));
  EXPECT_TRUE(wait_for("CNPJ PROGRAMADO"));
  session_->send_keys({"NPage"});
  ASSERT_TRUE(wait_for("Numero de Serie da MFD:"));
  EXPECT_NE(line_with("Numero de Serie da MFD:").find("MD0310000123456"), std::string::npos);
  // The header, without its control sequences.
  EXPECT_FALSE(line_with("PADARIA BOM P").empty()) << session_->capture_text();
  session_->send_keys({"NPage", "NPage"});
  ASSERT_TRUE(wait_for("TOTALIZADORES FISCAIS"));
  // The closing's discount comes off each rate's total in proportion, and
  // is kept as the ICMS discount; the grand total is what was sold.
  EXPECT_NE(line_with("01-").find("000000000018,00"), std::string::npos) << session_->capture_text();
  EXPECT_NE(line_with("02-").find("000000000004,95"), std::string::npos) << session_->capture_text();
  EXPECT_NE(line_with("TOTALIZADOR GERAL:").find("0000000000000025,50"), std::string::npos);
  EXPECT_NE(line_with("DESCONTO ICMS:").find("000000000002,55"), std::string::npos) << session_->capture_text();
  for (int i = 0; i < 9; ++i) session_->send_keys({"NPage"});
  ASSERT_TRUE(wait_for("FORMAS DE PAGAMENTO"));
  const std::string card = line_with("Cartao");
  EXPECT_NE(card.find("000000000022,95"), std::string::npos) << session_->capture_text();
  EXPECT_NE(card.find("SIM"), std::string::npos) << card;
  session_->send_keys({"PPage"});
  ASSERT_TRUE(wait_for("RELATORIOS GERENCIAIS CONTINUACAO..."));
  session_->send_keys({"Escape"});
  leave();

  const std::string p = paper();
  for (const char* v : {"20,00", "5,50", "2,55", "22,95", "Cartao"})
    EXPECT_NE(p.find(v), std::string::npos) << v << " not on the paper:\n" << p;
}

TEST_F(InfoUnderTmux, OlderImageFromTheFullReading) {
  start("");
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  to_info_menu();
  session_->send_keys({"6"});
  ASSERT_TRUE(wait_for("Informacoes do estado geral da impressora tela 1", true, 20000));
  EXPECT_TRUE(wait_for("CGC PROGRAMADO"));
  session_->send_keys({"NPage"});
  ASSERT_TRUE(wait_for("Numero de Serie:"));
  EXPECT_NE(line_with("Numero de Serie:").find("SO0210000065432"), std::string::npos) << session_->capture_text();
  for (int i = 0; i < 10; ++i) session_->send_keys({"NPage"});
  ASSERT_TRUE(wait_for("DEP  DESCRICAO-----    VALOR ACUMULADO-------QUANTIDADE"));
  EXPECT_NE(line_with("Mercearia").find("0,0000"), std::string::npos) << session_->capture_text();
  session_->send_keys({"Escape"});
  leave();
}

}  // namespace
