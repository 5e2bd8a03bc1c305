// The text console: an 80 x 25 cell screen with an active window, a cursor
// and a colour, written through the classic text-mode operations.
//
// Coordinates are 1-based: screen columns 1..80 and rows 1..25; gotoxy and
// wherex/wherey are relative to the active window.  Output handles LF, CR,
// BS and BEL and draws every other byte as its CP850 glyph; writing past the
// window's right edge wraps, past its last row scrolls the window.
//
// The screen is held here; the display backend is given it (present) each
// time the program is about to wait, so only that moment costs output.  A
// change counter says whether anything was written since the screen was last
// shown: a flush with nothing new costs nothing.  While the program waits for
// the printer (or takes a long reading from it) no key is read, so the link
// and the readings show the screen themselves, at most every kRefreshMs.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/platform.h"
#include "ui/colors.h"

namespace ui {

struct Rect {
  int left = 1, top = 1, right = platform::kCols, bottom = platform::kRows;
  bool operator==(const Rect&) const = default;
};

struct Console {
  platform::CellScreen cells{};
  Rect win{};
  int x = 1;  // cursor, relative to win
  int y = 1;
  uint8_t fg = LIGHTGRAY;
  uint8_t bg = BLACK;
  int pending_scan = -1;  // second byte of an extended key, for getch
  uint8_t attr() const { return static_cast<uint8_t>((bg << 4) | fg); }
};

// The console in use.  reset_console() gives a blank screen, full-screen
// window, light grey on black (tests call it in their fixture).
Console& console();
void reset_console();

// Text-mode operations.
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int c);
void textbackground(int c);
void clrscr();
void clreol();
void putch(int c);
// Draws byte c as its CP850 glyph at the cursor and advances, wrapping
// like putch; a control byte (CR, LF, BS, BEL...) is drawn, never obeyed.
// For bytes that came from the printer or a file.
void putglyph(int c);
void cputs(const char* s);
void cputs(const std::string& s);
// As cputs, but a text longer than what is left of the window's line goes on
// at the start of the next line after a blank or an underscore, not in the
// middle of a word.
void cputs_wrapped(const std::string& s);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int vcprintf(const char* fmt, va_list ap);

// Keyboard through the console: getch gives 0 then the scan code for an
// extended key; kbhit looks without taking.  bioskey(0) waits for and takes
// one key word.  These read the live keyboard; the system's recorded keys go
// through getch2/bioskey2 (ui/keyboard.h).
bool kbhit();
// Whether a key is waiting, like kbhit, but without showing the screen
// first: for a loop that shows the screen on its own schedule (a
// reception) and must not draw it at every look.
bool key_waiting();
int getch();
int bioskey(int cmd);

// Shows the screen, then sleeps.
void delay(unsigned ms);
// The warning tone.
void beep();
// Shows the current screen to the user (the backends call this before every
// wait; it costs only the cells that changed, and nothing when none did).
void flush();

// Code that writes console().cells itself says so here, so that the next
// flush shows it (the operations above count their own changes).
void mark_changed();
// Whether the screen holds something the user has not seen yet.
bool changed_since_shown();

// While the program takes bytes from the printer: the screen is shown at
// most this often, without waiting for a key.
constexpr unsigned kRefreshMs = 100;
// Whether kRefreshMs have passed since the screen was last shown.  Cheap
// enough to ask for every block of bytes taken: it reads the coarse clock
// (a tick late at most).
bool refresh_due();
// Milliseconds until a change waiting to be shown is due (0: now), or -1
// when there is nothing new to show.
int ms_until_refresh();

// For tests and the dump: the CP850 text of a screen row (80 bytes) and
// one cell.
std::string row_text(int row);
platform::Cell cell_at(int col, int row);

}  // namespace ui
