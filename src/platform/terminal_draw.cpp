// The cell screen on the terminal: glyphs, colour pairs, only what changed.
#include <sys/ioctl.h>

#include <cstdio>

#include "platform/cp850.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/terminal_curses.h"

namespace platform {

namespace {

// The text-mode colour order (black, blue, green, cyan, red, magenta, brown,
// light grey) in curses' numbering.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short fg16(int fg) { return static_cast<short>(kCursesColour[fg & 7] + (fg & 8)); }

// 8-colour terminals have 64 pairs, pair 0 fixed: light grey on black, the
// commonest cell, takes pair 0 and black on black takes its number.
short pair8(int fg, int bg) {
  const int idx = (bg & 7) * 8 + (fg & 7);
  return static_cast<short>(idx == 7 ? 0 : idx == 0 ? 7 : idx);
}

}  // namespace

std::string Terminal::small_notice(int cols, int rows) {
  char size[64];
  std::snprintf(size, sizeof size, "Terminal pequeno demais: %d x %d.\n", cols, rows);
  return std::string(size) +
         "O console precisa de 80 x 25 (colunas x linhas).\n"
         "Aumente a janela para continuar: arraste a borda, use o\n"
         "menu do terminal, ou abra um com: xterm -geometry 80x25\n"
         "Esc, q ou Ctrl+C: sai do programa.";
}

bool Terminal::leaves_small_notice(int key_word) {
  const int ch = key_word & 0xFF;
  return ch == 0x1B || ch == 'q' || ch == 'Q' || ch == 0x03;  // Escape, q, Ctrl+C
}

std::string Terminal::grow_request(int cols, int rows) {
  if (cols >= kCols && rows >= kRows) return {};
  // xterm's window operation 8: resize the text area to rows x cols.
  char seq[32];
  std::snprintf(seq, sizeof seq, "\033[8;%d;%dt", rows > kRows ? rows : kRows, cols > kCols ? cols : kCols);
  return seq;
}

void Terminal::setup_colours() {
  colour16_ = colour8_ = false;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 8 * 16) {
    colour16_ = true;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg), fg16(fg), kCursesColour[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colour8_ = true;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (pair8(fg, bg) != 0) init_pair(pair8(fg, bg), kCursesColour[fg], kCursesColour[bg]);
  }
}

void Terminal::draw_cell(int index) {
  const Cell c = cells_[static_cast<size_t>(index)];
  const int fg = c.attr & 0x0F;
  const int bg = (c.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (colour16_) {
    pair = static_cast<short>(1 + bg * 16 + fg);
  } else if (colour8_) {
    pair = pair8(fg, bg);
    if (fg & 8) attrs |= A_BOLD;
  } else {
    // No colours: keep at least the bar and the fields apart from the text.
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  }
  // Every byte is drawn as its glyph: a control byte that came from the
  // printer or a file must never reach the terminal as a control.
  const wchar_t text[2] = {static_cast<wchar_t>(cp850::kUnicode[c.ch]), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, top_ + index / kCols, left_ + index % kCols, &cc);
}

void Terminal::place_caret() {
  int visible = 0;
  if (caret_col_ >= 0 && caret_col_ < kCols && caret_row_ >= 0 && caret_row_ < kRows) {
    wmove(stdscr, top_ + caret_row_, left_ + caret_col_);
    visible = 1;
  }
  if (visible != caret_visible_) {
    curs_set(visible);
    caret_visible_ = visible;
  }
}

void Terminal::draw(bool everything) {
  set_term(screen_);
  if (too_small_) {
    show_small_notice();
    return;
  }
  for (int i = 0; i < kCols * kRows; ++i)
    if (everything || !shown_valid_ || shown_[static_cast<size_t>(i)] != cells_[static_cast<size_t>(i)])
      draw_cell(i);
  shown_ = cells_;
  shown_valid_ = true;
  place_caret();
  wnoutrefresh(stdscr);
  doupdate();
}

void Terminal::show_small_notice() {
  set_term(screen_);
  werase(stdscr);
  const std::string text = small_notice(cols_, rows_);
  int row = 0;
  for (size_t start = 0; start <= text.size() && row < rows_; ++row) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    mvwaddnstr(stdscr, row, 0, text.c_str() + start, static_cast<int>(end - start));
    start = end + 1;
  }
  curs_set(0);
  caret_visible_ = 0;
  shown_valid_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

bool Terminal::check_size() {
  struct winsize ws {};
  if (ioctl(opt_.out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  if (ws.ws_col == cols_ && ws.ws_row == rows_) return false;
  set_term(screen_);
  resize_term(ws.ws_row, ws.ws_col);
  cols_ = ws.ws_col;
  rows_ = ws.ws_row;
  return true;
}

void Terminal::centre() {
  left_ = cols_ > kCols ? (cols_ - kCols) / 2 : 0;
  top_ = rows_ > kRows ? (rows_ - kRows) / 2 : 0;
}

void Terminal::on_resize() {
  set_term(screen_);
  too_small_ = cols_ < kCols || rows_ < kRows;
  centre();
  // Whatever the terminal kept (or reflowed) is not trusted: all of it is
  // drawn again.
  clearok(curscr, TRUE);
  if (too_small_) {
    show_small_notice();
    return;
  }
  werase(stdscr);
  shown_valid_ = false;
  if (have_cells_) {
    draw(true);
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void Terminal::present(const CellScreen& cells, int col, int row) {
  cells_ = cells;
  caret_col_ = col;
  caret_row_ = row;
  have_cells_ = true;
  if (!screen_ || suspended_) return;
  // The size is asked only after SIGWINCH: the console shows the screen
  // several times a second while it takes a reading, and each ioctl there
  // would be wasted.  (The key waits handle the signal too; whichever comes
  // first takes it.)
  if (resize_signalled()) handle_signals();
  // Too small: the program waits here, keys ignored, until the user makes
  // room (or a signal ends it).
  while (too_small_) wait_input(-1, false);
  draw(false);
}

}  // namespace platform
