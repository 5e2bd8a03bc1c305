// The real console on a real terminal against a line that never stops
// sending: a peer that floods, one that trickles a byte every 50 ms, one
// that answers a reading and never sends its ETX.  Whatever the line does,
// a termination signal or the end of the terminal ends the console, with
// the terminal and the port's settings as it found them and the port free
// for the next program.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "terminal/console_pane.h"

namespace {

using terminal_test::Peer;

enum class End {
  Sigterm,        // kill -TERM
  HangUp,         // the terminal closed (its window killed)
  HangUpNohup,    // the same, SIGHUP ignored since start (nohup): only the
                  // terminal's end itself can tell the console
};

struct HostileCase {
  const char* name;
  Peer peer;
  End end;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileLine : public terminal_test::ConsolePane, public testing::WithParamInterface<HostileCase> {
 protected:
  void start(Peer kind, bool ignore_hup) {
    start_peer(kind);
    if (HasFatalFailure()) return;
    start_console("VISUAL=true " + terminal_test::shell_quote(ECF_CONSOLE_BIN) + line_option(),
                  ignore_hup ? "trap '' HUP\n" : "");
  }
};

TEST_P(HostileLine, TheConsoleEndsAndGivesEverythingBack) {
  const HostileCase& c = GetParam();
  start(c.peer, c.end == End::HangUpNohup);
  if (HasFatalFailure()) return;
  if (c.peer == Peer::NoEtx) {
    ask_reading_x();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for("Recebidos:"));
    ASSERT_TRUE(peer_->reading_started());
  } else {
    // Taken by the start-up's discard step, which the line never lets end.
    ASSERT_TRUE(terminal_test::wait_poll([&] { return peer_->sent() > 20; }, terminal_test::kPatienceMs));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  if (c.end == End::Sigterm) {
    ASSERT_EQ(kill(console_, SIGTERM), 0);
    ASSERT_TRUE(wait_for("EXIT:143", terminal_test::kPatienceMs));
    expect_terminal_back();
  } else {
    session_->kill_window();
    EXPECT_TRUE(terminal_test::wait_poll([&] { return !terminal_test::alive(console_); }, terminal_test::kPatienceMs))
        << "the console outlived its terminal";
  }
  expect_port_back();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HostileLine,
    testing::Values(HostileCase{"FloodThenSigterm", Peer::Flood, End::Sigterm},
                    HostileCase{"TrickleThenSigterm", Peer::Trickle, End::Sigterm},
                    HostileCase{"NoEtxThenSigterm", Peer::NoEtx, End::Sigterm},
                    HostileCase{"FloodThenTerminalClosed", Peer::Flood, End::HangUp},
                    HostileCase{"TrickleThenTerminalClosed", Peer::Trickle, End::HangUp},
                    HostileCase{"NoEtxThenTerminalClosed", Peer::NoEtx, End::HangUp},
                    HostileCase{"FloodThenTerminalClosedUnderNohup", Peer::Flood, End::HangUpNohup},
                    HostileCase{"TrickleThenTerminalClosedUnderNohup", Peer::Trickle, End::HangUpNohup},
                    HostileCase{"NoEtxThenTerminalClosedUnderNohup", Peer::NoEtx, End::HangUpNohup}),
    [](const auto& row) { return std::string(row.param.name); });

// A reading with no end stops past anything a printer sends, keeps what
// came, and says so; the console is then still the operator's.
TEST_F(HostileLine, AReadingWithNoEndStopsAndKeepsWhatCame) {
  start(Peer::NoEtx, false);
  if (HasFatalFailure()) return;
  ask_reading_x();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_for("Leitura interrompida", 60000));
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/leiturax.txt"), 4u * 1024 * 1024);
  EXPECT_EQ(read_file("leiturax.txt").find_first_not_of('X'), std::string::npos);
  ASSERT_EQ(kill(console_, SIGTERM), 0);
  ASSERT_TRUE(wait_for("EXIT:143", terminal_test::kPatienceMs));
  expect_port_back();
}

}  // namespace
