// EditLine and the decimal value of a field's text, which the cheque,
// restaurant and detail-tape forms share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "campos_test_keys.h"
#include "commands/campos.h"
#include "platform/keys.h"
#include "support/headless_fixture.h"

namespace {

using campos_teste::K;
using campos_teste::kAltS;

// Checks a line editor that gives either a text of exactly the asked width or no text at all, and
// the two conversions that turn such a text into a number. The editor cases queue their keys
// before the call and need the headless fixture. The conversion cases are plain function calls
// without it.
struct CasoEditLine {
  const char* nome;
  int tam;
  std::vector<int> digitado;
  // No value stands for Escape, which must stay distinct from the all-blank text that Enter gives
  // at once.
  std::optional<std::string> esperado;
};

class EditLineTest : public testing_support::HeadlessTest,
                     public ::testing::WithParamInterface<CasoEditLine> {};

TEST_P(EditLineTest, GivesExactlyItsWidthOrNothing) {
  const CasoEditLine& c = GetParam();
  env.keys.push(c.digitado);
  EXPECT_EQ(cmd::EditLine(3, 2, c.tam), c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u) << "the field took fewer keys than typed";
}

// In BackspaceErases the width is 4: "ab" loses its "b", then "cde" makes "acde" and ends the
// field without Enter.
INSTANTIATE_TEST_SUITE_P(
    Campos, EditLineTest,
    ::testing::Values(
        CasoEditLine{"EnterPads", 6, K({"ab", keys::kEnter}), "ab    "},
        CasoEditLine{"EnterAtOncePadsAll", 2, K({keys::kEnter}), "  "},
        CasoEditLine{"FullEndsWithoutEnter", 4, K({"2026"}), "2026"},
        CasoEditLine{"BackspaceErases", 4, K({"ab", keys::kBackspace, "cde"}), "acde"},
        CasoEditLine{"ExtendedKeysAreNotStored", 3, K({"a", keys::kF1, kAltS, keys::kLeft, "bc"}), "abc"},
        CasoEditLine{"EscapeGivesNoText", 5, K({"abc", keys::kEsc}), std::nullopt},
        CasoEditLine{"EscapeAtOnce", 5, K({keys::kEsc}), std::nullopt}),
    [](const auto& row) { return std::string(row.param.nome); });

struct CasoValor {
  const char* texto;
  long valor;
  // The same value kept to its low 16 bits, as signed: 70000 - 65536 = 4464, and 65535 becomes -1.
  int16_t cortado;
};

class ValorTest : public ::testing::TestWithParam<CasoValor> {};

// Leading blanks, tabs and one sign are accepted, reading stops at the first character that is not
// a digit, and a text without digits is 0.
TEST_P(ValorTest, StandardConversion) {
  EXPECT_EQ(cmd::ValorDecimal(GetParam().texto), GetParam().valor);
  EXPECT_EQ(cmd::atoi(GetParam().texto), GetParam().cortado);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, ValorTest,
    ::testing::Values(CasoValor{"7 ", 7, 7}, CasoValor{"07", 7, 7}, CasoValor{" 7", 7, 7},
                      CasoValor{"\t+3", 3, 3}, CasoValor{"-5", -5, -5}, CasoValor{"1a", 1, 1},
                      CasoValor{"ab", 0, 0}, CasoValor{"  ", 0, 0}, CasoValor{"", 0, 0},
                      CasoValor{"-", 0, 0}, CasoValor{"65535", 65535, -1},
                      CasoValor{"70000", 70000, 4464},
                      // A long run of digits saturates instead of wrapping
                      // to a small value that would pass a bound.
                      CasoValor{"99999999999999999999", 1000000000, int16_t(1000000000 & 0xFFFF)}));

}  // namespace
