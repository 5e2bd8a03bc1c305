// The terminal backend on a pty of the test's own: what it writes for a
// cell screen, and the keys it reads back.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "child_process.h"
#include "platform/cp850.h"
#include "platform/keys.h"
#include "platform/signals.h"
#include "support/pty_recorder.h"

namespace {

using platform::Cell;
using platform::CellScreen;
using platform::Terminal;

using testing_support::Pty;

CellScreen blank_screen() {
  CellScreen s;
  s.fill(Cell{' ', 0x07});
  return s;
}

void put_text(CellScreen& s, int col, int row, const std::string& cp850_text, uint8_t attr = 0x07) {
  for (size_t i = 0; i < cp850_text.size(); ++i)
    s[static_cast<size_t>(row * platform::kCols + col) + i] = Cell{static_cast<uint8_t>(cp850_text[i]), attr};
}

size_t count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}

// The parameter lists of every SGR sequence (ESC [ ... m) in the output.
std::vector<std::string> sgr_params(const std::string& out) {
  std::vector<std::string> v;
  for (size_t p = out.find("\x1b["); p != std::string::npos; p = out.find("\x1b[", p + 2)) {
    size_t q = p + 2;
    while (q < out.size() && ((out[q] >= '0' && out[q] <= '9') || out[q] == ';')) ++q;
    if (q < out.size() && out[q] == 'm') v.push_back(out.substr(p + 2, q - p - 2));
  }
  return v;
}

