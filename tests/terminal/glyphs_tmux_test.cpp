// What the terminal backend writes, shown by a real terminal: every CP850
// byte of the cell screen (control bytes included) as its glyph in its own
// column, and every attribute as its colours, on a terminal with 16 colours
// and on one with 8 (bright foregrounds as bold).
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/cp850.h"
#include "platform/terminal.h"
#include "support/pty_recorder.h"
#include "tmux_session.h"

namespace {

using platform::Cell;
using platform::CellScreen;
using terminal_test::PaneRow;

// Bytes 0 to 255, 32 to a row, on rows 1 to 8; below them, from row 11,
// one row per background and one cell per foreground.
constexpr int kGlyphRow = 1, kColourRow = 11;

CellScreen test_screen() {
  CellScreen s;
  s.fill(Cell{' ', 0x07});
  for (int b = 0; b < 256; ++b)
    s[static_cast<size_t>((kGlyphRow + b / 32) * platform::kCols + b % 32)] = Cell{static_cast<uint8_t>(b), 0x07};
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg)
      s[static_cast<size_t>((kColourRow + bg) * platform::kCols + fg)] =
          Cell{'X', static_cast<uint8_t>(bg << 4 | fg)};
  return s;
}

// The pane numbers colours the ANSI way (1 red, 4 blue); the attributes
// count them the text-mode way (1 blue, 4 red).
int ansi(int colour) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[colour & 7] + (colour & 8);
}

class GlyphsUnderTmux : public terminal_test::TmuxTest, public testing::WithParamInterface<const char*> {};

TEST_P(GlyphsUnderTmux, EveryByteAndEveryAttributeAsTheTerminalShowsThem) {
  // What the backend writes for the screen, for this terminal type...
  // (Taken up to a marker written after them: all of them, however late
  // the reader runs.)
  testing_support::Pty rec(80, 25);
  ASSERT_TRUE(rec.ok());
  platform::Terminal term;
  platform::Terminal::Options opt;
  opt.in_fd = opt.out_fd = rec.slave();
  opt.term = GetParam();
  std::string error;
  ASSERT_TRUE(term.open(opt, error)) << error;
  term.present(test_screen(), 0, 0);
  const std::string written = rec.take();
  term.close();
  std::ofstream(dir_ + "/screen.bin", std::ios::binary) << written;

  // ...played to a real terminal, byte for byte.
  session_ = std::make_unique<terminal_test::TmuxSession>(dir_, GetParam(), 80, 25,
                                                          "stty raw -echo; cat screen.bin; exec sleep 60");
  std::vector<PaneRow> pane;
  const bool shown = terminal_test::wait_poll(
      [&] {
        pane = session_->capture();
        // Every row the checks read, whole.
        if (pane.size() <= kColourRow + 7) return false;
        for (int r = 0; r < 8; ++r)
          if (pane[static_cast<size_t>(kGlyphRow + r)].size() < 32) return false;
        for (int bg = 0; bg < 8; ++bg) {
          const PaneRow& row = pane[static_cast<size_t>(kColourRow + bg)];
          if (row.size() < 16 || row[15].ch != U'X') return false;
        }
        return true;
      },
      5000);
  ASSERT_TRUE(shown) << session_->capture_text();

  for (int r = 0; r < 8; ++r) {
    std::string bytes;
    for (int b = r * 32; b < r * 32 + 32; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(terminal_test::row_text(pane[static_cast<size_t>(kGlyphRow + r)], 1, 32), cp850::to_utf8(bytes))
        << "bytes 0x" << std::hex << r * 32 << " on";
  }
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      const auto& c = pane[static_cast<size_t>(kColourRow + bg)][static_cast<size_t>(fg)];
      EXPECT_EQ(c.ch, U'X');
      EXPECT_EQ(c.fg, ansi(fg)) << "foreground " << fg << " on " << bg;
      EXPECT_EQ(c.bg, ansi(bg)) << "background of " << fg << " on " << bg;
    }
}

// 16 colours, and 8 where the bright foregrounds are bold.
INSTANTIATE_TEST_SUITE_P(Terms, GlyphsUnderTmux, testing::Values("tmux-256color", "screen"),
                         [](const auto& row) {
                           std::string n = row.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
