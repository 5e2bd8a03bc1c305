// The menu: its key table, the bar, greyed items, the message line, the
// discard step before every key, and the screen put back on return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace {

using testing_support::HeadlessTest;

// The position in this list is the number Enter returns. A leading tilde marks an item as disabled
// and is not part of the text shown.
const char* const kFive[] = {"[ 0 ] - Zero", "~[ 1 ] - Um", "[ 2 ] - Dois", "[ 3 ] - Tres",
                             "[ 4 ] - Quatro"};
// The frame's top left corner is at column 10, row 4. The message line is then row 5, and the
// items start at column 13, row 6.
constexpr int kCi = 10, kLi = 4, kCf = 50, kLf = 12;

// What the menu looked like each time it was about to read a key, and how
// many keys were still to come then: the discard hook sees every pass.
struct Pass {
  // A copy of the whole screen, so what the menu draws later, or puts back on return, does not
  // alter an earlier pass.
  platform::CellScreen cells;
  size_t keys_left;
};
// record_pass takes no arguments, so it reaches the running case's objects through these two
// pointers. The fixture owns what they point to and sets them for its own lifetime.
std::vector<Pass>* g_passes = nullptr;
platform::ScriptedKeyboard* g_keys = nullptr;

void record_pass() { g_passes->push_back({ui::console().cells, g_keys->pending()}); }

class MenuTest : public HeadlessTest {
 protected:
  // The pointers are set before the hook is installed, because record_pass uses them without a
  // null check.
  MenuTest() {
    g_passes = &passes;
    g_keys = &env.keys;
    ui::set_menu_discard_hook(record_pass);
  }
  // The reverse order: the hook goes first, so it cannot run once the pointers are null.
  ~MenuTest() override {
    ui::set_menu_discard_hook(nullptr);
    g_passes = nullptr;
    g_keys = nullptr;
  }

  // The colours 15 and 3 are white on cyan, which makes the attribute 3 * 16 + 15 = 0x3F expected
  // below. Keys are added to the queue, so a case can call run again once the earlier keys are
  // used up; passes keeps growing across such calls.
  int run(const std::vector<int>& words, const char* msg = nullptr, int parmsg = 0) {
    env.keys.push(words);
    return ui::MenuItens(kCi, kLi, kCf, kLf, 15, 3, "Teste", 5, kFive, msg, parmsg);
  }

  // Item i as seen at the first key of the menu: text and attribute.
  static std::string item_text(const platform::CellScreen& s, int i, int len) {
    // Cells lie row after row, 80 to a row, with rows and columns counted from 1. Item 0 starts at
    // row 6, column 13, which is cell (6 - 1) * 80 + 12 = 412.
    std::string t;
    for (int col = kCi + 3; col < kCi + 3 + len; ++col)
      t += static_cast<char>(s[static_cast<size_t>((kLi + 2 + i - 1) * 80 + col - 1)].ch);
    return t;
  }
  // Looks at the item's first character alone; how far the bar reaches has a case of its own.
  static uint8_t item_attr(const platform::CellScreen& s, int i) {
    return s[static_cast<size_t>((kLi + 2 + i - 1) * 80 + kCi + 3 - 1)].attr;
  }

  std::vector<Pass> passes;
};

struct KeyCase {
  int word;
  int result;
};

class MenuKeyTable : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeyTable, KeyWordGivesItsResult) {
  EXPECT_EQ(run({GetParam().word}), GetParam().result);
  EXPECT_EQ(env.keys.pending(), 0u);
}

// The whole word counts, scan code and character together: 0x0231 is the 1 of the top row. This
// menu has five items, yet 5 to 9 are returned as well.
INSTANTIATE_TEST_SUITE_P(
    Digits, MenuKeyTable,
    ::testing::Values(KeyCase{0x0B30, 0}, KeyCase{0x0231, 1}, KeyCase{0x0332, 2}, KeyCase{0x0433, 3},
                      KeyCase{0x0534, 4}, KeyCase{0x0635, 5}, KeyCase{0x0736, 6}, KeyCase{0x0837, 7},
                      KeyCase{0x0938, 8}, KeyCase{0x0A39, 9}));
// The same characters as in the top row but with the keypad's scan codes, such as 0x4F31 for 1.
// They must give the same results.
INSTANTIATE_TEST_SUITE_P(
    KeypadDigits, MenuKeyTable,
    ::testing::Values(KeyCase{0x5230, 0}, KeyCase{0x4F31, 1}, KeyCase{0x5032, 2}, KeyCase{0x5133, 3},
                      KeyCase{0x4B34, 4}, KeyCase{0x4C35, 5}, KeyCase{0x4D36, 6}, KeyCase{0x4737, 7},
                      KeyCase{0x4838, 8}, KeyCase{0x4939, 9}));
