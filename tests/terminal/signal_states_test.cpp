// Every signal whose default action ends a process, in every state the
// console waits in (a menu, the wait for a printer that does not answer,
// a viewer holding the terminal, a reading coming in): the terminal and the
// port's settings are as the console found them, and the port is free.
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "terminal/console_process.h"
#include "terminal/line_peer.h"
#include "tmux_session.h"

namespace {

using terminal_test::HostilePeer;
using terminal_test::Peer;
using terminal_test::TmuxSession;

enum class State { Menu, WaitWindow, Viewer, Receiving };

const char* state_name(State s) {
  switch (s) {
    case State::Menu: return "Menu";
    case State::WaitWindow: return "WaitWindow";
    case State::Viewer: return "Viewer";
    case State::Receiving: return "Receiving";
  }
  return "";
}

// How the console ends on the signal.
enum class Ends {
  Orderly,  // through its exit, status 128 + signal
  Dies,     // of the signal, after its handler gave everything back (a
            // sanitizer may report and exit instead: any failure status)
};

struct SignalRow {
  int sig;
  Ends ends;
};

const SignalRow kSignals[] = {
    {SIGINT, Ends::Orderly},   {SIGTERM, Ends::Orderly},   {SIGHUP, Ends::Orderly},
    {SIGPIPE, Ends::Orderly},  {SIGALRM, Ends::Orderly},   {SIGUSR1, Ends::Orderly},
    {SIGUSR2, Ends::Orderly},  {SIGVTALRM, Ends::Orderly}, {SIGPROF, Ends::Orderly},
    {SIGRTMIN, Ends::Orderly}, {SIGXCPU, Ends::Dies},      {SIGSYS, Ends::Dies},
    {SIGTRAP, Ends::Dies},     {SIGQUIT, Ends::Dies},      {SIGSEGV, Ends::Dies},
    {SIGABRT, Ends::Dies},
};

void PrintTo(const SignalRow& r, std::ostream* os) { *os << r.sig; }
void PrintTo(State s, std::ostream* os) { *os << state_name(s); }

std::string signal_name(int sig) {
  if (sig == SIGRTMIN) return "RTMIN";
  return sigabbrev_np(sig);
}

class SignalInState : public testing::TestWithParam<std::tuple<SignalRow, State>> {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/ecf-signal-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    session_.reset();
    peer_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void start(Peer kind) {
    peer_ = std::make_unique<HostilePeer>(kind);
    ASSERT_FALSE(peer_->path().empty());
    ASSERT_GE(peer_->hold(), 0);
    ASSERT_EQ(tcgetattr(peer_->hold(), &line_before_), 0);
    // The viewer marks that it runs, then holds the terminal for a while.
    std::ofstream(dir_ + "/viewer.sh") << "#!/bin/sh\n: > viewing\nexec sleep 30\n";
    std::filesystem::permissions(dir_ + "/viewer.sh", std::filesystem::perms::owner_all);
    std::ofstream(dir_ + "/run.sh") << "ulimit -c 0\n"
                                    << limits_ << "stty -g > before.txt\n"
                                    << "VISUAL=./viewer.sh " << terminal_test::shell_quote(ECF_CONSOLE_BIN)
                                    << " --com1 " << terminal_test::shell_quote(peer_->path()) << "\n"
                                    << "echo \"EXIT:$?\"\n"
                                    << "stty -g > after.txt\n"
                                    << "exec sleep 300\n";
    session_ = std::make_unique<TmuxSession>(dir_, "tmux-256color", 80, 25, "sh ./run.sh");
    ASSERT_TRUE(terminal_test::wait_poll(
        [&] {
          console_ = terminal_test::console_pid(*session_);
          return console_ > 0;
        },
        terminal_test::kPatienceMs));
  }

  ::testing::AssertionResult wait_for(const std::string& text, int timeout_ms = terminal_test::kPatienceMs) {
    if (terminal_test::wait_poll([&] { return session_->capture_text().find(text) != std::string::npos; },
                                 timeout_ms))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\"; the pane shows:\n"
                                         << session_->capture_text();
  }

