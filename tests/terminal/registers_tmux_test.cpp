// The full reading of the printer's registers in the real console, on a
// real terminal, against the built-in simulated printer: a reading, a
// coupon, a second reading; the counters read back follow the coupon, and
// a single-register query agrees with the full reading.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tmux_session.h"

namespace {

class RegistersUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void SetUp() override {
    SimulatedConsole::SetUp();
    wait_ms_ = 15000;
    if (ready()) start("paper=paper.txt");
  }

  // The value printed after a label's dots on the pane.
  std::string value_after(const std::string& label) {
    const std::string s = session_->capture_text();
    size_t at = s.find(label);
    if (at == std::string::npos) return "";
    at += label.size();
    while (at < s.size() && s[at] == '.') ++at;
    std::string v;
    while (at < s.size() && s[at] != '\n' && s[at] != ' ') v += s[at++];
    return v;
  }

  // Information menu, item 6: the full reading, then its counters page
  // (the fifth); returns COO and the amount paid in the last coupon, and
  // goes back to the information menu.
  std::pair<std::string, std::string> full_reading() {
    session_->send_keys({"6"});
    EXPECT_TRUE(wait_for("Informacoes do estado geral da impressora tela 1"));
    for (int k = 0; k < 4; ++k) session_->send_keys({"NPage"});
    EXPECT_TRUE(wait_for("CONTADOR SEQUENCIAL (COO):"));
    std::pair<std::string, std::string> r{value_after("CONTADOR SEQUENCIAL (COO):"),
                                          value_after("VALOR PAGO NO ULTIMO CUPOM:")};
    session_->send_keys({"Escape"});
    EXPECT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
    return r;
  }

  // One command of the coupon menu, the menu back after it.
  void command(const std::vector<std::string>& keys) {
    SimulatedConsole::command(keys, "Comandos do Cupom Fiscal");
  }
};

TEST_F(RegistersUnderTmux, CountersReadBackFollowTheCoupon) {
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  const auto before = full_reading();
  ASSERT_EQ(before.first.size(), 6u) << before.first;

  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));
  command({"0", "0"});
  command({"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "350", "Enter", "p", "Enter"});
  command({"4", "dp1000", "Enter"});
  command({"5", "01", "2000", "Enter", "Pago no caixa 3", "M-s"});
  command({"6", "Volte sempre!", "M-s"});
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));

  const auto after = full_reading();
  ASSERT_EQ(after.first.size(), 6u) << after.first;
  EXPECT_EQ(std::stoi(after.first), std::stoi(before.first) + 1) << "COO";
  EXPECT_NE(after.second.find("20,00"), std::string::npos) << after.second;

  // The key menu's COO (register 6, as six digits) agrees.
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("[ X ] - Mais opçoes"));
  session_->send_keys({"6"});
  ASSERT_TRUE(wait_for("Contador de Cupons:"));
  EXPECT_TRUE(wait_for(after.first));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("ACK "));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("[ESC] - Volta ao menu anterior"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Sai do Programa"));
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("EXIT:0"));
}

}  // namespace
