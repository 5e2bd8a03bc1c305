// Taking the terminal over and giving it back.
#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/crash_restore.h"
#include "platform/signals.h"
#include "platform/terminal_curses.h"
#include "platform/terminal_type.h"

namespace platform {

namespace {

// A terminfo string without its padding ("$<5>"), which only curses' own
// output routine understands.
void append_capability(std::string& out, const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end) {
        s = end;
        continue;
      }
    }
    out += *s;
  }
}

// xterm's Alt key (its Meta) sets the eighth bit by default, so that Alt+S
// arrives as "ó", a letter in its own right.  The Alt keys the fields read
// (Alt+S ends a message window) are ESC and the letter, which xterm sends
// once "meta sends escape" is on.  A terminal whose terminfo speaks xterm's
// meta mode is an xterm or one of its kind: the mode is saved there, turned
// on, and put back (never just turned off) whenever the terminal is given
// back.  xterm's own meta mode (smm, what curses' meta() sends) is left as
// the user has it.
constexpr char kMetaEscapeOn[] = "\033[?1036s\033[?1036h";
constexpr char kMetaEscapeBack[] = "\033[?1036r";

bool speaks_xterm_meta() {
  const char* smm = tigetstr("smm");
  return smm != nullptr && smm != reinterpret_cast<const char*>(-1) &&
         std::strcmp(smm, "\033[?1034h") == 0;
}

// Straight to the terminal (curses' putp would write to stdout).  Every
// caller comes right after curses has flushed its own output (doupdate,
// keypad), so nothing is overtaken.
void write_sequence(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// The glyphs go out as UTF-8 and typed UTF-8 comes in, whatever the
// environment's locale.  Only the character type is set: numbers keep the
// C locale's decimal point.
void use_utf8_ctype() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

Terminal::~Terminal() { close(); }

void Terminal::save_signal_actions() {
  for (int i = 0; i < kNumCursesSignals; ++i)
    sigaction(kCursesSignals[i], nullptr, &saved_actions_[i]);
}

void Terminal::restore_signal_actions() {
  for (int i = 0; i < kNumCursesSignals; ++i)
    sigaction(kCursesSignals[i], &saved_actions_[i], nullptr);
}

bool Terminal::open(const Options& opt, std::string& error) {
  if (screen_) return true;
  opt_ = opt;
  decoder_ = KeyDecoder(opt.esc_delay_ms);
  if (!isatty(opt.in_fd) || !isatty(opt.out_fd)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  if (tcgetattr(opt.in_fd, &saved_modes_) != 0) {
    error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    return false;
  }
  saved_valid_ = true;
  use_utf8_ctype();

  // curses gets descriptors of its own, so that closing its streams at the
  // end leaves the program's stdin and stdout open; a viewer started from
  // the console does not inherit them.
  const int out = fcntl(opt.out_fd, F_DUPFD_CLOEXEC, 0);
  const int in = fcntl(opt.in_fd, F_DUPFD_CLOEXEC, 0);
  out_ = out >= 0 ? fdopen(out, "w") : nullptr;
  in_ = in >= 0 ? fdopen(in, "r") : nullptr;
  if (!out_ || !in_) {
    error = std::string("cannot open the terminal: ") + std::strerror(errno);
    if (out_) std::fclose(out_); else if (out >= 0) ::close(out);
    if (in_) std::fclose(in_); else if (in >= 0) ::close(in);
    out_ = in_ = nullptr;
    return false;
  }
  std::string problem = terminal_type_problem(opt.term, opt.out_fd);
  save_signal_actions();
  screen_ = problem.empty() ? newterm(opt.term, out_, in_) : nullptr;
  if (!screen_) {
    restore_signal_actions();
    error = problem.empty() ? "curses cannot start on this terminal" : problem;
    std::fclose(out_);
    std::fclose(in_);
    out_ = in_ = nullptr;
    return false;
  }
  set_term(screen_);
  // From here on a crash puts the terminal back as it was found.
  crash_restore_add(opt.in_fd, saved_modes_);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Application keypad mode: the keypad then reports its keys distinctly
  // (ESC O p ...), which the menus' keypad digits need.  curses' own key
  // translation is not used; the bytes are decoded here.
  keypad(stdscr, TRUE);
  meta_escape_ = speaks_xterm_meta();
  if (meta_escape_) write_sequence(opt_.out_fd, kMetaEscapeOn);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // No half-drawn screens: curses would stop an update as soon as a key is
  // typed, and the rest would wait until the next one.
  typeahead(-1);
  setup_colours();

  std::string reset;
  if (meta_escape_) reset += kMetaEscapeBack;
  append_capability(reset, "sgr0");
  append_capability(reset, "cnorm");
  append_capability(reset, "rmkx");
  append_capability(reset, "rmcup");
  if (reset.empty() || reset == kMetaEscapeBack) reset += kDefaultResetSequence;
  reset += "\r\n";
  set_crash_reset(opt.out_fd, reset.data(), reset.size());

  cols_ = COLS;
  rows_ = LINES;
  too_small_ = cols_ < kCols || rows_ < kRows;
  centre();
  shown_valid_ = false;
  have_cells_ = false;
  caret_visible_ = -1;
  suspended_ = false;
  bytes_.clear();
  keys_.clear();
  if (too_small_) {
    // An xterm can grow itself: asked once, here; a terminal that does not
    // know the request ignores it, and the notice says what to do.
    if (meta_escape_) write_sequence(opt_.out_fd, grow_request(cols_, rows_).c_str());
    show_small_notice();
  }
  return true;
}

void Terminal::close() {
  if (!screen_) return;
  set_term(screen_);
  if (!suspended_) {
    if (meta_escape_) write_sequence(opt_.out_fd, kMetaEscapeBack);
    curs_set(1);
    keypad(stdscr, FALSE);
    endwin();
  }
  delscreen(screen_);
  screen_ = nullptr;
  restore_signal_actions();
  std::fclose(out_);
  std::fclose(in_);
  out_ = in_ = nullptr;
  if (saved_valid_) tcsetattr(opt_.in_fd, TCSANOW, &saved_modes_);
  set_crash_reset(-1, nullptr, 0);
  crash_restore_remove(opt_.in_fd);
  suspended_ = false;
}

void Terminal::beep() {
  if (!screen_ || suspended_) return;
  set_term(screen_);
  ::beep();
}

void Terminal::suspend() {
  if (!screen_ || suspended_) return;
  set_term(screen_);
  def_prog_mode();
  if (meta_escape_) write_sequence(opt_.out_fd, kMetaEscapeBack);  // the child gets the user's Alt key
  endwin();
  suspended_ = true;
}

void Terminal::resume() {
  if (!screen_ || !suspended_) return;
  set_term(screen_);
  suspended_ = false;
  reset_prog_mode();
  // endwin took the keypad out of application mode, and curses would put
  // it back only inside its own getch, which is never called here: without
  // this the keypad digits lose their own scan codes after the first
  // viewer.
  keypad(stdscr, TRUE);
  if (meta_escape_) write_sequence(opt_.out_fd, kMetaEscapeOn);
  // The child may have left anything on the screen, at any size.
  check_size();
  on_resize();
}

}  // namespace platform
