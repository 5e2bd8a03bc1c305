// The restaurant typed in the real console on a real terminal against the
// built-in simulated printer: two tables sold, joined, checked, the table's
// records and the open tables received into their files, the table closed
// by its coupon and a fractional closing; the files hold what the
// simulator keeps, and its paper shows each document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

constexpr char kRest[] = "Comandos de Restaurante";
constexpr char kInfo[] = "Comandos de Retorno  de Informacoes";

class RestaurantUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void SetUp() override {
    SimulatedConsole::SetUp();
    if (!ready()) return;
    // The viewer keeps a copy of what it was given, and says when it ran.
    std::ofstream(dir_ + "/viewer.sh") << "#!/bin/sh\ncp \"$1\" \"$(basename \"$1\").viewed\"\n";
    std::filesystem::permissions(dir_ + "/viewer.sh", std::filesystem::perms::owner_all);
    start("paper=paper.txt", "export VISUAL=" + terminal_test::shell_quote(dir_ + "/viewer.sh") + "\n");
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
    session_->send_keys({"4"});
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"9"});
    ASSERT_TRUE(wait_for(kRest));
  }

  void command(const std::vector<std::string>& keys, const std::string& back = kRest) {
    SimulatedConsole::command(keys, back);
  }

  // A text answer: its status, then the counter, the viewer, a key.
  void received(const std::vector<std::string>& keys, const std::string& counter,
                const std::string& arquivo) {
    std::filesystem::remove(dir_ + "/" + arquivo + ".viewed");
    session_->send_keys(keys);
    ASSERT_TRUE(wait_for("ACK "));
    session_->send_keys({"Enter"});
    ASSERT_TRUE(wait_for(counter));
    ASSERT_TRUE(terminal_test::wait_poll(
        [&] { return std::filesystem::exists(dir_ + "/" + arquivo + ".viewed"); }, 8000));
    // The console takes the terminal back from the viewer before the key:
    // its own modes first, then its screen (the alternate one, which it
    // left for the viewer).  A key typed before would meet the shell's
    // modes, an Enter turned into a line feed.
    ASSERT_TRUE(terminal_test::wait_poll([&] { return session_->display("#{alternate_on}") == "1"; }, 8000))
        << session_->capture_text();
    session_->send_keys({"Enter"});
    ASSERT_TRUE(wait_for(counter, false));
    ASSERT_TRUE(wait_for(kInfo));
  }
};

// The keys of a sale: table, code, description, no surcharge or discount,
// quantity, unit price, tax situation, confirmed.
std::vector<std::string> venda(const char* mesa, const char* codigo, const char* desc,
                               const char* qtd, const char* unit) {
  return {"0", mesa, "Enter", codigo, "Enter", desc, "Enter", "0", "Enter", qtd, "Enter",
          unit, "Enter", "FF", "S"};
}

// A line of rvmesa.txt for a record the console typed.
std::string linha(const char* mesa, const char* unit, const char* qtd, const char* codigo,
                  const char* desc) {
  std::string d(desc);
  d.resize(17, ' ');
  return std::string(mesa) + " " + unit + " 0 00000000 " + qtd + " " + codigo + " " + d + " FF   ";
}

TEST_F(RestaurantUnderTmux, TwoTablesJoinedCheckedAndClosedByTheirCoupon) {
  if (IsSkipped()) return;
  command(venda("1", "1", "Cafe", "2000", "500"));
  command(venda("1", "2", "Bolo", "1000", "1200"));
  command(venda("2", "3", "Suco", "1000", "800"));
  command({"3", "2", "Enter", "1", "Enter"});            // table 2 into table 1
  command({"2", "1", "Enter", "D", "P", "500", "Enter"});  // the check, 5 % off

  session_->send_keys({"8"});
  ASSERT_TRUE(wait_for(kInfo));
  received({"3", "1", "Enter"}, "Registros:3", "rvmesa.txt");
  received({"1"}, "Recebidos:37 bytes", "relmesas.txt");
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for(kRest));

  // The simulator's records of table 1, the joined one's renumbered.
  EXPECT_EQ(read_file("rvmesa.txt"),
            linha("0001", "00000500", "002000", "00000000000001", "Cafe") + "\n" +
                linha("0001", "00001200", "001000", "00000000000002", "Bolo") + "\n" +
                linha("0001", "00000800", "001000", "00000000000003", "Suco") + "\r\n");
  EXPECT_EQ(read_file("relmesas.txt"), "MESAS EM ABERTO\r\nMESA 0001  3 itens\r\n");
  // What the viewer was shown: the same text, its line ends as the terminal's.
  EXPECT_EQ(read_file("relmesas.txt.viewed"), "MESAS EM ABERTO\nMESA 0001  3 itens\n");

  command({"4", "1", "Enter", "Enter"});  // the table's coupon, no CPF
  // Two coupons of 15,00 each, no CGC/CPF.
  command({"H", "2", "Enter", "1500", "Enter", "1500", "Enter", "0"});

  const std::string paper = read_file("paper.txt");
  for (const char* l : {"CONFERÊNCIA DE MESA", "MESA 0001", "SUBTOTAL R$", "30,00", "1,50", "28,50",
                        "CUPOM FISCAL", "Cafe", "Bolo", "Suco", "FECHAMENTO FRACIONADO EM 2 CUPONS",
                        "15,00"})
    EXPECT_NE(paper.find(l), std::string::npos) << "missing \"" << l << "\" in:\n" << paper;
}

// The dump of the fiscal memory from the information menu: a complete 32 KiB
// image, byte for byte what the simulator holds, and "Mf.dat" replaced.
TEST_F(RestaurantUnderTmux, FiscalMemoryDumpFromTheInformationMenu) {
  if (IsSkipped()) return;
  std::ofstream(dir_ + "/Mf.dat") << "antes";
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("Informe o Numero de Bytes a serem Lidos"));
  session_->send_keys({"0"});
  ASSERT_TRUE(wait_for("Dados armazenados em Mf.dat", true, 60000));
  const std::string mf = read_file("Mf.dat");
  ASSERT_EQ(mf.size(), 32768u);
  // Erased cells read 0xFF up to the end.
  EXPECT_EQ(static_cast<unsigned char>(mf.back()), 0xFF);
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  // The integrity check.
  session_->send_keys({"8"});
  ASSERT_TRUE(wait_for("ACK "));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Celulas gravadas:"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
}

}  // namespace
