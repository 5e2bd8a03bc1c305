#include "ui/console.h"

#include <cstdio>
#include <vector>

#include "ui/ui_state.h"

namespace ui {

namespace {

// Names for the fields of the layer's one state, bound before main (the
// rule is in ui_state.h).
Console& g_console = ui_state().console;

// Changes made to the cells (and to the caret, which is shown too) against
// the count that was last given to the display.
uint64_t& g_changes = ui_state().presented.changes;
uint64_t& g_shown_changes = ui_state().presented.shown_changes;
int& g_shown_col = ui_state().presented.col;
int& g_shown_row = ui_state().presented.row;
const platform::Display*& g_shown_on = ui_state().presented.on;
uint64_t& g_shown_at_ms = ui_state().presented.at_ms;

// For writing: every cell handed out counts as a change.
platform::Cell& cell(int col, int row) {
  // Counted when the cell is handed out, so rewriting the same character still makes the next
  // flush present. Row-major index: column 3 of row 2 is 80 + 2 = 82.
  ++g_changes;
  return g_console.cells[static_cast<size_t>((row - 1) * platform::kCols + (col - 1))];
}

const platform::Cell& cell_read(int col, int row) {
  return g_console.cells[static_cast<size_t>((row - 1) * platform::kCols + (col - 1))];
}

void scroll_window_up() {
  Console& c = g_console;
  // Top to bottom, so each row is copied before it is overwritten. A one-row window skips this
  // loop and is just blanked.
  for (int row = c.win.top; row < c.win.bottom; ++row)
    for (int col = c.win.left; col <= c.win.right; ++col) cell(col, row) = cell(col, row + 1);
  for (int col = c.win.left; col <= c.win.right; ++col) cell(col, c.win.bottom) = {' ', c.attr()};
}

int win_width() { return g_console.win.right - g_console.win.left + 1; }
int win_height() { return g_console.win.bottom - g_console.win.top + 1; }

// The column is kept: LF alone goes straight down, which is why the texts end their lines with CR
// and LF.
void line_down() {
  Console& c = g_console;
  if (c.y < win_height()) {
    ++c.y;
  } else {
    scroll_window_up();
  }
}

}  // namespace

Console& console() { return g_console; }

void reset_console() {
  ++g_changes;
  g_console = Console{};
  for (auto& cl : g_console.cells) cl = {' ', 0x07};
}

void window(int left, int top, int right, int bottom) {
  // A rectangle that does not fit is refused and the old window stays: the
  // shadow of a window at the screen's right edge relies on that.
  if (left < 1 || top < 1 || right > platform::kCols || bottom > platform::kRows || right < left ||
      bottom < top)
    return;
  g_console.win = {left, top, right, bottom};
  g_console.x = 1;
  g_console.y = 1;
}

void gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > win_width() || y > win_height()) return;
  g_console.x = x;
  g_console.y = y;
}

int wherex() { return g_console.x; }
int wherey() { return g_console.y; }

void textcolor(int c) { g_console.fg = static_cast<uint8_t>(c & 0x0F); }
// Three bits only, so a bright colour falls back to its dark one: LIGHTRED (12) becomes RED (4).
void textbackground(int c) { g_console.bg = static_cast<uint8_t>(c & 0x07); }

void clrscr() {
  Console& c = g_console;
  for (int row = c.win.top; row <= c.win.bottom; ++row)
    for (int col = c.win.left; col <= c.win.right; ++col) cell(col, row) = {' ', c.attr()};
  c.x = 1;
  c.y = 1;
}

void clreol() {
  Console& c = g_console;
  for (int col = c.win.left + c.x - 1; col <= c.win.right; ++col)
    cell(col, c.win.top + c.y - 1) = {' ', c.attr()};
}

void putch(int ch) {
  Console& c = g_console;
  switch (ch & 0xFF) {
    case '\n':
      line_down();
      return;
    case '\r':
      c.x = 1;
      return;
    case '\b':
      // Moves without erasing and stops at column 1; it does not climb to the row above.
      if (c.x > 1) --c.x;
      return;
    case '\a':
      beep();
      return;
    default:
      break;
  }
  cell(c.win.left + c.x - 1, c.win.top + c.y - 1) = {static_cast<uint8_t>(ch), c.attr()};
  // The wrap comes at once, not with the next character: filling the last column of the bottom row
  // scrolls the window, and a CR LF sent after a full row leaves an empty one.
  if (++c.x > win_width()) {
    c.x = 1;
    line_down();
  }
}

void putglyph(int ch) {
  Console& c = g_console;
  cell(c.win.left + c.x - 1, c.win.top + c.y - 1) = {static_cast<uint8_t>(ch), c.attr()};
  if (++c.x > win_width()) {
    c.x = 1;
    line_down();
  }
}

void cputs(const char* s) {
  while (*s) putch(static_cast<unsigned char>(*s++));
}

void cputs(const std::string& s) {
  for (unsigned char ch : s) putch(ch);
}

