// Signals: the termination ones only wake the main thread; the fatal ones
// put the terminal back and still kill.  Each case runs in a child of its
// own (its body in child_main.cpp), since it changes the process's
// dispositions for good.
#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "child_process.h"
#include "platform/crash_restore.h"
#include "platform/real_platform.h"

namespace {

using testing_support::run_child;

std::string name_of(int sig) {
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "RT" + std::to_string(sig - SIGRTMIN);
  return sigabbrev_np(sig);
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

class FatalSignal : public testing::TestWithParam<int> {};

TEST_P(FatalSignal, RestoresTheTerminalWritesTheResetAndStillDies) {
  const int sig = GetParam();
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios found {};
  tcgetattr(slave, &found);

  // The child sets the pty raw, installs the handlers and raises `sig`.
  const int status = run_child({"fatal-signal", std::to_string(sig), std::to_string(slave)});

  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), sig);
  termios after {};
  tcgetattr(slave, &after);
  EXPECT_TRUE(same_modes(after, found)) << "terminal modes put back";
  char buf[64] = {};
  fcntl(master, F_SETFL, O_NONBLOCK);
  const ssize_t n = read(master, buf, sizeof buf - 1);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "<reset>");
  close(master);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Crashes, FatalSignal,
                         testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP,
                                         SIGSYS, SIGXCPU),
                         [](const auto& row) { return name_of(row.param); });

class TerminationSignal : public testing::TestWithParam<int> {};

TEST_P(TerminationSignal, SetsTheFlagAndWakesThePipe) {
  const int sig = GetParam();
  // Raised in the child: only a flag and a byte on the pipe, once.
  const int status = run_child({"termination-signal", std::to_string(sig)});
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every signal whose default ends the process and that is no fault: a
// user's, a parent's, a timer's, a broken pipe, the real-time ones.
INSTANTIATE_TEST_SUITE_P(Ends, TerminationSignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                                         SIGPROF, SIGVTALRM, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5,
                                         SIGRTMAX),
                         [](const auto& row) { return name_of(row.param); });

TEST(Signals, ResizeIsReportedOnceAndIsNoTermination) {
  const int status = run_child({"resize"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// nohup and background jobs start the program with SIGHUP or SIGINT
// ignored, a parent may ignore others for it; it must stay that way.
class IgnoredAtStart : public testing::TestWithParam<int> {};

TEST_P(IgnoredAtStart, StaysIgnored) {
  const int status = run_child({"ignored-at-start", std::to_string(GetParam())});
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredAtStart,
                         testing::Values(SIGHUP, SIGINT, SIGPIPE, SIGUSR1, SIGQUIT, SIGXFSZ, SIGRTMIN),
                         [](const auto& row) { return name_of(row.param); });

// A file written past the size limit: the write fails with EFBIG, the
// process lives on and is not asked to end.
TEST(Signals, AFileSizeLimitIsAWriteErrorNotAnEnd) {
  const int status = run_child({"file-size-limit"});
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A call blocked in the kernel (a read of an empty pipe) returns when the
// program is asked to end, instead of being restarted for ever.
TEST(Signals, ARequestToEndInterruptsABlockedCall) {
  const int status = run_child({"blocked-call"});
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signals, RemoveGivesBackTheActionsFound) {
  const int status = run_child({"remove-gives-back"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What the link calls between its wait steps.
TEST(Signals, ExitIfTerminationRequestedLeavesWith128PlusSignal) {
  const int status = run_child({"exit-if-termination"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
