// The coupon's newer commands: keys typed -> payload bytes, and their
// submenu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdcfis.h"
#include "platform/cp850.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kDown;
using keys::kEnter;
using keys::kEsc;
using keys::kUp;

// For the subtotal, the case of the letter tells a percentage from an amount: d, p, 500 gives hD
// and four digits, 0500, while a, v, 120 gives ha and fourteen digits. A later item keeps the
// capital letter either way, and the width of the value alone differs, four digits or eight. A key
// that is no answer is passed over, as the x before D shows. The last Enter in a row that sends
// closes the status; the Escape rows have none, because no command went out and so no status is
// shown.
INSTANTIATE_TEST_SUITE_P(
    Novos, ComandoTest,
    ::testing::Values(
        CasoComando{"Subtotal", cmd::SubtotalizaCupomFiscal, K({kEnter}), {ESC("g")}},
        CasoComando{"SubtotalDiscountPercent", cmd::AcrescimoDescontoEmSubtotal,
                    K({"d", "p", "500", kEnter, kEnter}), {ESC("hD0500")}},
        CasoComando{"SubtotalSurchargeAmount", cmd::AcrescimoDescontoEmSubtotal,
                    K({"a", "v", "120", kEnter, kEnter}), {ESC("ha00000000000120")}},
        CasoComando{"SubtotalEscape", cmd::AcrescimoDescontoEmSubtotal, K({"a", kEsc}), {}},
        CasoComando{"CancelSubtotalSurcharge", cmd::CancelaAcrescimoDescontoEmSubtot,
                    K({"a", kEnter}), {ESC("iA")}},
        CasoComando{"CancelSubtotalDiscount", cmd::CancelaAcrescimoDescontoEmSubtot,
                    K({"x", "D", kEnter}), {ESC("iD")}},
        CasoComando{"CancelSubtotalEscape", cmd::CancelaAcrescimoDescontoEmSubtot, K({kEsc}), {}},
        CasoComando{"Totalize", cmd::TotalizaCupomFiscal, K({kEnter}), {ESC("j")}},
        CasoComando{"CancelItemDiscount", cmd::CancelaAcrescDescEmItem, K({"d", "7", kEnter, kEnter}),
                    {ESC("rD007")}},
        CasoComando{"CancelItemEscapeInTheNumber", cmd::CancelaAcrescDescEmItem,
                    K({"a", "7", kEsc}), {}},
        CasoComando{"Header", cmd::ImprimeCliche, K({kEnter}), {ESC("w")}},
        // Ten bytes after P, fourteen after V: ESC, "]", the letter, three
        // digits of the item, four or eight of the value.
        CasoComando{"LaterItemDiscountPercent", cmd::AcresDescItemPosterior,
                    K({"D", "P", "3", kEnter, "500", kEnter, kEnter}), {ESC("]D0030500")}},
        CasoComando{"LaterItemDiscountAmount", cmd::AcresDescItemPosterior,
                    K({"D", "V", "3", kEnter, "120", kEnter, kEnter}), {ESC("]D00300000120")}},
        CasoComando{"LaterItemSurchargeOnItem12", cmd::AcresDescItemPosterior,
                    K({"a", "p", "12", kEnter, "1000", kEnter, kEnter}), {ESC("]A0121000")}},
        CasoComando{"LaterItemEscapeAtPV", cmd::AcresDescItemPosterior, K({"a", kEsc}), {}},
        CasoComando{"LaterItemEscapeInTheNumber", cmd::AcresDescItemPosterior,
                    K({"a", "p", "1", kEsc}), {}},
        CasoComando{"LaterItemEscapeInTheValue", cmd::AcresDescItemPosterior,
                    K({"a", "v", "1", kEnter, "5", kEsc}), {}}),
    nome_do_caso);

