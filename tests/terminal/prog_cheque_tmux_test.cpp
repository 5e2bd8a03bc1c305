// The printer programmed from the real console on a real terminal, against
// the built-in simulated printer, then used: a tax rate, a payment form and
// the rounding mode, a coupon that sells at that rate with a quantity whose
// amount rounds, paid with that form; then a cheque printed and its CMC-7
// line read.  The simulator's paper shows the coupon and the cheque.
//
// Keys go in one command at a time, the next only once the status display
// of the one before has been seen (a wait window empties the keyboard).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

// 120 characters of the line the console keeps, then 30 it must drop.
const std::string kCmc7 = "<" + std::string(59, '3') + ">" + std::string(58, '7') + ":" +
                          std::string(30, 'Z');

class ProgramacaoUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void SetUp() override {
    SimulatedConsole::SetUp();
    if (ready()) start("paper=paper.txt,cmc7=" + kCmc7);
  }
};

TEST_F(ProgramacaoUnderTmux, ProgramThenSellThenPrintAChequeAndReadIt) {
  const std::string prog = "Comandos de Inicializacao";
  const std::string cupom = "Comandos do Cupom Fiscal";
  const std::string cheques = "Comandos de Impressao de Cheques";
  const std::string opcoes = "Impressao de Cheques";  // the print options' title
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"0"});
  ASSERT_TRUE(wait_for(prog));

  // A 13,50 % sales-tax rate: the printer's fifth.
  command({"1", "1350", "Enter", "n"}, prog);
  // Every payment form at once: "Cartao" as form 02, with TEF.
  std::vector<std::string> formas = {"b", "Cartao", "Enter", "s"};
  for (int i = 0; i < 18; ++i) formas.insert(formas.end(), {"Enter", "Enter"});
  session_->send_keys(formas);
  ASSERT_TRUE(wait_for("Confirma?"));
  command({"1"}, prog);
  // The rounding mode: the screen starts from the printer's (truncation).
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("Trunca[X] - Arredonda[ ]"));
  session_->send_keys({"Right"});
  ASSERT_TRUE(wait_for("Trunca[ ] - Arredonda[X]"));
  command({"Enter"}, prog);
  // Read back, the printer now rounds.
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("Trunca[ ] - Arredonda[X]"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for(prog));

  // A coupon at the new rate: 1,005 x 1,000 is 1,005, which rounds to 1,01.
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for(cupom));
  command({"0", "0"}, cupom);
  command({"9", "7891234567890", "Queijo minas", "Enter", "05", "1005", "Enter", "1000", "Enter", "p",
           "Enter"},
          cupom);
  command({"4", "dp0000", "Enter"}, cupom);
  command({"5", "02", "200", "Enter", "Pago com cartao", "M-s"}, cupom);
  command({"6", "Volte sempre!", "M-s"}, cupom);

  // A TQ-40 cheque with its default positions, then its CMC-7 line.
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for(cheques));
  session_->send_keys({"2"});
  ASSERT_TRUE(wait_for(opcoes));
  session_->send_keys({"3"});
  ASSERT_TRUE(wait_for("Valor Num"));
  std::vector<std::string> ch = {"2575", "Enter", "Padaria Bom Pao", "Enter", "Curitiba", "Enter",
                                 "24", "12", "2026"};
  for (int i = 0; i < 13; ++i) ch.push_back("Enter");
  session_->send_keys(ch);
  ASSERT_TRUE(wait_for("Mensagem Opcional"));
  command({"Referente a dezembro", "M-s"}, opcoes);
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for(cheques));
  session_->send_keys({"5"});
  // The kept 120 characters, wrapped in the window, drawn before the key is
  // awaited; nothing past them.
  ASSERT_TRUE(wait_for("CMC7 = <" + std::string(51, '3')));
  EXPECT_TRUE(wait_for("33333333>7777"));
  ASSERT_TRUE(wait_for("77777777:"));
  EXPECT_EQ(session_->capture_text().find('Z'), std::string::npos) << session_->capture_text();
  session_->send_keys({"Enter"});
  std::string s;
  ASSERT_TRUE(status_display(s));
  EXPECT_NE(s.find("Comando Executado"), std::string::npos) << s;
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("ACK ", false));
  ASSERT_TRUE(wait_for(cheques));

  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Sai do Programa"));
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("EXIT:0"));

  const std::string p = paper();
  for (const char* line : {"CUPOM FISCAL", "Queijo minas", "1,005 UN x 1,000  T13,50%   1,01",
                           "Cartao                         2,00", "Pago com cartao", "TROCO R$                       0,99",
                           "CHEQUE", "#25,75#", "VINTE E CINCO REAIS E SETENTA E CINCO CENTAVOS",
                           "Padaria Bom Pao", "Curitiba", "2026", "Referente a dezembro"}) {
    EXPECT_NE(p.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << p;
  }
}

}  // namespace
