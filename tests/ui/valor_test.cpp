// The money and quantity field: digits fill from the right around a fixed
// comma, and the result is always exactly tam plain digits.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/fields.h"

namespace {

using testing_support::HeadlessTest;

constexpr int kCol = 20, kRow = 6;

// Typed digits and keys in order, then Enter.
std::vector<int> keys_of(std::initializer_list<std::variant<const char*, int>> parts,
                         bool enter = true) {
  std::vector<int> k;
  for (const auto& p : parts) {
    // A number is taken as a finished key word, for keys such as Backspace or Esc; text is turned
    // into one word per character.
    if (std::holds_alternative<int>(p)) {
      k.push_back(std::get<int>(p));
    } else {
      for (int w : keys::typed(std::get<const char*>(p))) k.push_back(w);
    }
  }
  // Cases that leave with Esc, or stop the field in mid-entry, pass false so that no Enter ends
  // it.
  if (enter) k.push_back(keys::kEnter);
  return k;
}

std::string field(int len) {
  return ui::row_text(kRow).substr(kCol - 1, static_cast<size_t>(len));
}

struct ValorCase {
  const char* name;
  // tam counts the digit places without the comma, and posvirg how many of them stand to its
  // right. With posvirg 0 no comma is drawn.
  int tam, posvirg;
  std::vector<int> keys;
  std::string result;
  std::string shown;  // the field as last drawn (tam + 1 cells)
};

class InValorNum : public HeadlessTest, public ::testing::WithParamInterface<ValorCase> {};

TEST_P(InValorNum, ReturnsTamDigitsAndShowsTheComma) {
  const ValorCase& c = GetParam();
  env.keys.push(c.keys);
  ui::Erro = 1;
  EXPECT_EQ(ui::InValorNum(c.tam, c.posvirg, kCol, kRow), c.result);
  EXPECT_EQ(ui::Erro, 0);
  // The expected text sets how many cells are compared, so an empty one, as for a field of no
  // places, checks nothing on the screen.
  EXPECT_EQ(field(static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(env.keys.pending(), 0u);
}

constexpr int kBs = keys::kBackspace;

// Digits enter at the right and push the others left. With 6 places and 2 decimals, "123" is drawn
// as "   1,23" and returned as "000123": unused places are blank on the screen but zeros in the
// result. In a full field further digits and Backspace are ignored, while Esc empties it, so "12",
// Esc, "3" ends as "03".
INSTANTIATE_TEST_SUITE_P(
    Fields, InValorNum,
    ::testing::Values(
        ValorCase{"NoDecimals", 4, 0, keys_of({"7"}), "0007", "   7"},
        ValorCase{"FourteenTwo", 14, 2, keys_of({"1234"}), "00000000001234", "          12,34"},
        ValorCase{"ThreeDigitsSkipTheComma", 6, 2, keys_of({"123"}), "000123", "   1,23"},
        ValorCase{"OneDigitLeavesABlankBeforeIt", 6, 2, keys_of({"1"}), "000001", "    , 1"},
        ValorCase{"NothingTyped", 6, 2, keys_of({}), "000000", "    ,  "},
        ValorCase{"BackspaceDropsTheLastDigit", 4, 0, keys_of({"12", kBs, "3"}), "0013", "  13"},
        ValorCase{"BackspaceWithNoDigits", 4, 0, keys_of({kBs, "5"}), "0005", "   5"},
        ValorCase{"OtherKeysIgnored", 4, 1, keys_of({"a1-", keys::kDel, "2"}), "0012", "  1,2"},
        ValorCase{"FullFieldTakesNoMoreDigits", 3, 0, keys_of({"1234"}), "123", "123"},
        ValorCase{"FullFieldIgnoresBackspace", 2, 0, keys_of({"12", kBs}), "12", "12"},
        ValorCase{"EscInFullFieldStartsOver", 2, 0, keys_of({"12", keys::kEsc, "3"}), "03", " 3"},
        ValorCase{"CommaFirstWhenAllDecimals", 3, 3, keys_of({"45"}), "045", ", 45"},
        // A field of no places takes no digit, and Enter gives no text.
        ValorCase{"NoPlacesTakesNoDigit", 0, 0, keys_of({"5"}), "", ""},
        ValorCase{"NegativeSizeIsNoPlaces", -3, 0, keys_of({"12"}), "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

class InValorNumEsc : public HeadlessTest {};

// One digit of four leaves the field part filled, and there a single Esc cancels: empty text, with
// Erro at 1 to tell it from a finished entry.
TEST_F(InValorNumEsc, InAPartFieldLeavesWithErro) {
  env.keys.push(keys_of({"1", keys::kEsc}, false));
  EXPECT_EQ(ui::InValorNum(4, 2, kCol, kRow), "");
  EXPECT_EQ(ui::Erro, 1);
}

TEST_F(InValorNumEsc, InAFullFieldBlanksItStaysAndASecondEscLeaves) {
  env.keys.push(keys_of({"12", keys::kEsc}, false));
  // The exception shows that the field asked for another key after the Esc instead of returning.
  EXPECT_THROW(ui::InValorNum(2, 1, kCol, kRow), platform::KeysExhausted);
  // Still in the field: blanked and the template drawn again.
  EXPECT_EQ(field(3), " , ");
  EXPECT_EQ(ui::Erro, 0);

  // A new call with fresh keys: the first Esc empties the full field, and the second finds it no
  // longer full and leaves.
  env.keys.push(keys_of({"12", keys::kEsc, keys::kEsc}, false));
  EXPECT_EQ(ui::InValorNum(2, 1, kCol, kRow), "");
  EXPECT_EQ(ui::Erro, 1);
}

TEST_F(InValorNumEsc, TheCursorWaitsOnTheLastPlace) {
  env.keys.push(keys_of({"1"}, false));
  EXPECT_THROW(ui::InValorNum(6, 2, kCol, kRow), platform::KeysExhausted);
  // Six places and the comma take seven cells, columns 20 to 26. The cursor stays on the last one,
  // where the next digit enters.
  EXPECT_EQ(ui::wherex(), kCol + 6);
  EXPECT_EQ(ui::wherey(), kRow);
}

}  // namespace
