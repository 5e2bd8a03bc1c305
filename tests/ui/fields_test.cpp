// The key reader and the text fields: what ends a field, what is stored,
// and what a refused value does to the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/fields.h"

namespace {

using testing_support::HeadlessTest;

constexpr int kBs = keys::kBackspace;
constexpr int kEnter = keys::kEnter;
constexpr int kEsc = keys::kEsc;

std::vector<int> typed(const char* text) { return keys::typed(text); }
// The first list is taken by value and extended, so keys are read in the order they are written,
// left to right. A bare braced list cannot be an operand, hence the std::vector{...} around single
// keys in the tables.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Positions are those of the whole screen counted from 1, even when a window is set.
std::string text_at(int col, int row, int len) {
  return ui::row_text(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
}

class FieldsTest : public HeadlessTest {};

struct LeTeclaCase {
  const char* name;
  // A key word holds the scan code in its high byte and the character in its low byte; a low byte
  // of 0 marks an extended key.
  int word;
  short result;
};

class LeTecla : public HeadlessTest, public ::testing::WithParamInterface<LeTeclaCase> {};

TEST_P(LeTecla, FoldsTheKeyIntoItsCode) {
  env.keys.push(GetParam().word);
  EXPECT_EQ(ui::Le_Tecla(), GetParam().result);
  // One call takes the whole key word, so an extended key leaves no scan code behind for the next
  // reader.
  EXPECT_EQ(env.keys.pending(), 0u);
}

// Both 0x1F13 and 0x1F00 have scan code 0x1F: the first carries character 19 and returns it, the
// second carries none and becomes -1. Extended keys without a code of their own share -9, so a
// caller cannot tell F1 from Up. Byte 0x87 must come back as 135; read as a signed character it
// would be -121 and look like an extended key.
INSTANTIATE_TEST_SUITE_P(
    Fields, LeTecla,
    ::testing::Values(LeTeclaCase{"Enter", kEnter, 10}, LeTeclaCase{"Backspace", kBs, 0},
                      LeTeclaCase{"Letter", 0x1E61, 'a'}, LeTeclaCase{"Esc", kEsc, 27},
                      LeTeclaCase{"CtrlSIsItsCharacter", 0x1F13, 19}, LeTeclaCase{"AltS", 0x1F00, -1},
                      LeTeclaCase{"AltM", 0x3200, -2}, LeTeclaCase{"Del", keys::kDel, -3},
                      LeTeclaCase{"AltU", 0x1600, -4}, LeTeclaCase{"AltI", 0x1700, -5},
                      LeTeclaCase{"AltE", 0x1200, -6}, LeTeclaCase{"AltX", 0x2D00, -7},
                      LeTeclaCase{"AltC", 0x2E00, -8}, LeTeclaCase{"F1", keys::kF1, -9},
                      LeTeclaCase{"Up", keys::kUp, -9}, LeTeclaCase{"AltA", 0x1E00, -9},
                      LeTeclaCase{"CedillaIsPositive", 0x0087, 0x87}),
    [](const auto& row) { return std::string(row.param.name); });

// Enter goes back to column 1 of the window and stays on the same row, without a line feed.
TEST_F(FieldsTest, LeTeclaEnterMovesTheCursorToTheStartOfItsLine) {
  ui::window(10, 5, 40, 10);
  ui::gotoxy(12, 3);
  env.keys.push(kEnter);
  ui::Le_Tecla();
  EXPECT_EQ(ui::wherex(), 1);
  EXPECT_EQ(ui::wherey(), 3);
}

struct EditCase {
  const char* name;
  int tam;
  std::vector<int> keys;
  std::string result;
  // Keys still waiting in the queue after Edit returns.
  size_t left_unread;
};

class EditField : public HeadlessTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditField, ReturnsWhatWasTyped) {
  const EditCase& c = GetParam();
  env.keys.push(c.keys);
  ui::Erro = 7;
  EXPECT_EQ(ui::Edit(5, 3, c.tam), c.result);
  EXPECT_EQ(env.keys.pending(), c.left_unread);
  EXPECT_EQ(ui::Erro, 7);  // Edit leaves the flag alone
}

// A field ends by itself when tam characters are stored, so in "12" plus Enter the Enter stays
// unread and goes to whoever reads next. Backspace in an empty field is stored as a character and
// takes a place: with tam 2, "\b" and "a" already fill it. After text it removes the last
// character, so "ab", backspace, "cd" gives "acd".
INSTANTIATE_TEST_SUITE_P(
    Fields, EditField,
    ::testing::Values(
        EditCase{"OneCharAndEnterIsNotPadded", 2, typed("1") + std::vector{kEnter}, "1", 0},
        EditCase{"FullFieldEndsWithoutEnter", 2, typed("12") + std::vector{kEnter}, "12", 1},
        EditCase{"BackspaceFirstIsStored", 2, std::vector{kBs} + typed("a"), "\ba", 0},
        EditCase{"BackspaceDropsTheLastChar", 3, typed("ab") + std::vector{kBs} + typed("cd"), "acd", 0},
        EditCase{"EscDropsWhatWasTyped", 5, typed("abc") + std::vector{kEsc}, "", 0},
        EditCase{"EnterAtOnceIsEmpty", 5, {kEnter}, "", 0},
        // An extended key is neither stored nor echoed: the text goes on
        // after it, and it takes no place.
        EditCase{"ExtendedKeyIsSkipped", 9, typed("ab") + std::vector{keys::kDel} + typed("cd") +
                                                std::vector{kEnter},
                 "abcd", 0},
        EditCase{"ExtendedKeyTakesNoPlace", 3,
                 typed("a") + std::vector{keys::kUp, kEnter}, "a", 0},
        EditCase{"AccentedByteKept", 3, std::vector{0x0087, kEnter}, "\x87", 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FieldsTest, EditPaintsItsFieldBlackOnGreyAndEchoes) {
  ui::window(1, 1, 80, 25);
  env.keys.push(typed("ab") + std::vector{kBs, kEnter});
  EXPECT_EQ(ui::Edit(5, 3, 4), "a");
  EXPECT_EQ(text_at(5, 3, 5), "a    ");
  // The field covers columns 5 to 8, one for each of its four places, typed or not. Attribute 0x70
  // is background 7 with foreground 0, and column 9 keeps the colours it had.
  for (int col = 5; col <= 8; ++col) EXPECT_EQ(ui::cell_at(col, 3).attr, 0x70) << col;
  EXPECT_EQ(ui::cell_at(9, 3).attr, 0x07);
  EXPECT_EQ(ui::wherex(), 6);
}

// The screen showed "AB KC GD" and "AB" was sent: an extended key must
// leave no trace on the screen either.
TEST_F(FieldsTest, EditWithArrowKeysShowsWhatItGives) {
  ui::window(1, 1, 80, 25);
  env.keys.push(typed("AB") + std::vector{keys::kLeft} + typed("C") + std::vector{keys::kHome} +
                typed("D") + std::vector{keys::kEnd, keys::kRight, keys::function_key(2), kEnter});
  EXPECT_EQ(ui::Edit(5, 3, 20), "ABCD");
  // Eight columns are read because a scan code echoed as text would push the letters apart: Left
  // would add a K and Home a G. Comparing only the first four would miss anything left further on.
  EXPECT_EQ(text_at(5, 3, 8), "ABCD    ");
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(FieldsTest, EditSaysWhetherEscapeCameInAnEmptyField) {
  struct Caso {
    std::vector<int> keys;
    bool vazio;
  };
  // What counts is the field at the moment of ESC, not whether a key was pressed before: "x" taken
  // back by a backspace is empty again, and an arrow key adds nothing. A field ended by Enter with
  // text in it reports false.
  for (const Caso& c : {Caso{{kEsc}, true}, Caso{typed("x") + std::vector{kEsc}, false},
                        Caso{typed("x") + std::vector{kBs, kEsc}, true},
                        Caso{std::vector{keys::kLeft, kEsc}, true},
                        Caso{typed("x") + std::vector{kEnter}, false}}) {
    env.keys.push(c.keys);
    // The flag starts at the opposite of the expected value, so the test passes only if Edit
    // writes it in every case, false included.
    bool vazio = !c.vazio;
    (void)ui::Edit(5, 3, 9, &vazio);
    EXPECT_EQ(vazio, c.vazio);
    EXPECT_EQ(env.keys.pending(), 0u);
  }
}

struct InputCase {
  const char* name;
  // The largest value accepted, itself included.
  unsigned long max;
  // How many characters complete the field; no Enter is needed.
  int qtd;
  std::vector<int> keys;
  std::string result;
};

class InputField : public HeadlessTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputField, CompletesAtItsLengthWithinItsBound) {
  const InputCase& c = GetParam();
  env.keys.push(c.keys);
  // The flag starts set, so reading 0 afterwards shows that a completed field clears it.
  ui::Erro = 1;
  EXPECT_EQ(ui::Input(c.max, c.qtd), c.result);
  EXPECT_EQ(ui::Erro, 0);
  EXPECT_EQ(env.keys.pending(), 0u);
}

// The text is judged only once it is complete: with a bound of 31, "32" is thrown away and the
// next two keys start a new try. Text with no leading number counts as 0 and is accepted, so a
// caller may receive "ab". The result is the text as typed, blanks, signs and leading zeros
// included. 4294967301 is 2^32 + 5; cut to 32 bits it would be 5 and pass a bound of 5.
INSTANTIATE_TEST_SUITE_P(
    Fields, InputField,
    ::testing::Values(InputCase{"AtTheBound", 31, 2, typed("31"), "31"},
                      InputCase{"AboveTheBoundStartsOver", 31, 2, typed("3231"), "31"},
                      InputCase{"LettersReadAsZero", 31, 2, typed("ab"), "ab"},
                      InputCase{"EnterIsIgnored", 31, 2, std::vector{kEnter} + typed("3") +
                                                              std::vector{kEnter} + typed("1"),
                                "31"},
                      InputCase{"OtherControlKeysIgnored", 9, 1, std::vector{0x0F09, 0x1F13} + typed("9"), "9"},
                      // Neither byte of an extended key is a digit typed
                      // (Home's scan code is "G", End's "O", F2's "<").
                      InputCase{"ExtendedKeysIgnored", 31, 2,
                                std::vector{keys::kHome, keys::kEnd, keys::function_key(2)} +
                                    typed("1") + std::vector{keys::kLeft} + typed("2"),
                                "12"},
                      InputCase{"BackspaceInEmptyFieldIgnored", 31, 2, std::vector{kBs} + typed("12"), "12"},
                      InputCase{"BackspaceErases", 31, 2, typed("3") + std::vector{kBs} + typed("12"), "12"},
                      InputCase{"LeadingBlankAccepted", 100, 3, typed(" 99"), " 99"},
                      InputCase{"DigitsThenLetters", 31, 3, typed("3xy"), "3xy"},
                      InputCase{"NegativeIsTooLarge", 31, 2, typed("-1") + typed("05"), "05"},
                      InputCase{"PlusSignAccepted", 31, 2, typed("+9"), "+9"},
                      InputCase{"NegativeZeroIsZero", 0, 2, typed("-0"), "-0"},
                      InputCase{"FullRangeAccepted", 4294967295UL, 10, typed("4294967295"), "4294967295"},
                      // Above 32 bits a value must not wrap round to a small one.
                      InputCase{"Beyond32BitsIsTooLarge", 5, 10, typed("4294967301") + typed("0000000005"),
                                "0000000005"},
                      InputCase{"FarBeyondIsTooLarge", 99, 12, typed("999999999999") + typed("000000000099"),
                                "000000000099"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FieldsTest, InputEscCancels) {
  // The digit typed before ESC is dropped, and Erro set to 1 tells the caller that the field was
  // cancelled.
  env.keys.push(typed("3") + std::vector{kEsc});
  EXPECT_EQ(ui::Input(31, 2), "");
  EXPECT_EQ(ui::Erro, 1);
}

TEST_F(FieldsTest, InputRefusedValueIsBlankedAndRetypedInPlace) {
  ui::window(1, 1, 80, 25);
  ui::gotoxy(10, 4);
  env.keys.push(typed("32"));
  // "32" is refused and Input goes back to reading, but the queue is empty and the read throws.
  // That stops the field right after the refusal, with the blanked cells and the returned cursor
  // still there to inspect.
  EXPECT_THROW(ui::Input(31, 2), platform::KeysExhausted);
  EXPECT_EQ(text_at(10, 4, 3), "   ");
  EXPECT_EQ(ui::wherex(), 10);
  env.keys.push(typed("7"));
  // The new call starts where the cursor was left, at column 10. One digit of two is typed before
  // the keys run out, so the 7 stands in the first cell and nothing of the refused value shows
  // beside it.
  EXPECT_THROW(ui::Input(31, 2), platform::KeysExhausted);
  EXPECT_EQ(text_at(10, 4, 2), "7 ");
}

}  // namespace
