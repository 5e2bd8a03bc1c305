// Every signal whose default action ends a process, in every state the
// console waits in (a menu, the wait for a printer that does not answer,
// a viewer holding the terminal, a reading coming in): the terminal and the
// port's settings are as the console found them, and the port is free.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>

#include "terminal/console_pane.h"

namespace {

using terminal_test::Peer;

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

class SignalInState : public terminal_test::ConsolePane,
                      public testing::WithParamInterface<std::tuple<SignalRow, State>> {
 protected:
  void start(Peer kind) {
    start_peer(kind);
    if (HasFatalFailure()) return;
    // The viewer marks that it runs, then holds the terminal for a while.
    std::ofstream(dir_ + "/viewer.sh") << "#!/bin/sh\n: > viewing\nexec sleep 30\n";
    std::filesystem::permissions(dir_ + "/viewer.sh", std::filesystem::perms::owner_all);
    // The viewer's copy goes into a folder of the case's own, watched below.
    std::filesystem::create_directory(dir_ + "/tmp");
    start_console("TMPDIR=" + terminal_test::shell_quote(dir_ + "/tmp") + " VISUAL=./viewer.sh " +
                      terminal_test::shell_quote(ECF_CONSOLE_BIN) + line_option(),
                  limits_);
  }

  void reach(State s) {
    switch (s) {
      case State::Menu:
        start(Peer::Printer);
        ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
        break;
      case State::WaitWindow:
        start(Peer::Silent);
        open_reports();
        session_->send_keys({"0"});  // the printed reading X: no answer comes
        ASSERT_TRUE(wait_for("Aguardando recepcao"));
        break;
      case State::Viewer:
        start(Peer::Printer);
        ask_reading_x();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(terminal_test::wait_poll([&] { return std::filesystem::exists(dir_ + "/viewing"); }, terminal_test::kPatienceMs))
            << session_->capture_text();
        break;
      case State::Receiving:
        start(Peer::NoEtx);
        ask_reading_x();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_for("Recebidos:"));
        break;
    }
  }

  // Once the console has ended: the terminal and the line as it found
  // them, and none of its temporaries left (a reception's new file beside
  // its target, the viewer's copy and its folder), whether it left through
  // its exit or died of a crash.
  void expect_everything_back() {
    expect_terminal_back();
    expect_port_back();
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.size() > 4 && name[0] == '.' && name.ends_with(".tmp")) << "left behind: " << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/tmp")) << "the viewer's copy was left behind";
  }

  std::string limits_;  // more ulimit lines for the console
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
  if (HasFatalFailure()) return;
  ask_reading_x();
  if (HasFatalFailure()) return;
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
