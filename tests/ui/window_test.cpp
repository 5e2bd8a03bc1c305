// Framed windows, the shadow that the right edge refuses, the backdrop, the
// message box and the one-level screen save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace {

using testing_support::HeadlessTest;

// These are char because they are joined into std::string for whole-row comparisons. Where plain
// char is signed their values are negative, so any check against a cell's ch casts to uint8_t
// first.
constexpr char kTL = '\xDA', kTR = '\xBF', kBL = '\xC0', kBR = '\xD9', kH = '\xC4', kV = '\xB3';
constexpr uint8_t kShade = 0xB1;

// Reads len cells from a 1-based column, so column 1 is string index 0. Near the right edge substr
// returns fewer characters instead of failing, so a run that leaves the row shows up as a
// mismatch.
std::string text_at(int col, int row, int len) {
  return ui::row_text(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
}

class WindowTest : public HeadlessTest {};

TEST_F(WindowTest, FrameSidesBottomShadowAndClearedInnerArea) {
  // The arguments are left, top, right, bottom, text colour, background and title. Colour 15 on 3
  // packs into attribute 0x3F, background in the high nibble.
  ui::JanelaMenu(10, 5, 30, 10, 15, 3, "Menu");  // W = 20, H = 5
  // The top row holds W + 1 = 21 cells: corner, 8 dashes, 4 title letters, 7 dashes, corner. The
  // title leans right by one because the left run is (20 - 4) / 2 = 8.
  EXPECT_EQ(text_at(10, 5, 21),
            std::string(1, kTL) + std::string(8, kH) + "Menu" + std::string(7, kH) + kTR);
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(ui::cell_at(10, row).ch, static_cast<uint8_t>(kV)) << row;
    EXPECT_EQ(ui::cell_at(30, row).ch, static_cast<uint8_t>(kV)) << row;
  }
  EXPECT_EQ(text_at(10, 10, 21), std::string(1, kBL) + std::string(19, kH) + kBR);
  EXPECT_EQ(ui::cell_at(10, 5).attr, 0x3F);
  EXPECT_EQ(ui::cell_at(30, 10).attr, 0x3F);
  // The row below the frame is in the window but is not written.
  EXPECT_EQ(ui::cell_at(11, 11).attr, 0x07);

  // Shadow: columns 12..32, rows 6..11, black; only its uncovered part shows.
  EXPECT_EQ(ui::cell_at(31, 6).attr, 0x00);
  // The shadow is the frame moved right by 2 and down by 1, so corner (30,10) lands on (32,11).
  // The checks at (33,11) and (31,5) keep the initial 0x07 and pin its right and top limits.
  EXPECT_EQ(ui::cell_at(32, 11).attr, 0x00);
  EXPECT_EQ(ui::cell_at(12, 11).attr, 0x00);
  EXPECT_EQ(ui::cell_at(33, 11).attr, 0x07);
  EXPECT_EQ(ui::cell_at(31, 5).attr, 0x07);

  // Inner area cleared and active, cursor home.
  EXPECT_EQ(ui::console().win, (ui::Rect{11, 6, 29, 9}));
  EXPECT_EQ(text_at(11, 7, 19), std::string(19, ' '));
  EXPECT_EQ(ui::cell_at(11, 7).attr, 0x3F);
  EXPECT_EQ(ui::wherex(), 1);
  EXPECT_EQ(ui::wherey(), 1);
}

// One title row to check. The frame has width + 1 columns because width is a difference, and name
// becomes the test suffix, so it must be unique and alphanumeric.
struct TitleCase {
  const char* name;
  int width;  // W = cf - ci
  const char* title;
  int dashes_before;
};

class TitleCentring : public HeadlessTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleCentring, DashesBeforeTheTitleAreHalfTheRoomLeftTruncated) {
  const TitleCase& c = GetParam();
  ui::JanelaMenu(1, 1, 1 + c.width, 6, 15, 3, c.title);
  const std::string title = c.title;
  // Both corners and the left run are taken out of the width + 1 cells; the rest is dashes. For an
  // empty title at width 20 that is 20 - 1 - 10 = 9.
  const int after = c.width - 1 - c.dashes_before - static_cast<int>(title.size());
  const std::string expected = std::string(1, kTL) + std::string(static_cast<size_t>(c.dashes_before), kH) +
                               title + std::string(static_cast<size_t>(after), kH) + kTR;
  EXPECT_EQ(text_at(1, 1, c.width + 1), expected);
}

