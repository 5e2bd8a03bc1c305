// The real console started by the run script in a tmux pane (80 x 25,
// tmux-256color; see TmuxTest::start_in_pane), with its pid, for the
// tests that signal it.  The console may be given the printer's side of a
// pty in a thread (a HostilePeer) as its COM1.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "terminal/console_process.h"
#include "terminal/line_peer.h"
#include "tmux_session.h"

namespace terminal_test {

class ConsolePane : public TmuxTest {
 protected:
  void TearDown() override {
    // The console goes with its pane before its line does.
    session_.reset();
    peer_.reset();
    TmuxTest::TearDown();
  }

  // The line the console is given with line_option(): its settings are
  // noted now, for expect_port_back().
  void start_peer(Peer kind) {
    peer_ = std::make_unique<HostilePeer>(kind);
    ASSERT_FALSE(peer_->path().empty());
    ASSERT_GE(peer_->hold(), 0);
    ASSERT_EQ(tcgetattr(peer_->hold(), &line_before_), 0);
  }
  // " --com1 <the peer's pty>", for the console's command line.
  std::string line_option() const { return " --com1 " + shell_quote(peer_->path()); }

  // Starts `console` (a shell command line) after the shell lines in
  // `prelude`, and waits until its script has written its pid (console_).
  void start_console(const std::string& console, const std::string& prelude = "",
                     const std::string& term = "tmux-256color", int rows = 25) {
    start_in_pane(console, prelude, term, rows);
    console_ = console_pid();
    ASSERT_GT(console_, 0) << "the console's script wrote no pid";
  }

  ::testing::AssertionResult wait_for(const std::string& text, int timeout_ms = kPatienceMs) {
    if (wait_poll([&] { return session_->capture_text().find(text) != std::string::npos; }, timeout_ms))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\"; the pane shows:\n"
                                         << session_->capture_text();
  }

  // From the main menu to the demonstration's fiscal reports.
  void open_reports() {
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
    session_->send_keys({"4"});
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"3"});
    ASSERT_TRUE(wait_for("Relatorios Fiscais"));
  }

  // From the main menu, a reading X over the line (the reports' item 3):
  // Enter closes its status display and the text starts.
  void ask_reading_x() {
    open_reports();
    if (HasFatalFailure()) return;
    session_->send_keys({"3"});
    ASSERT_TRUE(wait_for("ACK "));
    session_->send_keys({"Enter"});
  }

  // Once the console has ended: the terminal's modes as it found them, the
  // normal screen, the cursor shown.
  void expect_terminal_back() {
    ASSERT_TRUE(wait_poll([&] { return !read_file("after.txt").empty(); }, kPatienceMs));
    EXPECT_EQ(read_file("after.txt"), read_file("before.txt")) << "terminal modes";
    EXPECT_EQ(session_->display("#{alternate_on}"), "0") << "back on the normal screen";
    EXPECT_EQ(session_->display("#{cursor_flag}"), "1") << "cursor shown";
  }

  // The line as the console found it, and free: another program opens and
  // locks it.
  void expect_port_back() {
    struct termios now {};
    ASSERT_EQ(tcgetattr(peer_->hold(), &now), 0);
    EXPECT_EQ(now.c_iflag, line_before_.c_iflag) << "port";
    EXPECT_EQ(now.c_oflag, line_before_.c_oflag) << "port";
    EXPECT_EQ(now.c_cflag, line_before_.c_cflag) << "port";
    EXPECT_EQ(now.c_lflag, line_before_.c_lflag) << "port";
    EXPECT_EQ(cfgetispeed(&now), cfgetispeed(&line_before_)) << "port";
    EXPECT_EQ(std::memcmp(now.c_cc, line_before_.c_cc, sizeof now.c_cc), 0) << "port";
    const int fd = ::open(peer_->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the port is still held";
    ::close(fd);
  }

  std::unique_ptr<HostilePeer> peer_;
  pid_t console_ = -1;
  struct termios line_before_ {};
};

}  // namespace terminal_test
