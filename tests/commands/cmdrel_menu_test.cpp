// The two menus as the operator meets them: their items, F1 for the dump of
// the last command, and the way back after a reading saved to a file.
#include <gtest/gtest.h>

#include <string>

#include "cmdrel_fixture.h"
#include "commands/cmdgav.h"
#include "commands/cmdrel.h"

namespace {

using namespace cmd4_test;

struct Menu {
  const char* nome;
  void (*menu)();
  const char* titulo;
  std::vector<const char*> itens;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const Menu& c, std::ostream* os) { *os << c.nome; }

class Menus : public PrinterTest, public ::testing::WithParamInterface<Menu> {};

TEST_P(Menus, ShowsItsItems) {
  EXPECT_THROW(GetParam().menu(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows(GetParam().titulo));
  for (const char* item : GetParam().itens) EXPECT_TRUE(env.shows(item)) << item;
}

// The reading X (or the drawer) first, then F1: the dump shows the frame
// that went out.
TEST_P(Menus, F1ShowsTheDumpOfTheLastCommand) {
  press({"0", keys::kEnter, keys::kF1});
  EXPECT_THROW(GetParam().menu(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
  const std::string frame = GetParam().menu == cmd::Menu4 ? "02 04 00 1B 06 21 00"
                                                           : "02 05 00 1B 16 FF 30 01";
  EXPECT_TRUE(env.shows(frame)) << env.screen();
}

TEST_P(Menus, EscLeaves) {
  press({keys::kEsc});
  GetParam().menu();
  EXPECT_TRUE(fake->written.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Both, Menus,
    ::testing::Values(
        Menu{"Relatorios", cmd::Menu4, "Relatorios Fiscais",
             {"[ 0 ] - Emite Leitura X", "[ 1 ] - Emite Leitura da Memoria Fiscal",
              "[ 2 ] - Emite Reducao Z", "[ 3 ] - Emite Leitura X pela serial",
              "[ 4 ] - Emite Leitura da Memoria Fiscal em Arquivo"}},
        Menu{"Gaveta", cmd::Menu7, "Comandos da Gaveta e Autenticacao",
             {"[ 0 ] - Aciona Gaveta", "[ 1 ] - Recebe Status da Gaveta", "[ 2 ] - Autentica",
              "[ 3 ] - Caracter de Autenticacao", "[ 4 ] - AUTENTICA COM LINHA ADICIONAL"}}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(PrinterTest, AfterTheFileReadingTheFiscalReportsMenuComesBack) {
  replies.push_back({ACK, 0, 0, 'M', 'F', ETX});
  press({"4", "D", "010105", "310105", "1", keys::kEnter});
  EXPECT_THROW(cmd::Menu4(), platform::KeysExhausted);
  EXPECT_EQ(read_file("leitmemf.txt"), "MF\x1A");
  EXPECT_EQ(env.launcher.calls.size(), 1u);
  EXPECT_TRUE(env.shows("Relatorios Fiscais"));
  EXPECT_TRUE(env.shows("[ 4 ] - Emite Leitura da Memoria Fiscal em Arquivo"));
}

// The reduction's warning, with its tone, before the closing is confirmed.
TEST_F(PrinterTest, ReducaoWarnsWithATone) {
  press({"0"});
  EXPECT_THROW(cmd::Reducao(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("          A V I S O  ! ! ! !"));
  EXPECT_TRUE(env.shows("  Pressione [S] para prosseguir ou"));
  EXPECT_EQ(env.display.beeps, 1);
  EXPECT_TRUE(fake->written.empty());
}

TEST_F(PrinterTest, ReducaoDateFormShowsItsMasks) {
  press({"1", "31"});
  EXPECT_THROW(cmd::Reducao(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Data:31/  /"));
  EXPECT_TRUE(env.shows("Horario:  :  :"));
}

}  // namespace