// The room halved is width minus title length, corners not deducted: "Abc" gives 17 / 2 = 8 and 18
// characters give 2 / 2 = 1. With 19 characters the title fills the row between the corners and no
// dash is left.
INSTANTIATE_TEST_SUITE_P(
    Window, TitleCentring,
    ::testing::Values(TitleCase{"EvenRoom", 20, "Menu", 8}, TitleCase{"OddRoom", 20, "Abc", 8},
                      TitleCase{"Empty", 20, "", 10}, TitleCase{"OneShortOfWidth", 20, "0123456789012345678", 0},
                      TitleCase{"NearlyFull", 20, "012345678901234567", 1},
                      TitleCase{"OddWidth", 21, "Menu", 8}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, CreateWindowIsAnUntitledWhiteOnCyanFrame) {
  ui::CreateWindow(25, 11, 55, 20);
  EXPECT_EQ(text_at(25, 11, 31), std::string(1, kTL) + std::string(29, kH) + kTR);
  EXPECT_EQ(ui::cell_at(40, 11).attr, 0x3F);
  EXPECT_EQ(ui::console().win, (ui::Rect{26, 12, 54, 19}));
}

// Bottom-right corner of a frame, and whether the shadow it would cast falls off the screen.
struct ShadowCase {
  int cf, lf;
  bool refused;
};

class ShadowAtTheEdge : public HeadlessTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowAtTheEdge, RefusedShadowClearsThePreviousWindowBlack) {
  const ShadowCase& c = GetParam();
  ui::TelaFundo();
  // This small window must be set after the backdrop, so its cells start as 0x3F shade. If the
  // shadow's window is refused, this one stays active and takes the black clear meant for the
  // shadow.
  ui::window(2, 2, 5, 3);  // the window active before
  ui::JanelaMenu(50, 10, c.cf, c.lf, 15, 3, "T");
  const uint8_t prev = ui::cell_at(2, 2).attr;
  if (c.refused) {
    EXPECT_EQ(prev, 0x00);
    EXPECT_EQ(ui::cell_at(5, 3).attr, 0x00);
    EXPECT_EQ(ui::cell_at(6, 3).ch, kShade);  // just outside it: backdrop kept
  } else {
    EXPECT_EQ(ui::cell_at(2, 2).ch, kShade);
    EXPECT_EQ(prev, 0x3F);
    // The far corner of an accepted shadow: (80,21) for the frame ending at (78,20), and (72,25)
    // for the one ending at (70,24).
    EXPECT_EQ(ui::cell_at(c.cf + 2, c.lf + 1).attr, 0x00);
  }
  // The frame itself is drawn either way.
  EXPECT_EQ(ui::cell_at(50, 10).ch, static_cast<uint8_t>(kTL));
  EXPECT_EQ(ui::cell_at(c.cf, c.lf).ch, static_cast<uint8_t>(kBR));
}

// The limits are cf + 2 <= 80 and lf + 1 <= 25. Column 78 just fits and 79 does not; row 24 still
// fits because its shadow ends on row 25.
INSTANTIATE_TEST_SUITE_P(Window, ShadowAtTheEdge,
                         ::testing::Values(ShadowCase{78, 20, false}, ShadowCase{79, 20, true},
                                           ShadowCase{80, 20, true}, ShadowCase{70, 24, false}));

struct LastRowCase {
  const char* name;
  ui::Rect before;  // the window active when the frame is drawn
  int cf;
};

class FrameOnTheLastRow : public HeadlessTest, public ::testing::WithParamInterface<LastRowCase> {};

