// The coupon menu: both item lists, the one dispatch they share, the
// inline commands and the dump key.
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
using namespace std::string_literals;

// The whole key sequence is queued before Menu2 starts, so errors show both ways: a menu that
// wants more keys than the row gives throws KeysExhausted, and one that leaves too soon leaves
// keys pending. Payloads are compared in the order sent.
TEST_P(MenuTest, RunsTheEntryChosen) {
  const CasoMenu& c = GetParam();
  env.keys.push(c.digitado);
  cmd::Menu2(c.tipo);
  EXPECT_EQ(payloads, c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u) << "a menu ended before its Escape";
}

// A command that is sent needs one Enter to close its status, and the last Escape leaves the menu.
// The bar wraps: four Ups go 0, 19, 18, 17, 16, while two Downs in the ticket stop at entry 2, the
// command the digit 2 runs. The s suffix in the first row keeps the zero byte, which would
// otherwise end the string after ESC.
INSTANTIATE_TEST_SUITE_P(
    Menu2, MenuTest,
    ::testing::Values(
        CasoMenu{"CouponOpens", 0, K({"0", "0", kEnter, kEsc}), {"\x1B\0"s}},
        CasoMenu{"CancelLastItem", 0, K({"2", kEnter, kEsc}), {ESC("\x0D")}},
        CasoMenu{"UnitOfMeasureByLetter", 0, K({"C", "kg", kEnter, kEsc}), {ESC(">3kg")}},
        // Entries 16 to 19 have no key: the bar reaches them.
        CasoMenu{"ExtraCouponByTheBar", 0, K({kUp, kUp, kUp, kUp, kEnter, kEnter, kEsc}),
                 {ESC("U")}},
        CasoMenu{"InstallmentsByTheBar", 0,
                 K({kUp, kUp, kUp, kEnter, "1", kEnter, "5", kEnter, "2", kEnter, kAltS, kEnter,
                    kEsc}),
                 {ESC("Z01" "00000000000005" "02")}},
        CasoMenu{"TwoCommandsInARow", 0, K({"2", kEnter, "2", kEnter, kEsc}),
                 {ESC("\x0D"), ESC("\x0D")}},
        // Ticket mode: entry 0 opens the ticket, the rest is the coupon's
        // dispatch; the letters reach entries 10 to 15 although the list
        // has nine.
        // Escape in the ticket's first flag abandons it; the coupon's
        // opening would have taken it as yes and sent.
        CasoMenu{"TicketEntryZeroIsNotTheCoupon", 1, K({"0", kEsc, kEsc}), {}},
        CasoMenu{"TicketCancelLastItem", 1, K({"2", kEnter, kEsc}), {ESC("\x0D")}},
        CasoMenu{"TicketBarWrapsToLastEntry", 1, K({kDown, kDown, kEnter, kEnter, kEsc}),
                 {ESC("\x0D")}},
        CasoMenu{"TicketLetterB", 1, K({"b", "150", kEnter, kEnter, kEsc}),
                 {ESC(">2" "0000000150")}},
        CasoMenu{"TicketLetterC", 1, K({"c", "kg", kEnter, kEsc}), {ESC(">3kg")}},
        CasoMenu{"TicketLetterD", 1, K({"d", "Cafe", kAltS, kEnter, kEsc}), {ESC(">4Cafe")}},
        CasoMenu{"TicketLetterF", 1, K({"f", "p", kEnter, kEnter, kEnter, kEsc}),
                 {ESC(" P00000000")}},
        CasoMenu{"TicketDigitNine", 1,
                 K({"9", kEnter, "x", kEnter, "FF", kEnter, kEnter, "v", kEnter, kEnter, kEsc}),
                 {ESC("8" + std::string(13, ' ') + "x" + std::string(28, ' ') + "FF" "0000000"
                      "00000000" "00000000")}}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(CupomTest, TicketLetterEReachesManyForms) {
  env.keys.push(K({"e", kEsc, kEnter, "1", kEnter, kEsc}));
  cmd::Menu2(1);
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("I")});
}

// Nothing is queued after the letter, so the form throws when it reads a key and leaves its title
// on the screen to be checked.
TEST_F(CupomTest, TicketLetterAReachesTheDepartmentalSale) {
  env.keys.push(K({"a"}));
  EXPECT_THROW(cmd::Menu2(1), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Venda de Item com Departamento"));
}

// With no key queued, the first read throws once the list is drawn. F is index 15, the last hex
// digit, so entries 16 to 19 have blank brackets.
TEST_F(CupomTest, CouponListHasTwentyEntries) {
  EXPECT_THROW(cmd::Menu2(0), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Comandos do Cupom Fiscal"));
  EXPECT_TRUE(env.shows("[ 0 ] - Abre Cupom Fiscal"));
  EXPECT_TRUE(env.shows("[ 2 ] - Cancela Último item Vendido"_cp));
  EXPECT_TRUE(env.shows("[ 7 ] - Cancela último cupom emitido"_cp));
  EXPECT_TRUE(env.shows("[ F ] - INICIA FECHAMENTO COM ACRESCIMO E DESCONTO"));
  EXPECT_TRUE(env.shows("[   ] - NOVOS"));
}

TEST_F(CupomTest, TicketListHasNineEntries) {
  EXPECT_THROW(cmd::Menu2(1), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Comandos do Bilhete de Passagem"));
  EXPECT_TRUE(env.shows("[ 0 ] - Abre Bilhete de Passagem"));
  EXPECT_TRUE(env.shows("[ 8 ] - Programa Formas de Pagamento"));
  // The missing label shows that the list stops at 8, although the key 9 still runs an entry, as
  // TicketDigitNine shows.
  EXPECT_FALSE(env.shows("[ 9 ]"));
  EXPECT_FALSE(env.shows("Abre Cupom Fiscal"));
}

TEST_F(CupomTest, F1ShowsTheDumpOfTheLastFrame) {
  // Cancel the last item, then F1: the frame is 02 04 00 1B 0D 28 00.
  env.keys.push(K({"2", kEnter, keys::kF1}));
  EXPECT_THROW(cmd::Menu2(0), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
  // The length 04 00 is low byte first and counts two payload bytes and two of checksum; the
  // checksum is 1B + 0D = 28.
  EXPECT_TRUE(env.shows("02 04 00 1B 0D 28 00"));
}

// Without an Enter to close it, the status is still on the screen when the keys run out.
TEST_F(CupomTest, InlineCommandsShowTheStatus) {
  env.keys.push(K({"2"}));
  EXPECT_THROW(cmd::Menu2(0), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("ACK 00 00"));
  EXPECT_TRUE(env.shows("Comando Executado"));
}

}  // namespace
}  // namespace cmdcfis_teste