  void reports_menu() {
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
    session_->send_keys({"4"});
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"3"});
    ASSERT_TRUE(wait_for("Relatorios Fiscais"));
  }

  void reach(State s) {
    switch (s) {
      case State::Menu:
        start(Peer::Printer);
        ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
        break;
      case State::WaitWindow:
        start(Peer::Silent);
        reports_menu();
        session_->send_keys({"0"});  // the printed reading X: no answer comes
        ASSERT_TRUE(wait_for("Aguardando recepcao"));
        break;
      case State::Viewer:
        start(Peer::Printer);
        reports_menu();
        session_->send_keys({"3"});
        ASSERT_TRUE(wait_for("ACK "));
        session_->send_keys({"Enter"});
        ASSERT_TRUE(terminal_test::wait_poll([&] { return std::filesystem::exists(dir_ + "/viewing"); }, terminal_test::kPatienceMs))
            << session_->capture_text();
        break;
      case State::Receiving:
        start(Peer::NoEtx);
        reports_menu();
        session_->send_keys({"3"});
        ASSERT_TRUE(wait_for("ACK "));
        session_->send_keys({"Enter"});
        ASSERT_TRUE(wait_for("Recebidos:"));
        break;
    }
  }

  std::string read_file(const std::string& name) {
    std::ifstream f(dir_ + "/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // Waits for the shell's "EXIT:status" line; the status, or -1.
  int exit_status() {
    int status = -1;
    terminal_test::wait_poll(
        [&] {
          const std::string t = session_->capture_text();
          const size_t at = t.find("EXIT:");
          if (at == std::string::npos) return false;
          status = std::atoi(t.c_str() + at + 5);
          return true;
        },
        terminal_test::kPatienceMs);
    return status;
  }

  void expect_everything_back() {
    ASSERT_TRUE(terminal_test::wait_poll([&] { return !read_file("after.txt").empty(); }, terminal_test::kPatienceMs));
    EXPECT_EQ(read_file("after.txt"), read_file("before.txt")) << "terminal modes";
    EXPECT_EQ(session_->display("#{alternate_on}"), "0") << "back on the normal screen";
    EXPECT_EQ(session_->display("#{cursor_flag}"), "1") << "cursor shown";
    struct termios now {};
    ASSERT_EQ(tcgetattr(peer_->hold(), &now), 0);
    EXPECT_EQ(now.c_iflag, line_before_.c_iflag) << "port";
    EXPECT_EQ(now.c_oflag, line_before_.c_oflag) << "port";
    EXPECT_EQ(now.c_cflag, line_before_.c_cflag) << "port";
    EXPECT_EQ(now.c_lflag, line_before_.c_lflag) << "port";
    EXPECT_EQ(std::memcmp(now.c_cc, line_before_.c_cc, sizeof now.c_cc), 0) << "port";
    const int fd = ::open(peer_->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the port is still held";
    ::close(fd);
  }

  std::string limits_;  // more ulimit lines for the console
  std::string dir_;
  std::unique_ptr<HostilePeer> peer_;
  std::unique_ptr<TmuxSession> session_;
  pid_t console_ = -1;
  struct termios line_before_ {};
};

TEST_P(SignalInState, GivesTheTerminalAndThePortBack) {
  const auto& [row, state] = GetParam();
  reach(state);
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(kill(console_, row.sig), 0);
  if (state == State::Viewer && (row.sig == SIGINT || row.sig == SIGQUIT)) {
    // While the viewer has the terminal the console ignores the keyboard's
    // interrupts, as a shell does for the program it runs: Ctrl+C is the
    // viewer's.  The console still ends on a request made to it alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(terminal_test::alive(console_));
    ASSERT_EQ(kill(console_, SIGTERM), 0);
    EXPECT_EQ(exit_status(), 128 + SIGTERM) << session_->capture_text();
  } else if (row.ends == Ends::Orderly) {
    EXPECT_EQ(exit_status(), 128 + row.sig) << session_->capture_text();
  } else {
    const int status = exit_status();
    EXPECT_GT(status, 0) << session_->capture_text();
  }
  expect_everything_back();
}

// A reading under a file-size limit: the write past it fails (SIGXFSZ does
// not end the console), the operator is told why, and the console goes on.
using FileSizeLimit = SignalInState;

TEST_F(FileSizeLimit, AReadingPastTheLimitIsAFileErrorAndTheConsoleGoesOn) {
  limits_ = "ulimit -f 64\n";  // 64 blocks: tens of KiB, far below the 4 MiB bound
  start(Peer::NoEtx);
  reports_menu();
  session_->send_keys({"3"});
  ASSERT_TRUE(wait_for("ACK "));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("File too large", 30000));
  EXPECT_TRUE(terminal_test::alive(console_));
  ASSERT_EQ(kill(console_, SIGTERM), 0);
  EXPECT_EQ(exit_status(), 128 + SIGTERM) << session_->capture_text();
  expect_everything_back();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalInState,
    testing::Combine(testing::ValuesIn(kSignals),
                     testing::Values(State::Menu, State::WaitWindow, State::Viewer, State::Receiving)),
    [](const auto& row) {
      return signal_name(std::get<0>(row.param).sig) + "_" + state_name(std::get<1>(row.param));
    });

}  // namespace