// A console write into the last cell of the active window normally scrolls it. A scroll would lift
// the bottom border to row 24 and lose the top one, so both borders and the sides on row 24 are
// checked. The frame must also not be clipped by a smaller window active before.
TEST_P(FrameOnTheLastRow, IsWholeAndDoesNotScroll) {
  const LastRowCase& c = GetParam();
  // The frame starts at column 1, so w is cf - 1 and the horizontal runs are w - 1 dashes long.
  const int w = c.cf - 1;
  ui::TelaFundo();
  ui::window(c.before.left, c.before.top, c.before.right, c.before.bottom);
  ui::CreateWindow(1, 1, c.cf, 25);
  EXPECT_EQ(text_at(1, 1, w + 1), std::string(1, kTL) + std::string(static_cast<size_t>(w - 1), kH) + kTR);
  EXPECT_EQ(text_at(1, 25, w + 1), std::string(1, kBL) + std::string(static_cast<size_t>(w - 1), kH) + kBR);
  EXPECT_EQ(ui::cell_at(1, 24).ch, static_cast<uint8_t>(kV));
  EXPECT_EQ(ui::cell_at(c.cf, 24).ch, static_cast<uint8_t>(kV));
  EXPECT_EQ(ui::cell_at(c.cf, 25).attr, 0x3F);
  EXPECT_EQ(ui::console().win, (ui::Rect{2, 2, c.cf - 1, 24}));
}