// A to F continue the digits as 10 to 15, in upper and lower case: 0x1E41 and 0x1E61 both give 10.
INSTANTIATE_TEST_SUITE_P(
    Letters, MenuKeyTable,
    ::testing::Values(KeyCase{0x1E41, 10}, KeyCase{0x1E61, 10}, KeyCase{0x3042, 11}, KeyCase{0x3062, 11},
                      KeyCase{0x2E43, 12}, KeyCase{0x2E63, 12}, KeyCase{0x2044, 13}, KeyCase{0x2064, 13},
                      KeyCase{0x1245, 14}, KeyCase{0x1265, 14}, KeyCase{0x2146, 15},
                      KeyCase{0x2166, 15}));
// Enter gives 0 here because the bar starts on item 0 and no key has moved it.
INSTANTIATE_TEST_SUITE_P(Specials, MenuKeyTable,
                         ::testing::Values(KeyCase{keys::kF1, -1}, KeyCase{keys::kEsc, 27},
                                           KeyCase{keys::kEnter, 0}));

TEST_F(MenuTest, F1ReadUnsignedIs255) {
  EXPECT_EQ(static_cast<unsigned char>(run({keys::kF1})), 255);
}

class IgnoredKey : public MenuTest, public ::testing::WithParamInterface<int> {};

// Two passes show that the first key was read without ending the menu, and the 0 from Enter shows
// that it did not move the bar.
TEST_P(IgnoredKey, IsReadAndDropped) {
  EXPECT_EQ(run({GetParam(), keys::kEnter}), 0);
  EXPECT_EQ(passes.size(), 2u);
}

// Keys near the table: Left/Right/Home/End, the keypad keys without Num
// Lock, a digit's character with another scan code, G, Tab, Ctrl+Enter.
INSTANTIATE_TEST_SUITE_P(Menu, IgnoredKey,
                         ::testing::Values(keys::kLeft, keys::kRight, keys::kHome, keys::kEnd, keys::kIns,
                                           keys::kDel, 0x0031, 0x2247, 0x2267, keys::kTab, 0x1C0A,
                                           keys::function_key(2)));

struct BarCase {
  const char* name;
  std::vector<int> keys;
  int result;
};

class BarMoves : public MenuTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarMoves, EnterReturnsTheHighlightedItem) { EXPECT_EQ(run(GetParam().keys), GetParam().result); }

