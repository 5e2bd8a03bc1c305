// A command's windows do not outlive it: the form of the next command (or
// the menu it returns to) never shows the last one's STATUS box or form,
// where an old answer would look like the new command's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdcfis.h"
#include "commands/cmdini.h"
#include "commands/cmdopns.h"
#include "platform/keys.h"
#include "ui/console.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

struct CasoTela {
  const char* nome;
  void (*menu)();
  std::vector<int> teclas;  // a command, then the next form, left waiting
  const char* forma;        // what the next form shows
  std::vector<const char*> ausentes;  // what it must not show
};

void Cupom() { cmd::Menu2(0); }

class TelaTest : public CupomTest, public ::testing::WithParamInterface<CasoTela> {};

TEST_P(TelaTest, TheNextFormShowsNoWindowOfTheCommandBefore) {
  const CasoTela& c = GetParam();
  env.keys.push(c.teclas);
  EXPECT_THROW(c.menu(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows(c.forma)) << env.screen();
  for (const char* a : c.ausentes) EXPECT_FALSE(env.shows(a)) << a << "\n" << env.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Telas, TelaTest,
    ::testing::Values(
        // The STATUS box of a command acknowledged, then a form.
        CasoTela{"StatusBoxBeforeTheUnitForm", Cupom, K({"2", kEnter, "C"}), "Unidade",
                 {"STATUS", "ACK"}},
        // The STATUS box of the programming menu's command, then a form.
        CasoTela{"StatusBoxBeforeTheRateForm", cmd::Menu5, K({"2", kEnter, "1"}), "Aliquota:",
                 {"STATUS", "ACK"}},
        CasoTela{"StatusBoxBeforeTheWithdrawal", cmd::Menu4b, K({"4", kEnter, "0"}), "Valor:",
                 {"STATUS", "ACK"}}),
    [](const auto& linha) { return std::string(linha.param.nome); });

// Back at the menu, the screen is the one the command was chosen from.
TEST_F(CupomTest, TheMenuComesBackOverWhatWasThereBefore) {
  ui::clrscr();
  ui::cputs("fundo");
  const platform::CellScreen antes = ui::console().cells;
  // The same item twice: each STATUS box closed, then the menu left.
  env.keys.push(K({"2", kEnter, "2", kEnter, kEsc}));
  cmd::Menu2(0);
  EXPECT_EQ(payloads.size(), 2u);
  EXPECT_EQ(ui::console().cells, antes) << env.screen();
}

}  // namespace
}  // namespace cmdcfis_teste
