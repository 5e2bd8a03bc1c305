// The console rules every screen relies on: wrap, scroll, the four control
// codes, window refusal and the background's three bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/console.h"

namespace {

using testing_support::HeadlessTest;

// The column and row count from 1 on the whole screen, whatever window is set, so column 10 is
// index 9 of the row. A row off the screen reads as an empty string, and substr then throws for a
// column beyond 1.
std::string text_at(int col, int row, int len) {
  return ui::row_text(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
}

class ConsoleTest : public HeadlessTest {};

TEST_F(ConsoleTest, WritingPastTheRightEdgeWrapsToColumnOneOfTheNextRow) {
  ui::window(10, 5, 14, 7);
  // The window is five columns wide, so "abcde" fills screen row 5 and "fg" lands on row 6. The
  // cursor is told in window coordinates: after "fg" it stands at screen column 12, which is
  // column 3 of the window.
  ui::cputs("abcdefg");
  EXPECT_EQ(text_at(10, 5, 6), "abcde ");
  EXPECT_EQ(text_at(10, 6, 3), "fg ");
  EXPECT_EQ(text_at(9, 6, 1), " ");  // nothing outside the window
  EXPECT_EQ(ui::wherex(), 3);
  EXPECT_EQ(ui::wherey(), 2);
}

// A long name goes on to the next line after an underscore or a blank, never
// in the middle of a word; a word longer than a line is still cut.
TEST_F(ConsoleTest, WrappedTextBreaksAfterABlankOrAnUnderscore) {
  struct Case {
    const char* text;
    int start_col;  // the cursor's column when the text begins
    std::vector<std::string> rows;  // the window's rows after it
  };
  // "RETORNO_FORMA_" is exactly 14 characters, so the break falls right at the edge. "AB CD EF"
  // starts at column 10 with five columns left: "AB CD" fills them, and the blank before "EF" is
  // not carried to the next row.
  const Case cases[] = {
      {"RETORNO_FORMA_DE_PAGAMENTO", 1, {"RETORNO_FORMA_", "DE_PAGAMENTO"}},
      {"RETORNO_CF_ABERTO", 1, {"RETORNO_CF_", "ABERTO"}},
      {"SHORT_NAME", 1, {"SHORT_NAME"}},
      {"AB CD EF", 10, {"         AB CD", "EF"}},
      {"ABCDEFGHIJKLMNOPQ", 1, {"ABCDEFGHIJKLMN", "OPQ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one screen, so it is wiped whole before the small window is set; otherwise a
    // longer earlier case would leave letters in the rows read here.
    ui::window(1, 1, 80, 25);
    ui::clrscr();
    ui::window(5, 3, 18, 8);  // 14 columns
    ui::gotoxy(c.start_col, 1);
    ui::cputs_wrapped(c.text);
    for (size_t r = 0; r < c.rows.size(); ++r) {
      std::string row = text_at(5, 3 + static_cast<int>(r), 14);
      // Trailing blanks are cut so that the table can hold bare text. On a blank row
      // find_last_not_of gives npos, and npos + 1 is 0, which erases the whole row.
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, c.rows[r]) << "row " << r;
    }
  }
}

TEST_F(ConsoleTest, WritingTheLastCellScrollsOnlyTheWindowWithABlankRowInTheCurrentColours) {
  ui::cputs("outside");  // row 1, above the window
  ui::window(10, 5, 14, 6);
  ui::textcolor(14);
  ui::textbackground(1);
  // Ten characters fill the window's two rows of five. The scroll comes with the tenth character,
  // without waiting for an eleventh: the B row moves up to row 5 and the cursor waits at the start
  // of the new blank row.
  ui::cputs("AAAAABBBBB");
  EXPECT_EQ(text_at(10, 5, 5), "BBBBB");
  EXPECT_EQ(text_at(10, 6, 5), "     ");
  // The attribute holds the background in the high four bits and the foreground in the low four: 1
  // and 14 give 0x1E.
  EXPECT_EQ(ui::cell_at(12, 6).attr, 0x1E);
  EXPECT_EQ(text_at(1, 1, 7), "outside");
  EXPECT_EQ(ui::cell_at(10, 7).attr, 0x07);  // below the window: untouched
  EXPECT_EQ(ui::wherex(), 1);
  EXPECT_EQ(ui::wherey(), 2);
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrollsAndKeepsTheColumn) {
  ui::window(1, 1, 10, 2);
  // A line feed changes only the row. "cd" therefore starts at column 3, and the second line feed,
  // met on the last row, moves it up to row 1 while the cursor stays at column 5 for "ef".
  ui::cputs("ab\ncd\nef");
  EXPECT_EQ(text_at(1, 1, 6), "  cd  ");
  EXPECT_EQ(text_at(1, 2, 8), "    ef  ");
  EXPECT_EQ(ui::wherey(), 2);
  EXPECT_EQ(ui::wherex(), 7);
}

struct ControlCase {
  const char* name;
  const char* text;
  const char* row1;  // first 6 columns of row 1
  const char* row2;  // first 6 columns of row 2
  // Where the cursor must end; the window starts at 1,1, so window and screen coordinates agree
  // here.
  int x, y;
};

class ControlCodes : public HeadlessTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodes, MoveTheCursorAndDrawNothing) {
  const ControlCase& c = GetParam();
  ui::window(1, 1, 20, 5);
  ui::cputs(c.text);
  EXPECT_EQ(text_at(1, 1, 6), c.row1);
  EXPECT_EQ(text_at(1, 2, 6), c.row2);
  EXPECT_EQ(ui::wherex(), c.x);
  EXPECT_EQ(ui::wherey(), c.y);
}

// A backspace moves the cursor and leaves the cell as it was. In "abc\b\bX" the cursor goes from
// column 4 to 2, X replaces the b, and the c remains. At column 1 further backspaces are lost,
// neither counted nor taken to the row above.
INSTANTIATE_TEST_SUITE_P(
    Console, ControlCodes,
    ::testing::Values(ControlCase{"LfKeepsColumn", "ab\ncd", "ab    ", "  cd  ", 5, 2},
                      ControlCase{"CrToColumnOne", "abc\rX", "Xbc   ", "      ", 2, 1},
                      ControlCase{"CrLfNewLine", "ab\r\ncd", "ab    ", "cd    ", 3, 2},
                      ControlCase{"BsMovesLeftErasesNothing", "abc\b\bX", "aXc   ", "      ", 3, 1},
                      ControlCase{"BsStopsAtColumnOne", "a\b\b\bX", "X     ", "      ", 2, 1},
                      ControlCase{"BsDoesNotGoUpALine", "ab\r\n\bX", "ab    ", "X     ", 2, 2},
                      ControlCase{"BelDrawsNothing", "a\ab", "ab    ", "      ", 3, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ConsoleTest, BellSoundsTheSpeaker) {
  ui::putch('\a');
  EXPECT_EQ(env.display.beeps, 1);
}

TEST_F(ConsoleTest, OtherControlBytesAreDrawnAsGlyphs) {
  ui::putch(0x1B);
  ui::putch(0x00);
  EXPECT_EQ(ui::cell_at(1, 1).ch, 0x1B);
  EXPECT_EQ(ui::cell_at(2, 1).ch, 0x00);
  // A zero byte takes a cell like any other glyph, so two bytes leave the cursor at column 3.
  EXPECT_EQ(ui::wherex(), 3);
}

struct Rectangle {
  int left, top, right, bottom;
};

class RefusedWindow : public HeadlessTest, public ::testing::WithParamInterface<Rectangle> {};

TEST_P(RefusedWindow, LeavesWindowAndCursorAsTheyWere) {
  ui::window(5, 5, 20, 10);
  ui::gotoxy(3, 4);
  const Rectangle& r = GetParam();
  ui::window(r.left, r.top, r.right, r.bottom);
  // The extra parentheses keep the macro from splitting the braced rectangle at its commas.
  EXPECT_EQ(ui::console().win, (ui::Rect{5, 5, 20, 10}));
  EXPECT_EQ(ui::wherex(), 3);
  EXPECT_EQ(ui::wherey(), 4);
  // And the clearing that follows falls on the old window.
  ui::textbackground(0);
  // Black on black gives attribute 0x00, which stands apart from the 0x07 of untouched cells even
  // though every cell is blank.
  ui::textcolor(0);
  ui::clrscr();
  EXPECT_EQ(ui::cell_at(5, 5).attr, 0x00);
  EXPECT_EQ(ui::cell_at(20, 10).attr, 0x00);
  EXPECT_EQ(ui::cell_at(21, 10).attr, 0x07);
}

// Each rectangle breaks one rule: right edge past 80, bottom past 25, left at 0, top at 0, right
// before left, bottom before top. It is refused whole, not clipped to the screen.
INSTANTIATE_TEST_SUITE_P(Console, RefusedWindow,
                         ::testing::Values(Rectangle{62, 6, 81, 11},  // a shadow at the right edge
                                           Rectangle{10, 20, 30, 26}, Rectangle{0, 1, 10, 10},
                                           Rectangle{1, 0, 10, 10}, Rectangle{10, 1, 9, 5},
                                           Rectangle{1, 10, 5, 9}));

TEST_F(ConsoleTest, AcceptedWindowPutsTheCursorAtItsTopLeft) {
  ui::gotoxy(7, 7);
  ui::window(1, 1, 80, 25);
  EXPECT_EQ(ui::wherex(), 1);
  EXPECT_EQ(ui::wherey(), 1);
  // A window of a single cell is valid: left may equal right and top may equal bottom, even in the
  // last corner of the screen.
  ui::window(80, 25, 80, 25);
  EXPECT_EQ(ui::console().win, (ui::Rect{80, 25, 80, 25}));
}

TEST_F(ConsoleTest, GotoxyOutsideTheWindowIsRefused) {
  ui::window(10, 10, 19, 14);
  ui::gotoxy(4, 2);
  // The window is 10 columns by 5 rows, and each point is one step past one of its four sides. The
  // first element is spelled as a pair to give the list its type.
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {11, 1}, {1, 6}}) {
    ui::gotoxy(x, y);
    EXPECT_EQ(ui::wherex(), 4) << x << "," << y;
    EXPECT_EQ(ui::wherey(), 2) << x << "," << y;
  }
  ui::gotoxy(10, 4);  // the last column: still inside
  ui::putch('Z');
  // Window column 10 and row 4 are screen column 10 + 10 - 1 = 19 and row 10 + 4 - 1 = 13.
  EXPECT_EQ(ui::cell_at(19, 13).ch, 'Z');
}

struct BackgroundCase {
  int given;
  int shown;
};

class Background : public HeadlessTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(Background, OnlyTheLowThreeBitsCount) {
  ui::textcolor(0);
  ui::textbackground(GetParam().given);
  ui::putch('x');
  // The shift keeps the attribute's top bit, so a background of 8 that was not reduced would read
  // as 8 here instead of 0. Likewise 13 must come out as 5.
  EXPECT_EQ(ui::cell_at(1, 1).attr >> 4, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Console, Background,
                         ::testing::Values(BackgroundCase{15, 7}, BackgroundCase{8, 0},
                                           BackgroundCase{9, 1}, BackgroundCase{3, 3},
                                           BackgroundCase{7, 7}, BackgroundCase{13, 5}));

TEST_F(ConsoleTest, BrightForegroundsAreKept) {
  ui::textcolor(14);
  ui::putch('x');
  // Unlike the background, the foreground keeps its fourth bit: 14 stays 14 and does not become 6.
  EXPECT_EQ(ui::cell_at(1, 1).attr & 0x0F, 14);
}

TEST_F(ConsoleTest, ClrscrFillsOnlyTheWindowAndHomesTheCursor) {
  ui::window(3, 3, 6, 4);
  ui::textcolor(15);
  ui::textbackground(3);
  // The cursor is moved away from the corner first, so that finding it at 1,1 afterwards is the
  // work of clrscr.
  ui::gotoxy(2, 2);
  ui::clrscr();
  EXPECT_EQ(ui::cell_at(3, 3).attr, 0x3F);
  EXPECT_EQ(ui::cell_at(6, 4).attr, 0x3F);
  EXPECT_EQ(ui::cell_at(7, 4).attr, 0x07);
  EXPECT_EQ(ui::cell_at(3, 5).attr, 0x07);
  EXPECT_EQ(ui::wherex(), 1);
  EXPECT_EQ(ui::wherey(), 1);
}

TEST_F(ConsoleTest, ClreolClearsFromTheCursorToTheWindowEdge) {
  // The second row matters: eight letters fill the first one and wrap the cursor, and in a window
  // of one row that would scroll them away.
  ui::window(1, 1, 8, 2);
  ui::cputs("abcdefgh");
  ui::gotoxy(4, 1);
  ui::clreol();
  EXPECT_EQ(text_at(1, 1, 9), "abc      ");
}

TEST_F(ConsoleTest, ExtendedKeyReadsAsZeroThenScanCode) {
  env.keys.push(keys::kDel);
  env.keys.push('q');
  EXPECT_TRUE(ui::kbhit());
  EXPECT_EQ(ui::getch(), 0);
  EXPECT_TRUE(ui::kbhit());  // the scan code is still to come
  EXPECT_EQ(ui::getch(), 0x53);
  EXPECT_EQ(ui::getch(), 'q');
  EXPECT_FALSE(ui::kbhit());
}

TEST_F(ConsoleTest, InspectionOffTheScreenReadsNothing) {
  EXPECT_EQ(ui::row_text(0), "");
  EXPECT_EQ(ui::row_text(26), "");
  EXPECT_EQ(ui::cell_at(0, 1), platform::Cell{});
  EXPECT_EQ(ui::cell_at(81, 25), platform::Cell{});
}

}  // namespace

// The console shows the screen many times a second while a reading comes
// in; a flush must reach the display only when the user would see a
// difference, and always then.
struct FlushCase {
  const char* name;
  void (*change)();
  // Whether the flush after the change must reach the display.
  bool shown;
};

class FlushShowsOnlyChanges : public HeadlessTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushShowsOnlyChanges, AfterTheScreenWasShown) {
  ui::window(5, 5, 40, 10);
  ui::cputs("texto");
  // This flush shows the window and text set up above, so the count taken next leaves only the
  // change under test to be measured.
  ui::flush();
  const int before = env.display.presents;
  GetParam().change();
  ui::flush();
  EXPECT_EQ(env.display.presents - before, GetParam().shown ? 1 : 0);
  ui::flush();  // a second flush has nothing new
  EXPECT_EQ(env.display.presents - before, GetParam().shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Console, FlushShowsOnlyChanges,
    ::testing::Values(
        FlushCase{"Nothing", [] {}, false},
        FlushCase{"ColourChosenButNothingWritten", [] { ui::textcolor(14); }, false},
        FlushCase{"ReadingTheScreen", [] { (void)ui::row_text(5); (void)ui::cell_at(5, 5); }, false},
        FlushCase{"OneCharacter", [] { ui::putch('x'); }, true},
        FlushCase{"CaretMoved", [] { ui::gotoxy(2, 3); }, true},
        FlushCase{"Clrscr", [] { ui::clrscr(); }, true},
        FlushCase{"Clreol", [] { ui::clreol(); }, true},
        FlushCase{"ScreenReset", [] { ui::reset_console(); }, true},
        FlushCase{"CellsWrittenDirectlyAndSaid",
                  [] {
                    // This write goes straight into the cell array and through no drawing
                    // function, so mark_changed has to announce it.
                    ui::console().cells[0] = {'#', 0x1E};
                    ui::mark_changed();
                  },
                  true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ConsoleTest, RefreshIsDueOnlyOnceItsTimeHasPassedSinceTheScreenWasShown) {
  ui::putch('a');
  ui::flush();
  EXPECT_EQ(ui::ms_until_refresh(), -1);  // nothing new
  ui::putch('b');
  env.clock.sleep_ms(30);
  // The wait is counted from the last flush, so 30 ms later that much less remains.
  EXPECT_EQ(ui::ms_until_refresh(), static_cast<int>(ui::kRefreshMs) - 30);
  bool due = false;
  // The answer is asked for many times because a true is required only somewhere among 128 calls,
  // not at the first one.
  for (int i = 0; i < 128; ++i) due = due || ui::refresh_due();
  EXPECT_FALSE(due);
  env.clock.sleep_ms(ui::kRefreshMs);
  // Once the time has passed the wait stays at 0 and does not go below it; -1 is kept for a screen
  // with nothing new.
  EXPECT_EQ(ui::ms_until_refresh(), 0);
  for (int i = 0; i < 128; ++i) due = due || ui::refresh_due();
  EXPECT_TRUE(due);
}