// The bar goes round the five items: Up from 0 gives 4, and five Downs come back to 0. Disabled
// items are neither skipped nor refused, so Enter on item 1 returns 1 and the caller has to deal
// with it.
INSTANTIATE_TEST_SUITE_P(
    Menu, BarMoves,
    ::testing::Values(BarCase{"Down", {keys::kDown, keys::kEnter}, 1},
                      BarCase{"PageDown", {keys::kPgDn, keys::kPgDn, keys::kEnter}, 2},
                      BarCase{"UpFromFirstWrapsToLast", {keys::kUp, keys::kEnter}, 4},
                      BarCase{"PageUpFromFirstWrapsToLast", {keys::kPgUp, keys::kEnter}, 4},
                      BarCase{"DownFromLastWrapsToFirst", {keys::kUp, keys::kDown, keys::kEnter}, 0},
                      BarCase{"AllTheWayRound",
                              {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter},
                              0},
                      BarCase{"UpTwice", {keys::kUp, keys::kUp, keys::kEnter}, 3},
                      BarCase{"OntoDisabled", {keys::kDown, keys::kEnter}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// The menu of five items still returns 9 and 12, so a caller must not use the result as an index
// without checking it.
TEST_F(MenuTest, DigitsAndLettersAreNotCheckedAgainstTheItemCount) {
  EXPECT_EQ(run({0x0A39}), 9);
  EXPECT_EQ(run({0x2E43}), 12);
}

TEST_F(MenuTest, ItemsAtColumnThreeFromTheSecondInnerRowGreyedWithoutTheirTilde) {
  run({keys::kEsc});
  ASSERT_EQ(passes.size(), 1u);
  const auto& s = passes[0].cells;
  EXPECT_EQ(item_text(s, 0, 12), "[ 0 ] - Zero");
  // The label has ten characters. Reading eleven shows a blank after it, so dropping the tilde
  // neither shifted the text nor left a stray character.
  EXPECT_EQ(item_text(s, 1, 11), "[ 1 ] - Um ");
  EXPECT_EQ(item_text(s, 4, 14), "[ 4 ] - Quatro");
  EXPECT_EQ(item_attr(s, 0), 0x5F);  // the bar starts on item 0: white on magenta
  EXPECT_EQ(item_attr(s, 1), 0x37);  // disabled: light grey on the window colour
  EXPECT_EQ(item_attr(s, 2), 0x3F);  // after a greyed item the window's colour is back
  // Drawn on the backdrop inside the titled frame.
  EXPECT_EQ(s[0].ch, 0xB1);
  // 0xDA is the frame's corner character, expected at column 10, row 4.
  EXPECT_EQ(s[static_cast<size_t>((kLi - 1) * 80 + kCi - 1)].ch, 0xDA);
}

TEST_F(MenuTest, BarOnADisabledItemIsLightGreyOnMagentaAndLeavesItGrey) {
  // Three keys make three passes: the bar is on item 0 in the first, on item 1 in the second and
  // on item 2 in the third.
  run({keys::kDown, keys::kDown, keys::kEsc});
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(item_attr(passes[1].cells, 1), 0x57);
  EXPECT_EQ(item_attr(passes[1].cells, 0), 0x3F);  // bar removed: white on cyan
  EXPECT_EQ(item_text(passes[1].cells, 1, 11), "[ 1 ] - Um ");
  // Once the bar has moved on, the item must go back to its own grey, 0x37, and not to the 0x3F of
  // an enabled one.
  EXPECT_EQ(item_attr(passes[2].cells, 1), 0x37);
  EXPECT_EQ(item_attr(passes[2].cells, 2), 0x5F);
}

TEST_F(MenuTest, BarCoversOnlyTheItemText) {
  run({keys::kEsc});
  const auto& s = passes[0].cells;
  // The text of item 0 has 12 characters, columns 13 to 24. Offset 11 is its last character and
  // still in the bar; offset 12 is the first cell outside.
  EXPECT_EQ(s[static_cast<size_t>((kLi + 2 - 1) * 80 + kCi + 3 + 11 - 1)].attr, 0x5F);
  EXPECT_EQ(s[static_cast<size_t>((kLi + 2 - 1) * 80 + kCi + 3 + 12 - 1)].attr, 0x3F);
}

TEST_F(MenuTest, MessageLineIsTheFirstInnerRowWithItsNumber) {
  // The number is written straight after the message, so the blank between them comes from the
  // message text itself.
  run({keys::kEsc}, "Itens: ", 42);
  std::string row;
  for (int col = kCi + 3; col < kCi + 3 + 9; ++col)
    row += static_cast<char>(passes[0].cells[static_cast<size_t>((kLi + 1 - 1) * 80 + col - 1)].ch);
  EXPECT_EQ(row, "Itens: 42");
}

TEST_F(MenuTest, DiscardRunsBeforeEveryKeyIsRead) {
  run({keys::kDown, keys::kDown, keys::kEnter});
  ASSERT_EQ(passes.size(), 3u);
  // Three keys were queued and three are still there at the first pass. A hook called after the
  // read would see 2, 1 and 0.
  EXPECT_EQ(passes[0].keys_left, 3u);
  EXPECT_EQ(passes[1].keys_left, 2u);
  EXPECT_EQ(passes[2].keys_left, 1u);
}

TEST_F(MenuTest, LeavesNoTraceScreenWindowAndCursorComeBack) {
  // As 80 is not a multiple of 26, neighbouring rows differ as well as neighbouring columns, so a
  // restore that is shifted by a cell or a row cannot go unnoticed.
  for (size_t i = 0; i < ui::console().cells.size(); ++i)
    ui::console().cells[i] = {static_cast<uint8_t>('a' + i % 26), 0x1E};
  ui::window(20, 3, 60, 9);
  ui::gotoxy(5, 4);
  const platform::CellScreen before = ui::console().cells;
  // The ways out of the menu: Enter, Esc, F1, a digit after a move, and Enter after wrapping
  // round. The screen is not set up again between them, so each must restore it in full.
  for (const std::vector<int>& k : {std::vector<int>{keys::kEnter}, {keys::kEsc}, {keys::kF1},
                                    {keys::kDown, 0x0332}, {keys::kUp, keys::kEnter}}) {
    run(k);
    EXPECT_TRUE(ui::console().cells == before);
    EXPECT_EQ(ui::console().win, (ui::Rect{20, 3, 60, 9}));
    EXPECT_EQ(ui::wherex(), 5);
    EXPECT_EQ(ui::wherey(), 4);
  }
}

// With a count of 0 and no list there is nothing for the bar to move over; the arrows must be
// dropped and Esc must still return 27.
TEST_F(MenuTest, WithoutItemsTheArrowsDoNothing) {
  env.keys.push({keys::kUp, keys::kDown, keys::kEsc});
  EXPECT_EQ(ui::MenuItens(kCi, kLi, kCf, kLf, 15, 3, "Vazio", 0, nullptr, nullptr, 0), 27);
}

TEST_F(MenuTest, WithoutTheLinkTheDiscardStepIsEmpty) {
  // Undoes what the fixture installed; the menu must read its keys and move the bar just the same.
  ui::set_menu_discard_hook(nullptr);
  EXPECT_EQ(run({keys::kDown, keys::kEnter}), 1);
}

}  // namespace