INSTANTIATE_TEST_SUITE_P(Window, FrameOnTheLastRow,
                         ::testing::Values(LastRowCase{"AfterAnInnerWindow", {30, 10, 50, 12}, 79},
                                           LastRowCase{"FullWidthAfterTheBackdrop", {1, 1, 80, 25}, 80}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, FrameOnTheLastRowHasItsShadowRefused) {
  ui::TelaFundo();
  ui::CreateWindow(1, 1, 79, 25);
  // The backdrop, the window active before, is cleared black instead.
  EXPECT_EQ(ui::cell_at(80, 25), (platform::Cell{' ', 0x00}));
}

TEST_F(WindowTest, BackdropFillsTheScreenWithShadeWhiteOnCyanWithoutScrolling) {
  ui::TelaFundo();
  // The sample includes all four corners. Cell (80,25) matters most, since filling it is what
  // could scroll the screen.
  for (int row : {1, 13, 25})
    for (int col : {1, 40, 80}) {
      EXPECT_EQ(ui::cell_at(col, row).ch, kShade) << col << "," << row;
      EXPECT_EQ(ui::cell_at(col, row).attr, 0x3F) << col << "," << row;
    }
}

TEST_F(WindowTest, LimpaTelaClearsTheWholeScreenWhiteOnBlack) {
  ui::TelaFundo();
  // A small window is active first, so the clear has to widen the window to the full screen before
  // it can reach (1,1) and (80,25).
  ui::window(10, 10, 20, 20);
  ui::LimpaTela();
  EXPECT_EQ(ui::console().win, (ui::Rect{1, 1, 80, 25}));
  EXPECT_EQ(ui::cell_at(1, 1), (platform::Cell{' ', 0x0F}));
  EXPECT_EQ(ui::cell_at(80, 25), (platform::Cell{' ', 0x0F}));
}

TEST_F(WindowTest, ColourPairs) {
  ui::collor_default();
  EXPECT_EQ(ui::console().attr(), 0x1F);
  ui::collor_gray();
  EXPECT_EQ(ui::console().attr(), 0x70);
}

TEST_F(WindowTest, MsgBoxShowsItsTextAndButtonAndLeavesTheKeyWaiting) {
  // The key is queued before the call because MsgBox blocks until one is available. It only waits
  // and does not consume it, so the caller still reads 'x' afterwards.
  env.keys.push('x');
  ui::MsgBox("Aviso");
  // Inner window from column 26, row 12.
  EXPECT_EQ(text_at(32, 14, 5), "Aviso");
  EXPECT_EQ(text_at(39, 18, 6), "  Ok  ");
  EXPECT_EQ(ui::cell_at(39, 18).attr, 0x70);
  EXPECT_EQ(env.keys.pending(), 1u);
  EXPECT_EQ(ui::getch(), 'x');
}

TEST_F(WindowTest, MsgBoxWaitsForTheKeyAndShowsTheScreenFirst) {
  env.keys.push('y', 5000);
  ui::MsgBox("Espera");
  // The key was queued with 5000, so the clock must have reached that point before MsgBox
  // returned. The presents count shows the display was updated at least once by then.
  EXPECT_GE(env.clock.now_ms(), 5000u);
  EXPECT_GE(env.display.presents, 1);
  EXPECT_EQ(env.keys.pending(), 1u);
}

// A text wider than the classic box: the box grows to it, a path wraps
// after a "/", and the button keeps a line of its own below the text.
TEST_F(WindowTest, MsgBoxIsSizedToItsTextAndKeepsOkOnItsOwnLine) {
  // One message and the lines expected in the box, without the spaces or line breaks at which it
  // was split.
  struct Case {
    const char* name;
    std::string msg;
    std::vector<std::string> lines;
  };
  const std::string id = "usb-Serial_Adapter_0123456789ABCDEF0123456789-if00-port0";
  // Lines hold at most 68 characters. The path case is 23 + 56 = 79, so it breaks after the last
  // slash; the word case is 60 + 1 + 20 = 81, so it breaks at the space, which is dropped. A
  // single word of 100 is cut into 68 and 32. Indentation after a caller's line break is dropped
  // too.
  const Case table[] = {
      {"by-id path", "COM1 /dev/serial/by-id/" + id + "\r\nn\xC6o existe",  // "não"
       {"COM1 /dev/serial/by-id/", id, "n\xC6o existe"}},
      {"indented by the caller", "N\xC6o foi poss\xA1vel gravar\r\n      leiturax.txt:\r\n      Permission denied",
       {"N\xC6o foi poss\xA1vel gravar", "leiturax.txt:", "Permission denied"}},
      {"many lines", "a\r\nb\r\nc\r\nd\r\ne", {"a", "b", "c", "d", "e"}},
      {"words", std::string(60, 'a') + " " + std::string(20, 'b'), {std::string(60, 'a'), std::string(20, 'b')}},
      {"one long word", std::string(100, 'x'), {std::string(68, 'x'), std::string(32, 'x')}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // Each case starts from a blank screen, otherwise the corner search could find the previous,
    // larger box.
    ui::LimpaTela();
    env.keys.push('x');
    ui::MsgBox(c.msg.c_str());
    // Takes the key that MsgBox left waiting, so that the next case starts with an empty queue.
    ui::getch();
    // The frame: its top-left corner is the first on the screen.
    int top = 0, left = 0;
    // The break leaves only the column loop; the test of top ends the row loop.
    for (int row = 1; row <= 25 && !top; ++row)
      for (int col = 1; col <= 80; ++col)
        if (ui::cell_at(col, row).ch == static_cast<uint8_t>(kTL)) {
          top = row;
          left = col;
          break;
        }
    ASSERT_GT(top, 0);
    int right = left + 1, bottom = top + 1;
    while (right < 80 && ui::cell_at(right, top).ch != static_cast<uint8_t>(kTR)) ++right;
    while (bottom < 25 && ui::cell_at(left, bottom).ch != static_cast<uint8_t>(kBL)) ++bottom;
    ASSERT_EQ(ui::cell_at(right, top).ch, static_cast<uint8_t>(kTR));
    ASSERT_EQ(ui::cell_at(right, bottom).ch, static_cast<uint8_t>(kBR));
    // The shadow reaches right + 2 and bottom + 1, so 78 and 24 are the largest corners that keep
    // it from being refused.
    EXPECT_LE(right, 78) << "the shadow stays on the screen";
    EXPECT_LE(bottom, 24);
    // Every line at the text column, inside the frame.
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // Text starts 7 columns and 3 rows from the frame's corner. A 68-character line therefore
      // ends at left + 74, which must stay left of the right border.
      const int row = top + 3 + static_cast<int>(i);
      EXPECT_EQ(text_at(left + 7, row, static_cast<int>(c.lines[i].size())), c.lines[i]) << "line " << i;
      EXPECT_LT(left + 7 + static_cast<int>(c.lines[i].size()) - 1, right) << "line " << i;
    }
    // The button: below the text, alone on its row, inside the frame.
    int ok_row = 0;
    for (int row = top + 1; row < bottom; ++row)
      if (text_at(left + 1, row, right - left - 1).find("  Ok  ") != std::string::npos) ok_row = row;
    // Five lines occupy top + 3 to top + 7, so the button must be at top + 8 or lower. Stopping
    // here when no button was found also protects the replace below, which would throw on npos.
    ASSERT_GT(ok_row, top + 3 + static_cast<int>(c.lines.size()) - 1);
    std::string ok_line = text_at(left + 1, ok_row, right - left - 1);
    ok_line.replace(ok_line.find("  Ok  "), 6, "");
    EXPECT_EQ(ok_line.find_first_not_of(' '), std::string::npos) << "only the button on its row";
  }
}

TEST_F(WindowTest, MsgBoxWithNoKeyComingDoesNotReturn) {
  // With no key queued the wait ends in this exception, so the test can show that MsgBox does not
  // return by itself without hanging the run.
  EXPECT_THROW(ui::MsgBox("Nada"), platform::KeysExhausted);
}

class ScreenSave : public HeadlessTest {
 protected:
  // A recognisable screen: a letter per cell, a window and a cursor.
  void paint(char letter, ui::Rect win, int x, int y) {
    ui::window(1, 1, 80, 25);
    // Writing the cells directly fills the whole screen without moving the cursor or scrolling.
    for (auto& c : ui::console().cells) c = {static_cast<uint8_t>(letter), 0x1E};
    ui::window(win.left, win.top, win.right, win.bottom);
    // The cursor is set last and is relative to the window just made: (7,3) in a window starting
    // at (5,6) is screen cell (11,8).
    ui::gotoxy(x, y);
  }
};

TEST_F(ScreenSave, RestoreBringsBackCellsWindowAndCursor) {
  paint('a', {5, 6, 40, 20}, 7, 3);
  ui::savescr();
  EXPECT_EQ(ui::lastwindow, (ui::Rect{5, 6, 40, 20}));
  // Changes the cells, the window and the cursor, so that each one has something to be restored
  // from.
  ui::TelaFundo();
  ui::CreateWindow(10, 10, 30, 15);
  ui::rstscr();
  EXPECT_EQ(ui::console().cells[0].ch, 'a');
  EXPECT_EQ(ui::console().cells[1999].ch, 'a');
  EXPECT_EQ(ui::console().win, (ui::Rect{5, 6, 40, 20}));
  EXPECT_EQ(ui::lastwindow, (ui::Rect{5, 6, 40, 20}));
  EXPECT_EQ(ui::wherex(), 7);
  EXPECT_EQ(ui::wherey(), 3);
}

TEST_F(ScreenSave, SavingTwiceAndRestoringOnceRestoresTheSecondSave) {
  paint('a', {1, 1, 80, 25}, 2, 2);
  ui::savescr();
  paint('b', {3, 3, 9, 9}, 4, 5);
  // There is one save slot, so this replaces the 'a' screen together with its window and cursor.
  ui::savescr();
  paint('c', {1, 1, 80, 25}, 1, 1);
  ui::rstscr();
  EXPECT_EQ(ui::console().cells[500].ch, 'b');
  EXPECT_EQ(ui::console().win, (ui::Rect{3, 3, 9, 9}));
  EXPECT_EQ(ui::wherex(), 4);
  EXPECT_EQ(ui::wherey(), 5);
  // A restore can be repeated.
  paint('d', {1, 1, 80, 25}, 1, 1);
  // Restoring does not empty the slot, so the 'b' screen comes back a second time over 'd'.
  ui::rstscr();
  EXPECT_EQ(ui::console().cells[500].ch, 'b');
}

TEST_F(ScreenSave, ColoursAreNotPartOfTheSave) {
  ui::textcolor(14);
  ui::textbackground(1);
  ui::savescr();
  ui::collor_gray();
  ui::rstscr();
  // The save was made under yellow on blue, yet the gray pair chosen afterwards stays current.
  // Code that restores a screen must set its own colours again.
  EXPECT_EQ(ui::console().attr(), 0x70);
}

}  // namespace