void cputs_wrapped(const std::string& s) {
  const Console& c = console();
  const int width = c.win.right - c.win.left + 1;
  // Pieces end after a blank or an underscore (the return codes' names are
  // words joined by underscores); a piece that does not fit on what is left
  // of the line starts the next one, unless it is longer than a whole line.
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find_first_of(" _", start);
    end = end == std::string::npos ? s.size() : end + 1;
    const std::string piece = s.substr(start, end - start);
    size_t shown = piece.size();
    if (shown > 0 && piece.back() == ' ') --shown;  // a blank may hang past the edge
    const int room = width - wherex() + 1;
    if (wherex() > 1 && static_cast<int>(shown) > room && static_cast<int>(shown) <= width) {
      putch('\r');
      putch('\n');
    }
    if (piece.back() == ' ' && wherex() + static_cast<int>(shown) > width) {
      cputs(piece.substr(0, shown));  // the line ends here: the blank is not carried over
    } else {
      cputs(piece);
    }
    start = end;
  }
}

int vcprintf(const char* fmt, va_list ap) {
  va_list copy;
  // The first vsnprintf uses up its va_list, and a long text needs a second pass. With the
  // terminator, 511 characters fit in small; 512 go to big.
  va_copy(copy, ap);
  char small[512];
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return n;
  if (static_cast<size_t>(n) < sizeof small) {
    for (int i = 0; i < n; ++i) putch(static_cast<unsigned char>(small[i]));
    return n;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  for (int i = 0; i < n; ++i) putch(static_cast<unsigned char>(big[static_cast<size_t>(i)]));
  return n;
}

int cprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = vcprintf(fmt, ap);
  va_end(ap);
  return n;
}

void mark_changed() { ++g_changes; }

// gotoxy does not raise the counter, so the caret is compared too, as a zero-based screen
// position: window left 10 with x 1 gives 9.
bool changed_since_shown() {
  const Console& c = g_console;
  return g_changes != g_shown_changes || platform::current().display != g_shown_on ||
         c.win.left + c.x - 2 != g_shown_col || c.win.top + c.y - 2 != g_shown_row;
}

void flush() {
  auto& p = platform::current();
  // With no display nothing is marked as shown, so the changes stay due until there is one.
  if (!p.display || !changed_since_shown()) return;
  const Console& c = g_console;
  const int col = c.win.left + c.x - 2;
  const int row = c.win.top + c.y - 2;
  p.display->present(c.cells, col, row);
  g_shown_changes = g_changes;
  g_shown_col = col;
  g_shown_row = row;
  g_shown_on = p.display;
  g_shown_at_ms = p.clock ? p.clock->now_ms() : 0;
}

bool refresh_due() {
  auto* clock = platform::current().clock;
  if (!clock) return false;
  // The coarse clock lags the one the screen was stamped with by a tick at
  // most, so it may read a moment before that stamp: not yet due.
  const uint64_t now = clock->coarse_now_ms();
  return now >= g_shown_at_ms && now - g_shown_at_ms >= kRefreshMs;
}

int ms_until_refresh() {
  if (!platform::current().display || !changed_since_shown()) return -1;
  auto* clock = platform::current().clock;
  // Without a clock a change is due at once. With one, a screen shown 30 ms ago gives 70.
  const uint64_t since = clock ? clock->now_ms() - g_shown_at_ms : kRefreshMs;
  return since >= kRefreshMs ? 0 : static_cast<int>(kRefreshMs - since);
}

bool kbhit() {
  // The second half of an extended key counts as waiting, so a loop of kbhit and getch empties
  // both halves.
  if (g_console.pending_scan >= 0) return true;
  flush();
  return platform::current().keyboard->key_waiting();
}

bool key_waiting() { return g_console.pending_scan >= 0 || platform::current().keyboard->key_waiting(); }

int getch() {
  Console& c = g_console;
  if (c.pending_scan >= 0) {
    const int s = c.pending_scan;
    c.pending_scan = -1;
    return s;
  }
  flush();
  const int word = platform::current().keyboard->read_key(-1);
  const int ch = word & 0xFF;
  // The low byte is the character and the high byte the scan code: Alt+S, 0x1F00, gives 0 now and
  // 0x1F on the next call.
  if (ch == 0) {
    c.pending_scan = (word >> 8) & 0xFF;
    return 0;
  }
  return ch;
}

// Returns the key word whole and does not look at pending_scan. A cmd of 1 only looks; other
// values take a key.
int bioskey(int cmd) {
  auto* kb = platform::current().keyboard;
  flush();
  if (cmd == 1) return kb->key_waiting() ? 1 : 0;
  return kb->read_key(-1) & 0xFFFF;
}

void delay(unsigned ms) {
  flush();
  platform::current().clock->sleep_ms(ms);
}

void beep() {
  if (auto* d = platform::current().display) d->beep();
}

// Off-screen positions read as an empty row and a default cell: these are
// inspection helpers, and a stray coordinate must not read outside the screen.
std::string row_text(int row) {
  std::string s;
  if (row < 1 || row > platform::kRows) return s;
  for (int col = 1; col <= platform::kCols; ++col) s += static_cast<char>(cell_read(col, row).ch);
  return s;
}

platform::Cell cell_at(int col, int row) {
  if (col < 1 || col > platform::kCols || row < 1 || row > platform::kRows) return {};
  return cell_read(col, row);
}

}  // namespace ui
