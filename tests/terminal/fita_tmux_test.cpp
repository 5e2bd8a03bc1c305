// The detail-tape script in the real console on a real terminal, against
// the built-in simulated coupon printer, from the FITA.INI the repository
// ships (the README's recipe): from the demonstration menu's entry A to
// "FIM.", with the simulator's paper holding every document of the tape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fita_ini_sample.h"
#include "support/scratch.h"
#include "tmux_session.h"

namespace {

class FitaUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void SetUp() override {
    SimulatedConsole::SetUp();
    if (!ready()) return;
    wait_ms_ = 10000;
    // The example the repository ships (examples/FITA.INI), which the
    // README's recipe loads with "[ 0 ] - Default": the same record as the
    // other tests' sample.
    std::filesystem::copy_file(std::string(ECF_SOURCE_DIR) + "/examples/FITA.INI", dir_ + "/FITA.INI");
    ASSERT_EQ(testing_support::read_file(dir_ + "/FITA.INI"), testing_support::fita_ini_sample());
    start("paper=paper.txt");
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  }
  void step(const std::vector<std::string>& keys, const std::string& next) {
    session_->send_keys(keys);
    ASSERT_TRUE(wait_for(next));
  }
};

TEST_F(FitaUnderTmux, TheWholeScriptRunsToItsEndAndThePaperHoldsTheTape) {
  step({"4"}, "Demonstracao");
  step({"A"}, "Fita Detalhe");
  step({"0"}, "Horario de Verao?");
  step({"0"}, "Bilhete de Passagem?");
  step({"0"}, "Pressione Qualquer tecla para continuar");
  step({"Enter"}, "Informacoes do estado geral da impressora");
  step({"Escape"}, "Mais...");
  step({"Enter"}, "Caso as informacoes acima estejam corretas");
  // The simulator's printer holds rates already.
  step({"s"}, "aliquotas programadas");
  step({"s"}, "Fita para Restaurantes?");
  step({"0"}, "O proximo relatorio sera uma reducao Z.");
  // Keys typed within the warning's first second are dropped, so that
  // type-ahead never answers it, and nothing on screen says when that second
  // is over: the key goes 2.5 s after the warning was seen, which leaves the
  // console 1.5 s to take up its wait even on a loaded machine.
  ::usleep(2'500'000);
  step({"s"}, "FIM.");
  const std::string s = session_->capture_text();
  EXPECT_EQ(s.find("Erro na Execucao do Comando"), std::string::npos) << s;
  for (const char* linha : {"Emitindo Leitura X - OK", "Abertura do Cupom Fiscal 1 - OK",
                            "Terminando o Cupom - OK", "Cancela ultimo cupom emitido - OK",
                            "Recebimento em #1 -OK", "Reducao Z - OK"})
    EXPECT_NE(s.find(linha), std::string::npos) << linha << "\n" << s;

  // Every document of the tape, in order.
  const std::string p = paper();
  size_t at = 0;
  for (const char* doc : {"LEITURA X", "CUPOM FISCAL", "Zelmarin Qualidade", "CUPOM FISCAL",
                          "CUPOM FISCAL CANCELADO", "COMPROVANTE NÃO FISCAL", "COMPROVANTE NÃO FISCAL",
                          "COMPROVANTE NÃO FISCAL", "PEDIDO DE USO", "REDUÇÃO Z", "LEITURA X",
                          "LEITURA DA MEMÓRIA FISCAL"}) {
    const size_t n = p.find(doc, at);
    ASSERT_NE(n, std::string::npos) << doc << " after offset " << at << ":\n" << p;
    at = n + 1;
  }
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Demonstracao"));
}

}  // namespace
