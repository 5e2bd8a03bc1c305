// The user's terminal as display and keyboard, through ncursesw.
//
// Output: the last cell screen shown is kept, and present() writes only the
// cells that differ from it, each CP850 byte as its Unicode glyph (a control
// byte from the printer is drawn, never sent) and each attribute as a colour
// pair: 16 foregrounds on 8 backgrounds, the bright foregrounds as bold
// where the terminal has only 8 colours.  The screen is drawn in the
// top-left 80 x 25 cells; a smaller terminal shows a notice instead and
// present() waits, ignoring keys, until it is made large enough.  Escape,
// q and Ctrl+C there leave the program as its exit does (exit_process(0):
// terminal and port put back).  An xterm found too small at open is asked
// once to grow to 80 x 25 (never to shrink).  A resize repaints everything.
//
// Input: the terminal is in raw mode and its bytes are read with poll() and
// decoded by KeyDecoder (curses' own key translation is not used: it would
// hide the sequences the decoder needs).  Keys wait in a queue, so that
// key_waiting() can look without taking.  An xterm is asked to send ESC
// before a key typed with Alt (its own setting saved, and put back whenever
// the terminal is given back).  The waits also poll the signal
// pipe (signals.h): a resize repaints, a termination signal ends the
// program through exit_process(128 + signal).
//
// Main thread only.  One Terminal is open at a time (curses keeps one
// current screen).
#pragma once

#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <deque>
#include <string>

#include "platform/key_decoder.h"
#include "platform/platform.h"

struct screen;  // curses' SCREEN

namespace platform {

class Terminal : public Display, public Keyboard {
 public:
  struct Options {
    int in_fd = 0;
    int out_fd = 1;
    const char* term = nullptr;  // terminfo name; null: $TERM
    int esc_delay_ms = kDefaultEscDelayMs;
    int signal_fd = -1;  // the self-pipe to poll beside the keys; -1: none
  };

  Terminal() = default;
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over the terminal: saves its modes (also for the crash handler),
  // enters raw mode and the alternate screen.  False with `error` set when
  // the terminal cannot be used.
  bool open(const Options& opt, std::string& error);
  // Gives the terminal back as it was found.  Safe to call twice.
  void close();
  bool is_open() const { return screen_ != nullptr; }

  // Display
  void present(const CellScreen& cells, int col, int row) override;
  void beep() override;
  void suspend() override;
  void resume() override;

  // Keyboard
  int read_key(int timeout_ms) override;
  bool key_waiting() override;
  bool wait_key(int timeout_ms) override;
  void watch() override;
  Woken wait_key_or_writable(int fd, int timeout_ms) override;
  Woken wait_key_or_readable(int fd, int timeout_ms) override;

  // The notice shown while the terminal is too small (ASCII, one line each).
  static std::string small_notice(int cols, int rows);
  // The keys that leave the program from that notice.
  static bool leaves_small_notice(int key_word);
  // The xterm request that grows a cols x rows text area to at least
  // 80 x 25, keeping a larger side as it is; empty when it already fits.
  static std::string grow_request(int cols, int rows);

 private:
  class FdSource : public ByteSource {
   public:
    explicit FdSource(Terminal& t) : t_(t) {}

   protected:
    int read_byte(int timeout_ms) override;

   private:
    Terminal& t_;
  };

  // terminal_draw.cpp
  void setup_colours();
  void draw(bool everything);
  void draw_cell(int index);
  void place_caret();
  void show_small_notice();
  bool check_size();  // true when the size changed
  void on_resize();
  // The screen's place on the terminal: the middle of a larger one.
  void centre();
  // terminal_input.cpp
  // Waits for a key (for_key), or for the terminal to be large enough again
  // (!for_key, keys ignored).  True when a key is queued.  With out_fd >= 0
  // the wait also ends when out_fd can be written, and *out_ready says so.
  // `out_events`: what is waited for on out_fd (POLLOUT, or POLLIN).
  bool wait_input(int timeout_ms, bool for_key, int out_fd = -1, bool* out_ready = nullptr,
                  short out_events = POLLOUT);
  void handle_signals();
  // terminal.cpp
  void save_signal_actions();
  void restore_signal_actions();
  bool read_input();  // false: the terminal is gone
  // Decodes one key; kept when `keep`, and looked at for a way out while
  // the screen is too small.
  void decode_buffered(bool keep);
  [[noreturn]] void hang_up();

  Options opt_;
  struct screen* screen_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  bool saved_valid_ = false;
  struct termios saved_modes_ {};  // as found at open
  // curses sets handlers of its own for these when it finds the default
  // action, and keeps them after endwin; they are put back at close, so
  // the process is left with the actions it had (signals.h installs the
  // program's own before a real run opens the terminal).
  static constexpr int kCursesSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGWINCH};
  static constexpr int kNumCursesSignals = sizeof kCursesSignals / sizeof kCursesSignals[0];
  struct sigaction saved_actions_[kNumCursesSignals] {};

  // What the user sees.
  CellScreen cells_{};   // the last screen given to present()
  CellScreen shown_{};   // what is on the terminal
  bool shown_valid_ = false;
  bool have_cells_ = false;
  int caret_col_ = 0, caret_row_ = 0;
  int cols_ = 0, rows_ = 0;
  // Where the 80 x 25 screen starts on a larger terminal: centred.
  int left_ = 0, top_ = 0;
  bool too_small_ = false;
  int caret_visible_ = -1;
  bool colour16_ = false;
  bool colour8_ = false;
  bool suspended_ = false;
  bool meta_escape_ = false;  // xterm asked to send ESC for Alt (terminal.cpp)

  // What the user typed.
  KeyDecoder decoder_{};
  FdSource source_{*this};
  std::deque<unsigned char> bytes_;
  std::deque<int> keys_;
};

}  // namespace platform
