// The real console on a real terminal against a line that never stops
// sending: a peer that floods, one that trickles a byte every 50 ms, one
// that answers a reading and never sends its ETX.  Whatever the line does,
// a termination signal or the end of the terminal ends the console, with
// the terminal and the port's settings as it found them and the port free
// for the next program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "terminal/console_process.h"
#include "terminal/line_peer.h"
#include "tmux_session.h"

namespace {

using terminal_test::HostilePeer;
using terminal_test::Peer;
using terminal_test::TmuxSession;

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

class HostileLine : public testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/ecf-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    session_.reset();
    peer_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void start(Peer kind, bool ignore_hup) {
    peer_ = std::make_unique<HostilePeer>(kind);
    ASSERT_FALSE(peer_->path().empty());
    ASSERT_GE(peer_->hold(), 0);
    ASSERT_EQ(tcgetattr(peer_->hold(), &line_before_), 0);
    std::ofstream(dir_ + "/run.sh") << "ulimit -c 0\n"
                                    << (ignore_hup ? "trap '' HUP\n" : "")
                                    << "stty -g > before.txt\n"
                                    << "VISUAL=true " << terminal_test::shell_quote(ECF_CONSOLE_BIN)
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

  // The line as the console found it, and free: another program opens and
  // locks it.
  void expect_port_restored() {
    struct termios now {};
    ASSERT_EQ(tcgetattr(peer_->hold(), &now), 0);
    EXPECT_EQ(now.c_iflag, line_before_.c_iflag);
    EXPECT_EQ(now.c_oflag, line_before_.c_oflag);
    EXPECT_EQ(now.c_cflag, line_before_.c_cflag);
    EXPECT_EQ(now.c_lflag, line_before_.c_lflag);
    EXPECT_EQ(cfgetispeed(&now), cfgetispeed(&line_before_));
    EXPECT_EQ(std::memcmp(now.c_cc, line_before_.c_cc, sizeof now.c_cc), 0);
    const int fd = ::open(peer_->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the port is still held";
    ::close(fd);
  }

  std::string read_file(const std::string& name) {
    std::ifstream f(dir_ + "/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  std::string dir_;
  std::unique_ptr<HostilePeer> peer_;
  std::unique_ptr<TmuxSession> session_;
  pid_t console_ = -1;
  struct termios line_before_ {};
};

TEST_P(HostileLine, TheConsoleEndsAndGivesEverythingBack) {
  const HostileCase& c = GetParam();
  start(c.peer, c.end == End::HangUpNohup);
  if (c.peer == Peer::NoEtx) {
    // Reading X over the line: Demonstracao, Relatorios Fiscais, item 3;
    // Enter closes the status display and the text starts.
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
    session_->send_keys({"4"});
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"3"});
    ASSERT_TRUE(wait_for("Relatorios Fiscais"));
    session_->send_keys({"3"});
    ASSERT_TRUE(wait_for("ACK "));
    session_->send_keys({"Enter"});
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
    ASSERT_TRUE(terminal_test::wait_poll([&] { return !read_file("after.txt").empty(); }, terminal_test::kPatienceMs));
    EXPECT_EQ(read_file("after.txt"), read_file("before.txt")) << "terminal modes";
    EXPECT_EQ(session_->display("#{alternate_on}"), "0") << "back on the normal screen";
    EXPECT_EQ(session_->display("#{cursor_flag}"), "1") << "cursor shown";
  } else {
    session_->kill_window();
    EXPECT_TRUE(terminal_test::wait_poll([&] { return !terminal_test::alive(console_); }, terminal_test::kPatienceMs))
        << "the console outlived its terminal";
  }
  expect_port_restored();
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
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"3"});
  ASSERT_TRUE(wait_for("Relatorios Fiscais"));
  session_->send_keys({"3"});
  ASSERT_TRUE(wait_for("ACK "));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Leitura interrompida", 60000));
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/leiturax.txt"), 4u * 1024 * 1024);
  EXPECT_EQ(read_file("leiturax.txt").find_first_not_of('X'), std::string::npos);
  ASSERT_EQ(kill(console_, SIGTERM), 0);
  ASSERT_TRUE(wait_for("EXIT:143", terminal_test::kPatienceMs));
  expect_port_restored();
}

}  // namespace
