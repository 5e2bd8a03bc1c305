// Signals: the termination ones only wake the main thread; the fatal ones
// put the terminal back and still kill.  Each case runs in a child, since
// it changes the process's dispositions for good.
#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "child_process.h"
#include "platform/crash_restore.h"
#include "platform/real_platform.h"

namespace {

using testing_support::run_in_child;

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

  const int status = run_in_child([&] {
    // The action before ours is what the re-raise meets: the default here
    // (a sanitizer's handler would otherwise report and exit instead).
    signal(sig, SIG_DFL);
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    platform::crash_restore_add(slave, found);
    platform::set_crash_reset(slave, "<reset>", 7);
    termios raw = found;
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    raise(sig);
    return 3;  // survived: the handler swallowed the signal
  });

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
  const int status = run_in_child([&] {
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    if (platform::termination_requested()) return 3;
    raise(sig);  // the process goes on: nothing but a flag and a byte
    pollfd p{platform::signal_fd(), POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return 4;
    const platform::SignalEvents ev = platform::take_signal_events();
    if (ev.terminate != sig || ev.resized) return 5;
    if (poll(&p, 1, 0) != 0) return 6;  // drained
    if (!platform::termination_requested() || platform::termination_signal() != sig) return 7;
    return 0;
  });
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
  const int status = run_in_child([] {
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    raise(SIGWINCH);
    platform::SignalEvents ev = platform::take_signal_events();
    if (!ev.resized || ev.terminate) return 3;
    ev = platform::take_signal_events();
    if (ev.resized) return 4;
    return platform::termination_requested() ? 5 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// nohup and background jobs start the program with SIGHUP or SIGINT
// ignored, a parent may ignore others for it; it must stay that way.
class IgnoredAtStart : public testing::TestWithParam<int> {};

TEST_P(IgnoredAtStart, StaysIgnored) {
  const int sig = GetParam();
  const int status = run_in_child([&] {
    signal(sig, SIG_IGN);
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    raise(sig);
    struct sigaction sa {};
    sigaction(sig, nullptr, &sa);
    if (sa.sa_handler != SIG_IGN) return 4;
    return platform::termination_requested() ? 3 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredAtStart,
                         testing::Values(SIGHUP, SIGINT, SIGPIPE, SIGUSR1, SIGQUIT, SIGXFSZ, SIGRTMIN),
                         [](const auto& row) { return name_of(row.param); });

// A file written past the size limit: the write fails with EFBIG, the
// process lives on and is not asked to end.
TEST(Signals, AFileSizeLimitIsAWriteErrorNotAnEnd) {
  const int status = run_in_child([] {
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    struct rlimit lim {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 3;
    char tmpl[] = "/tmp/ecf-fsize-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return 4;
    unlink(tmpl);
    const std::string block(8192, 'x');
    const ssize_t first = write(fd, block.data(), block.size());  // up to the limit
    const ssize_t second = write(fd, block.data(), block.size());
    const int e = errno;
    close(fd);
    if (first != 4096 || second != -1 || e != EFBIG) return 5;
    return platform::termination_requested() ? 6 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A call blocked in the kernel (here a read of an empty pipe) returns when
// the program is asked to end, instead of being restarted for ever.
TEST(Signals, ARequestToEndInterruptsABlockedCall) {
  const int status = run_in_child([] {
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    int fds[2];
    if (pipe(fds) != 0) return 3;
    // Aimed at this thread, the one blocked, as a process-wide SIGTERM
    // would be when it is the only thread that does not block it.
    const pthread_t blocked = pthread_self();
    const int wfd = fds[1];
    std::thread later([blocked, wfd] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_kill(blocked, SIGTERM);
      // A restarted read would wait for ever: a byte ends it, late, so the
      // case fails instead of hanging.
      std::this_thread::sleep_for(std::chrono::milliseconds(2000));
      [[maybe_unused]] const ssize_t w = write(wfd, "x", 1);
    });
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    const int e = errno;
    later.detach();  // the child's exit ends it
    if (n != -1 || e != EINTR) return 4;
    return platform::termination_signal() == SIGTERM ? 0 : 5;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signals, RemoveGivesBackTheActionsFound) {
  const int status = run_in_child([] {
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    platform::remove_signal_handlers();
    struct sigaction sa {};
    sigaction(SIGTERM, nullptr, &sa);
    if (sa.sa_handler != SIG_DFL) return 3;
    if (platform::signal_fd() != -1) return 4;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What the link calls between its wait steps.
TEST(Signals, ExitIfTerminationRequestedLeavesWith128PlusSignal) {
  const int status = run_in_child([] {
    std::string error;
    if (!platform::install_signal_handlers(error)) return 2;
    platform::exit_if_termination_requested();  // nothing yet: returns
    raise(SIGTERM);
    platform::exit_if_termination_requested();
    return 3;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