// The three calls share one list of payloads, so the index follows the order of the calls. Each
// call uses up its own keys before the next set is pushed. The last size is ESC, r, the letter and
// three digits: 1 + 1 + 1 + 3 = 6.
TEST_F(CupomTest, LaterItemAdjustmentsAre10And14Bytes) {
  env.keys.push(K({"D", "P", "3", kEnter, "500", kEnter, kEnter}));
  cmd::AcresDescItemPosterior();
  env.keys.push(K({"D", "V", "3", kEnter, "120", kEnter, kEnter}));
  cmd::AcresDescItemPosterior();
  env.keys.push(K({"A", "5", kEnter, kEnter}));
  cmd::CancelaAcrescDescEmItem();
  // This has to be an ASSERT: going on with fewer than three payloads would index past the end of
  // the vector.
  ASSERT_EQ(payloads.size(), 3u);
  EXPECT_EQ(payloads[0].size(), 10u);
  EXPECT_EQ(payloads[1].size(), 14u);
  EXPECT_EQ(payloads[2].size(), 6u);
}

// The keys run out before the item number is typed, yet both labels are there: the form draws the
// value's label, worded for a surcharge by amount, before it reads the number.
TEST_F(CupomTest, LaterItemLabelsTheValue) {
  env.keys.push(K({"a", "v"}));
  EXPECT_THROW(cmd::AcresDescItemPosterior(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Numero do Item:"));
  EXPECT_TRUE(env.shows("Valor do acréscimo:"_cp));
}

// The subtotal has no field to fill, so its single Enter closes the status. A surcharge or
// discount question here would mean that the wrong command had run.
TEST_F(CupomTest, SubtotalOpensNoWindowBeforeTheStatus) {
  env.keys.push(K({kEnter}));
  cmd::SubtotalizaCupomFiscal();
  EXPECT_FALSE(env.shows("Acrescimo ou Desconto?"));
  EXPECT_TRUE(env.shows("ACK 00 00"));
}

// The coupon menu's rows that reach its newer commands: in the submenu
// (left with a second Escape) and the entries past it.
INSTANTIATE_TEST_SUITE_P(
    Novos, MenuTest,
    ::testing::Values(
        // Entry 19 is the last: Up from the first reaches it.
        CasoMenu{"SubtotalThenTotal", 0, K({kUp, kEnter, "0", kEnter, "3", kEnter, kEsc, kEsc}),
                 {ESC("g"), ESC("j")}},
        CasoMenu{"HeaderByItsDigit", 0, K({kUp, kEnter, "5", kEnter, kEsc, kEsc}), {ESC("w")}},
        // Indices past the six entries do nothing.
        CasoMenu{"LettersDoNothing", 0, K({kUp, kEnter, "a", "f", "9", kEsc, kEsc}), {}},
        CasoMenu{"LaterItemIsEntry18", 0,
                 K({kUp, kUp, kEnter, "d", "p", "2", kEnter, "100", kEnter, kEnter, kEsc}),
                 {ESC("]D0020100")}},
        CasoMenu{"ExtraCoupon", 0, K({kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown,
                                      kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown,
                                      kEnter, kEnter, kEsc}),
                 {ESC("U")}}),
    [](const auto& row) { return std::string(row.param.nome); });

// Up from entry 0 wraps to entry 19, Enter opens the submenu, 0 sends the subtotal and Enter
// closes its status. F1 is then read by the submenu, not by Menu2, which would have shown the
// dump.
TEST_F(CupomTest, F1InNovosDoesNothing) {
  // Send a frame first, so that a dump would have something to show.
  env.keys.push(K({kUp, kEnter, "0", kEnter, keys::kF1}));
  EXPECT_THROW(cmd::Menu2(0), platform::KeysExhausted);
  // This proves that a frame did go out, so the missing dump below is not for want of data.
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("g")});
  EXPECT_FALSE(env.shows("DUMP DOS DADOS ENVIADOS"));
  EXPECT_TRUE(env.shows("Comandos Novos do Cupom Fiscal"));
  // Index 5 is the last of the six entries, so the submenu's list was drawn to its end.
  EXPECT_TRUE(env.shows("[ 5 ] - IMPRIME CLICHE"));
}

}  // namespace
}  // namespace cmdcfis_teste
