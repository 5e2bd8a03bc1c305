// Item sales and the other commands of the coupon menu's first half: keys
// typed -> payload bytes the printer receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdcfis.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

// The fields of an item as typed, up to the discount kind.
const std::vector<int> kItemAteDesconto =
    K({"7891234567890", "Banana", kEnter, "FF", "3", kEnter, "150", kEnter});

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kItemComum = "7891234567890" + pad("Banana", 29) + "FF";

TEST_P(ComandoTest, SendsThePayloadForTheKeysTyped) {
  const CasoComando& c = GetParam();
  env.keys.push(c.digitado);
  c.comando();
  EXPECT_EQ(payloads, c.esperado);
  EXPECT_EQ(frames_ruins, 0);
  EXPECT_EQ(env.keys.pending(), 0u) << "keys left over: the dialogue ended early";
}

INSTANTIATE_TEST_SUITE_P(
    Item, ComandoTest,
    ::testing::Values(
        // 1, 5, 0 in the unit price are 1,50: eight digits 00000150.
        CasoComando{"PercentDiscountIs62Bytes", cmd::Item,
                    kItemAteDesconto + K({"p", "1000", kEnter, kEnter}),
                    {ESC("\x09" + kItemComum + "0003" "00000150" "1000")}},
        CasoComando{"AmountDiscountIs66Bytes", cmd::Item,
                    kItemAteDesconto + K({"V", "250", kEnter, kEnter}),
                    {ESC("\x09" + kItemComum + "0003" "00000150" "00000250")}},
        CasoComando{"ChoiceWaitsForPOrV", cmd::Item,
                    kItemAteDesconto + K({"x", kEnter, "5", "v", kEnter, kEnter}),
                    {ESC("\x09" + kItemComum + "0003" "00000150" "00000000")}},
        // Enter in the code field sends spaces; in the tax rate it waits
        // for the two characters.
        CasoComando{"EnterInCodeAndRate", cmd::Item,
                    K({kEnter, "Leite", kEnter, kEnter, "t", kEnter, "1", kEnter, kEnter, "p",
                       kEnter, kEnter}),
                    {ESC("\x09" + std::string(13, ' ') + pad("Leite", 29) + "T1" "0000" "00000000"
                         "0000")}},
        // Command 56: the same 1, 5, 0 are 0,150 there and travel as the
        // same eight digits; the quantity has 7 digits.
        CasoComando{"ThreeDecimalsPercentIs65Bytes", cmd::Item2,
                    kItemAteDesconto + K({"P", "1000", kEnter, kEnter}),
                    {ESC("8" + kItemComum + "0000003" "00000150" "1000")}},
        CasoComando{"ThreeDecimalsAmountIs69Bytes", cmd::Item2,
                    kItemAteDesconto + K({"v", "1", kEnter, kEnter}),
                    {ESC("8" + kItemComum + "0000003" "00000150" "00000001")}},
        // S at the status display sells the same item again.
        CasoComando{"SResendsTheSamePayload", cmd::Item,
                    kItemAteDesconto + K({"p", "1000", kEnter, "s", "S", kEnter}),
                    std::vector<std::string>(3, ESC("\x09" + kItemComum + "0003" "00000150" "1000"))}),
    nome_do_caso);

TEST_F(CupomTest, ItemPayloadLengthsTellPercentFromAmount) {
  env.keys.push(kItemAteDesconto + K({"p", "1000", kEnter, kEnter}));
  cmd::Item();
  env.keys.push(kItemAteDesconto + K({"v", "1000", kEnter, kEnter}));
  cmd::Item();
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0].size(), 62u);
  EXPECT_EQ(payloads[1].size(), 66u);
}

TEST_F(CupomTest, ItemShowsTheUnitPriceWithItsComma) {
  env.keys.push(K({"7891234567890", "Banana", kEnter, "FF", "3", kEnter, "150"}));
  EXPECT_THROW(cmd::Item(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("1,50"));
  EXPECT_TRUE(env.shows("Desconto Percentual ou Valor? (P/V)"));
}

TEST_F(CupomTest, ResendUnderTheNewProtocolStartsWithFsAgain) {
  comm::protocolFull = 1;
  env.keys.push(kItemAteDesconto + K({"p", "1000", kEnter, "S", kEnter}));
  cmd::Item();
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0][0], '\x1C');
  EXPECT_EQ(payloads[1], payloads[0]);
}

TEST_F(CupomTest, ResendHappensWhateverTheReply) {
  respostas = {{0x15}};  // the first sale is refused with NAK
  env.keys.push(kItemAteDesconto + K({"p", "1000", kEnter, "s", kEnter}));
  cmd::Item();
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[1], payloads[0]);
}

// Escape anywhere in the item's fields sends nothing.
class ItemEscapeTest : public CupomTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ItemEscapeTest, AbandonsWithoutSending) {
  const std::vector<int> todas = kItemAteDesconto + K({"p", "10"});
  // Escape after the first n keys.
  std::vector<int> digitado(todas.begin(), todas.begin() + static_cast<long>(GetParam()));
  digitado.push_back(kEsc);
  env.keys.push(digitado);
  cmd::Item();
  EXPECT_TRUE(payloads.empty());
  EXPECT_EQ(env.keys.pending(), 0u);
}

// In the code, the description, the rate, the quantity, the price, the
// choice and the discount.
INSTANTIATE_TEST_SUITE_P(Item, ItemEscapeTest, ::testing::Values(3, 15, 21, 22, 24, 26, 28, 29, 30));

INSTANTIATE_TEST_SUITE_P(
    Outros, ComandoTest,
    ::testing::Values(
        CasoComando{"CancelAnyItem", cmd::CancitNum, K({"7", kEnter, kEnter}),
                    {ESC("\x1F" "0007")}},
        CasoComando{"CancelAnyItemEscape", cmd::CancitNum, K({"7", kEsc}), {}},
        CasoComando{"UnitOfMeasure", cmd::UnidadeMed, K({"kg", kEnter}), {ESC(">3kg")}},
        CasoComando{"UnitOfMeasurePadded", cmd::UnidadeMed, K({"l", kEnter, kEnter}),
                    {ESC(">3l ")}},
        CasoComando{"UnitOfMeasureEscape", cmd::UnidadeMed, K({"k", kEsc}), {}},
        CasoComando{"LongDescription", cmd::DescricaoItem200,
                    K({"Cafe", kEnter, "torrado", kAltS, kEnter}), {ESC(">4Cafe\ntorrado")}},
        CasoComando{"LongDescriptionEndsAt200", cmd::DescricaoItem200,
                    K({std::string(200, 'x'), kEnter}), {ESC(">4" + std::string(200, 'x'))}},
        CasoComando{"LongDescriptionEscape", cmd::DescricaoItem200, K({"Cafe", kEsc}), {}}),
    nome_do_caso);

}  // namespace
}  // namespace cmdcfis_teste
