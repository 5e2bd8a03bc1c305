// The programming and cheque menus: each key reaches its handler, the
// empty entry and the keys past the list do nothing, F1 shows the dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cheque.h"
#include "commands/cmdini.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

struct CasoMenuProg {
  const char* nome;
  void (*menu)();
  std::vector<int> digitado;  // ends with the Escape that leaves the menu
  std::vector<std::string> esperado;
};

class MenusTest : public CupomTest, public ::testing::WithParamInterface<CasoMenuProg> {};

TEST_P(MenusTest, RunsTheEntryChosen) {
  const CasoMenuProg& c = GetParam();
  env.keys.push(c.digitado);
  c.menu();
  EXPECT_EQ(payloads, c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u) << "the menu ended before its Escape";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenusTest,
    ::testing::Values(
        CasoMenuProg{"SummerTime", cmd::Menu5, K({"2", kEnter, kEsc}), {ESC("\x12")}},
        CasoMenuProg{"LineSpacing", cmd::Menu5, K({"6", "30", kEnter, kEnter, kEsc}), {ESC("<\x1E")}},
        CasoMenuProg{"CouponSpacing", cmd::Menu5, K({"7", "3", kEnter, kEnter, kEsc}),
                     {ESC("=\x03")}},
        // The reset shows nothing and takes no key.
        CasoMenuProg{"Reset", cmd::Menu5, K({"8", kEsc}), {ESC("F")}},
        CasoMenuProg{"PartialCutByLetter", cmd::Menu5, K({"c", "1", kEnter, kEsc}), {ESC("y1")}},
        CasoMenuProg{"PastTheList", cmd::Menu5, K({"d", "f", kEsc}), {}},
        CasoMenuProg{"ChequeCancel", cmd::Cheques, K({"4", kEnter, kEsc}), {ESC(">1")}},
        CasoMenuProg{"ChequeEmptyEntry", cmd::Cheques, K({"7", "9", kEsc}), {}},
        CasoMenuProg{"ChequeInsertionTime", cmd::Cheques, K({"6", "45", kEnter, kEnter, kEsc}),
                     {ESC("K\x2D")}},
        // The print options are a menu of their own, left with its Escape.
        CasoMenuProg{"PrintOptionsEndorsement", cmd::Cheques,
                     K({"2", "7", "0", "2", kEnter, "x", kAltS, kEnter, kEsc, kEsc}),
                     {ESC(std::string("x\0\x02x", 4))}}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(CupomTest, ProgrammingMenuF1ShowsTheDump) {
  env.keys.push(keys::kF1);
  EXPECT_THROW(cmd::Menu5(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
}

TEST_F(CupomTest, ChequeMenuF1ShowsTheDump) {
  env.keys.push(keys::kF1);
  EXPECT_THROW(cmd::Cheques(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
}

}  // namespace
}  // namespace cmdcfis_teste