bool has_sgr_code(const std::string& out, const std::string& code) {
  for (const auto& params : sgr_params(out)) {
    size_t start = 0;
    for (;;) {
      const size_t end = params.find(';', start);
      if (params.substr(start, end - start) == code) return true;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return false;
}

class TerminalOnPty : public testing::Test {
 protected:
  // `opening`, when given, receives what the terminal wrote as it opened.
  void open_terminal(const char* term, int signal_fd = -1, std::string* opening = nullptr) {
    ASSERT_TRUE(pty_.ok());
    tcgetattr(pty_.slave(), &before_);
    Terminal::Options opt;
    opt.in_fd = opt.out_fd = pty_.slave();
    opt.term = term;
    opt.esc_delay_ms = 10;
    opt.signal_fd = signal_fd;
    std::string error;
    ASSERT_TRUE(term_.open(opt, error)) << error;
    const std::string written = pty_.take();
    if (opening) *opening = written;
  }

  Pty pty_{80, 25};
  Terminal term_;
  struct termios before_ {};
};

TEST_F(TerminalOnPty, DrawsEachByteAsItsGlyph) {
  open_terminal("xterm-256color");
  CellScreen s = blank_screen();
  // Box drawing, an accented letter, and control bytes that must show as
  // their DOS glyphs (ESC and BEL among them) instead of acting.
  put_text(s, 0, 0, "\xDA\xC4\xBF");
  put_text(s, 0, 1, "\x87\xC6");
  put_text(s, 0, 2, "\x07x\x0Ex\x0Fx\x7Fx");
  for (int i = 0; i < 40; ++i) put_text(s, i * 2, 3, "\x1B" "x");
  term_.present(s, 0, 0);
  const std::string out = pty_.take();
  EXPECT_NE(out.find(cp850::to_utf8("\xDA\xC4\xBF")), std::string::npos);
  EXPECT_NE(out.find(cp850::to_utf8("\x87\xC6")), std::string::npos);
  EXPECT_NE(out.find(cp850::to_utf8("\x07x\x0Ex\x0Fx\x7Fx")), std::string::npos);
  EXPECT_EQ(count(out, cp850::to_utf8("\x1B" "x")), 40u);
  // No bell, no character-set shifts: nothing from the cells acted as control.
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find('\x0E'), std::string::npos);
  EXPECT_EQ(out.find('\x0F'), std::string::npos);
}

TEST_F(TerminalOnPty, WritesOnlyWhatChanged) {
  open_terminal("xterm-256color");
  CellScreen s = blank_screen();
  for (int row = 0; row < platform::kRows; ++row) put_text(s, 0, row, std::string(80, '\xB1'), 0x3F);
  term_.present(s, 0, 0);
  const std::string first = pty_.take();
  EXPECT_GT(first.size(), 2000u);

  term_.present(s, 0, 0);
  EXPECT_EQ(pty_.take(), "");

  put_text(s, 40, 12, "Z", 0x3F);
  term_.present(s, 0, 0);
  const std::string one = pty_.take();
  EXPECT_NE(one.find('Z'), std::string::npos);
  EXPECT_LT(one.size(), 64u) << "one changed cell";
}

struct ColourCase {
  const char* term;
  // SGR codes that must appear for bright white on magenta.
  std::vector<std::string> codes;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.term; }

class TerminalColours : public TerminalOnPty, public testing::WithParamInterface<ColourCase> {};

TEST_P(TerminalColours, BrightForegroundOnBackground) {
  open_terminal(GetParam().term);
  CellScreen s = blank_screen();
  put_text(s, 10, 10, "BAR", 0x5F);  // white (15) on magenta (5)
  term_.present(s, 0, 0);
  const std::string out = pty_.take();
  for (const auto& code : GetParam().codes) EXPECT_TRUE(has_sgr_code(out, code)) << code << " in " << GetParam().term;
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalColours,
                         testing::Values(ColourCase{"xterm-256color", {"97", "45"}},
                                         ColourCase{"xterm", {"1", "37", "45"}}),
                         [](const auto& row) {
                           std::string n = row.param.term;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

TEST_F(TerminalOnPty, KeysAreDecodedAndWaitWithoutBeingTaken) {
  open_terminal("xterm-256color");
  EXPECT_FALSE(term_.key_waiting());
  EXPECT_EQ(term_.read_key(20), platform::Keyboard::kTimeout);

  pty_.type("\x1b[B");
  EXPECT_TRUE(term_.wait_key(2000));
  EXPECT_TRUE(term_.key_waiting());  // looking does not take it
  EXPECT_EQ(term_.read_key(0), keys::kDown);

  pty_.type("a\xc3\xa7\r");
  EXPECT_EQ(term_.read_key(2000), 0x1E61);
  EXPECT_EQ(term_.read_key(2000), 0x87);
  EXPECT_EQ(term_.read_key(2000), keys::kEnter);

  pty_.type("\x1b");  // alone: ESC once the delay has passed
  EXPECT_EQ(term_.read_key(2000), keys::kEsc);
  EXPECT_FALSE(term_.key_waiting());
}

// The transmit wait sleeps on the serial device and the keys at once: it
// ends as soon as the device can take bytes or a key comes, or at its time.
struct WritableCase {
  const char* name;
  bool device_full;
  const char* typed;
  platform::Keyboard::Woken woken;
};

class WaitKeyOrWritable : public TerminalOnPty, public testing::WithParamInterface<WritableCase> {};

TEST_P(WaitKeyOrWritable, EndsOnWhatCameFirst) {
  open_terminal("xterm-256color");
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  if (GetParam().device_full) {
    const std::string chunk(4096, 'x');
    while (write(fds[1], chunk.data(), chunk.size()) > 0) {
    }
  }
  pty_.type(GetParam().typed);
  EXPECT_EQ(term_.wait_key_or_writable(fds[1], 200), GetParam().woken);
  // A key that ended the wait is still there for the prompt to take.
  if (GetParam().woken == platform::Keyboard::Woken::key) {
    EXPECT_TRUE(term_.key_waiting());
  }
  close(fds[0]);
  close(fds[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, WaitKeyOrWritable,
    testing::Values(WritableCase{"DeviceTakesBytes", false, "", platform::Keyboard::Woken::writable},
                    WritableCase{"KeyWhileTheDeviceIsFull", true, "n", platform::Keyboard::Woken::key},
                    WritableCase{"NeitherComes", true, "", platform::Keyboard::Woken::time},
                    WritableCase{"AnUnknownSequenceIsNoKey", true, "\x1b[?62;1;6c",
                                 platform::Keyboard::Woken::time}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TerminalOnPty, UnknownSequenceLeavesNoKeys) {
  open_terminal("xterm-256color");
  pty_.type("\x1b[?62;1;6c");
  EXPECT_FALSE(term_.wait_key(100));
  pty_.type("x");
  EXPECT_EQ(term_.read_key(2000), 0x2D78);
}

TEST_F(TerminalOnPty, SuspendGivesTheScreenBackAndResumeRepaints) {
  open_terminal("xterm-256color");
  CellScreen s = blank_screen();
  put_text(s, 5, 5, "MENU");
  term_.present(s, 0, 0);
  pty_.take();

  term_.suspend();
  const std::string left = pty_.take();
  EXPECT_NE(left.find("\x1b[?1049l"), std::string::npos) << "leaves the alternate screen";
  struct termios during {};
  tcgetattr(pty_.slave(), &during);
  EXPECT_TRUE(during.c_lflag & ICANON) << "the child gets a cooked terminal";

  term_.resume();
  const std::string back = pty_.take();
  EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(back.find("\x1b[?1h\x1b="), std::string::npos) << "keypad transmit mode again";
  EXPECT_NE(back.find("MENU"), std::string::npos) << "everything drawn again";
}

TEST_F(TerminalOnPty, CloseRestoresTheModesFound) {
  open_terminal("xterm-256color");
  struct termios raw {};
  tcgetattr(pty_.slave(), &raw);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO));
  term_.close();
  struct termios after {};
  tcgetattr(pty_.slave(), &after);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_FALSE(term_.is_open());
  term_.close();  // twice is harmless
}

// curses sets handlers of its own for the signals it finds at their default
// action; a closed terminal leaves the process with the actions it had, so
// that whatever runs after it (a test, the program's own exit) meets them.
TEST_F(TerminalOnPty, CloseGivesBackTheSignalActionsFound) {
  const int sigs[] = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGWINCH};
  struct sigaction found[5];
  for (int i = 0; i < 5; ++i) sigaction(sigs[i], nullptr, &found[i]);
  open_terminal("xterm-256color");
  term_.close();
  for (int i = 0; i < 5; ++i) {
    struct sigaction after {};
    sigaction(sigs[i], nullptr, &after);
    EXPECT_EQ(after.sa_handler, found[i].sa_handler) << strsignal(sigs[i]);
  }
}

// xterm's Alt key sets the eighth bit unless asked to send ESC first; the
// fields need ESC and the letter (Alt+S ends a message window).  The mode is
// saved and put back around the console and around a viewer; terminals that
// are no xterm get none of it.
struct MetaCase {
  const char* term;
  bool xterm;
};

void PrintTo(const MetaCase& c, std::ostream* os) { *os << c.term; }

class TerminalAltKey : public TerminalOnPty, public testing::WithParamInterface<MetaCase> {};

TEST_P(TerminalAltKey, XtermIsAskedToSendEscForAltAndGivenItsModeBack) {
  const bool xterm = GetParam().xterm;
  std::string opening;
  open_terminal(GetParam().term, -1, &opening);
  EXPECT_EQ(opening.find("\x1b[?1034h"), std::string::npos) << "the eight-bit meta mode is left alone";
  EXPECT_EQ(opening.find("\x1b[?1036s\x1b[?1036h") != std::string::npos, xterm) << "saved, then on";

  term_.suspend();
  const std::string to_child = pty_.take();
  term_.resume();
  const std::string back = pty_.take();
  term_.close();
  const std::string closing = pty_.take();
  EXPECT_EQ(to_child.find("\x1b[?1036r") != std::string::npos, xterm) << "the viewer gets the user's mode";
  EXPECT_EQ(back.find("\x1b[?1036s\x1b[?1036h") != std::string::npos, xterm);
  EXPECT_EQ(closing.find("\x1b[?1036r") != std::string::npos, xterm) << "put back at the end";
  if (!xterm) {
    EXPECT_EQ((opening + to_child + back + closing).find("1036"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalAltKey,
                         testing::Values(MetaCase{"xterm", true}, MetaCase{"xterm-256color", true},
                                         MetaCase{"tmux-256color", false}, MetaCase{"screen", false},
                                         MetaCase{"linux", false}),
                         [](const auto& row) {
                           std::string n = row.param.term;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// A crash gives the terminal back from the fatal-signal handler: the modes
// found, xterm's Alt mode, the normal screen.
TEST(TerminalCrash, FatalSignalPutsTheTerminalBack) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  struct termios found {};
  tcgetattr(pty.slave(), &found);
  // The child opens the terminal on the pty as xterm, then aborts.
  const int status = testing_support::run_child({"terminal-crash", std::to_string(pty.slave())});
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  const std::string out = pty.take();
  const size_t on = out.find("\x1b[?1036h");
  ASSERT_NE(on, std::string::npos) << "the terminal was opened";
  EXPECT_NE(out.find("\x1b[?1036r", on), std::string::npos) << "Alt mode given back";
  EXPECT_NE(out.find("\x1b[?1049l", on), std::string::npos) << "normal screen";
  struct termios after {};
  tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_iflag, found.c_iflag);
}

// The descriptors curses writes through stay with the console: a viewer
// it starts inherits the terminal as stdin and stdout only.
TEST_F(TerminalOnPty, ItsOwnDescriptorsCloseOnExec) {
  open_terminal("xterm-256color");
  char slave_path[256] = {};
  ASSERT_EQ(ttyname_r(pty_.slave(), slave_path, sizeof slave_path), 0);
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    std::error_code ec;
    if (fd == pty_.slave() || std::filesystem::read_symlink(entry.path(), ec) != slave_path) continue;
    ++found;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
  }
  EXPECT_GE(found, 1) << "curses writes through a descriptor of its own";
}

// xterm's resize requests (ESC [ 8 ; rows ; cols t) in the output; curses'
// own "ESC [ 8 ; 1 H" moves the cursor and is no request.
size_t grow_requests(const std::string& out) {
  size_t n = 0;
  for (size_t p = out.find("\x1b[8;"); p != std::string::npos; p = out.find("\x1b[8;", p + 4)) {
    size_t q = p + 4;
    while (q < out.size() && ((out[q] >= '0' && out[q] <= '9') || out[q] == ';')) ++q;
    if (q < out.size() && out[q] == 't') ++n;
  }
  return n;
}

// An xterm opened too small is asked, once, to grow to 80 x 25; a side
// that is already larger is kept.  Terminals of other kinds are not asked.
TEST(TerminalOpen, AsksAnXtermTooSmallToGrowOnce) {
  struct Case {
    const char* term;
    int cols, rows;
    const char* request;  // "": none
  };
  for (const Case& c : {Case{"xterm", 80, 24, "\x1b[8;25;80t"}, Case{"xterm-256color", 100, 20, "\x1b[8;25;100t"},
                        Case{"xterm", 60, 30, "\x1b[8;30;80t"}, Case{"xterm", 80, 25, ""},
                        Case{"xterm", 132, 43, ""}, Case{"tmux-256color", 80, 24, ""},
                        Case{"screen", 60, 20, ""}}) {
    SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.cols) + "x" + std::to_string(c.rows));
    Pty pty(c.cols, c.rows);
    ASSERT_TRUE(pty.ok());
    Terminal t;
    Terminal::Options opt;
    opt.in_fd = opt.out_fd = pty.slave();
    opt.term = c.term;
    std::string error;
    ASSERT_TRUE(t.open(opt, error)) << error;
    const std::string out = pty.take();
    EXPECT_EQ(grow_requests(out), *c.request ? 1u : 0u) << out;
    if (*c.request) {
      EXPECT_NE(out.find(c.request), std::string::npos);
    }
    // Shrunk later by the user: not asked again.
    pty.resize(50, 10);
    EXPECT_FALSE(t.wait_key(100));
    EXPECT_EQ(grow_requests(pty.take()), 0u);
    t.close();
  }
}

TEST(TerminalOpen, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Terminal t;
  Terminal::Options opt;
  opt.in_fd = fds[0];
  opt.out_fd = fds[1];
  std::string error;
  EXPECT_FALSE(t.open(opt, error));
  EXPECT_NE(error.find("terminal"), std::string::npos);
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalOpen, RefusesTerminalTypesItCannotDrive) {
  for (const char* type : {"no-such-terminal-type", "dumb"}) {
    Pty pty(80, 25);
    ASSERT_TRUE(pty.ok());
    Terminal t;
    Terminal::Options opt;
    opt.in_fd = opt.out_fd = pty.slave();
    opt.term = type;
    std::string error;
    EXPECT_FALSE(t.open(opt, error)) << type;
    EXPECT_NE(error.find(type), std::string::npos) << error;
    struct termios after {};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(after.c_lflag & ICANON) << "left as found";
  }
}

// Resizing goes through SIGWINCH and the signal pipe, as in a real run.
class TerminalResize : public TerminalOnPty {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::install_signal_handlers(error)) << error;
    open_terminal("xterm-256color", platform::signal_fd());
    screen_ = blank_screen();
    put_text(screen_, 9, 6, "[ 0 ] - Configura Porta");
    term_.present(screen_, 0, 0);
    pty_.take();
  }
  void TearDown() override {
    term_.close();
    platform::remove_signal_handlers();
  }
  void resize(int cols, int rows) {
    pty_.resize(cols, rows);
    raise(SIGWINCH);  // the pty is not the test's controlling terminal
  }
  CellScreen screen_;
};

TEST_F(TerminalResize, TooSmallShowsTheNoticeAndIgnoresKeys) {
  resize(60, 20);
  pty_.type("x");
  EXPECT_FALSE(term_.wait_key(300)) << "keys are ignored while the screen does not fit";
  const std::string notice = pty_.take();
  EXPECT_NE(notice.find("80 x 25"), std::string::npos) << notice;

  resize(80, 25);
  EXPECT_FALSE(term_.wait_key(100));
  EXPECT_NE(pty_.take().find("[ 0 ] - Configura Porta"), std::string::npos) << "repainted";
  pty_.type("y");
  EXPECT_EQ(term_.read_key(2000), 0x1579);
}

// The notice says how to leave, and those keys leave as the exit entry
// does: through exit_process(0), which puts the terminal and port back.
TEST_F(TerminalResize, TooSmallNoticeLeavesOnEscapeQAndCtrlC) {
  resize(80, 24);
  EXPECT_FALSE(term_.wait_key(100));
  const std::string notice = pty_.take();
  EXPECT_NE(notice.find("80 x 24"), std::string::npos) << notice;
  EXPECT_NE(notice.find("xterm -geometry 80x25"), std::string::npos) << notice;
  EXPECT_NE(notice.find("Esc, q ou Ctrl+C: sai do programa."), std::string::npos) << notice;
  platform::set_exit_throws(true);
  for (const char* key : {"\x1b", "q", "Q", "\x03"}) {
    pty_.type("x");  // any other key still does nothing
    EXPECT_FALSE(term_.wait_key(100));
    pty_.type(key);
    int status = -1;
    try {
      term_.wait_key(2000);
    } catch (const platform::ProgramExit& e) {
      status = e.status;
    }
    EXPECT_EQ(status, 0) << "key " << int(key[0]);
  }
  platform::set_exit_throws(false);
}

TEST_F(TerminalResize, GrowingRepaintsEverything) {
  resize(100, 30);
  EXPECT_FALSE(term_.wait_key(100));
  EXPECT_NE(pty_.take().find("[ 0 ] - Configura Porta"), std::string::npos);
}

TEST_F(TerminalResize, PresentWaitsUntilTheScreenFits) {
  resize(60, 20);
  EXPECT_FALSE(term_.wait_key(100));
  pty_.take();
  std::atomic<bool> grown{false};
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    grown = true;
    pty_.resize(80, 25);
    kill(getpid(), SIGWINCH);
  });
  put_text(screen_, 9, 7, "[ 1 ] - Inicializa Maquina");
  term_.present(screen_, 0, 0);  // returns only once there is room
  EXPECT_TRUE(grown);
  user.join();
  EXPECT_NE(pty_.take().find("[ 1 ] - Inicializa Maquina"), std::string::npos);
}

}  // namespace
