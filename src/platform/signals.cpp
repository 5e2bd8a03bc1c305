#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/crash_restore.h"
#include "platform/temp_registry.h"

namespace platform {

const char kDefaultResetSequence[] = "\033[0m\033[?25h\033[?1049l\r\n";

namespace {

// Signals whose default action ends the process, in three kinds:
// - asking the program to end (a user, a parent, a limit or a timer): the
//   handler records it and the main thread leaves through the exit
//   handlers, with status 128 + signal;
// - faults and dumps asked for: the handler restores the terminal and the
//   ports itself and lets the signal strike as it would have;
// - SIGXFSZ (a file past the size limit): handled as nothing at all, so
//   that the write fails with EFBIG and the file's failure is reported like
//   any other disk error, with the program still working.
// The real-time signals end the process by default too; they join the
// first kind when installed (SIGRTMIN is not a constant).
constexpr int kNoticeSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGWINCH, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2,   SIGPROF, SIGVTALRM, SIGIO,  SIGPWR,
                                  SIGSTKFLT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU};
constexpr int kQuietSignals[] = {SIGXFSZ};

// Written by the main thread, read by the handlers: plain ints and a fixed
// buffer, published in an order that never shows a handler half a value.
volatile sig_atomic_t g_pipe_write = -1;
int g_pipe_read = -1;
volatile sig_atomic_t g_terminate = 0;
volatile sig_atomic_t g_resized = 0;

volatile sig_atomic_t g_reset_fd = -1;
volatile sig_atomic_t g_reset_len = 0;
char g_reset[256];

bool g_installed = false;
constexpr int kNoticeFixed = sizeof kNoticeSignals / sizeof kNoticeSignals[0];
constexpr int kFatals = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr int kQuiets = sizeof kQuietSignals / sizeof kQuietSignals[0];
// The notice signals and the real-time ones after them.
constexpr int kMaxNotices = kNoticeFixed + 64;
int g_notice[kMaxNotices];
int g_notices = 0;
struct sigaction g_old_notice[kMaxNotices];
struct sigaction g_old_fatal[kFatals];
struct sigaction g_old_quiet[kQuiets];
bool g_set_notice[kMaxNotices];
bool g_set_fatal[kFatals];
bool g_set_quiet[kQuiets];

// A stack overflow leaves no room to run the crash handler on the thread's
// own stack.
alignas(16) char g_alt_stack[64 * 1024];

void on_notice(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH)
    g_resized = 1;
  else if (g_terminate == 0)
    g_terminate = sig;
  const int fd = g_pipe_write;
  if (fd >= 0) {
    const char b = static_cast<char>(sig);
    // Full pipe: a wake-up is already waiting, the flag says the rest.
    [[maybe_unused]] const ssize_t n = write(fd, &b, 1);
  }
  errno = saved_errno;
}

void on_quiet(int) {}

void on_fatal(int sig) {
  crash_restore_run();
  remove_tracked_temporaries();
  const int fd = g_reset_fd;
  const int len = g_reset_len;
  if (fd >= 0 && len > 0) {
    [[maybe_unused]] const ssize_t n = write(fd, g_reset, static_cast<size_t>(len));
  }
  // The action found at start-up (the default, or a sanitizer's report)
  // takes the signal; SA_NODEFER lets it strike at once.  A fault that the
  // raise does not end repeats on return and meets that action again.
  for (int i = 0; i < kFatals; ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &g_old_fatal[i], nullptr);
  raise(sig);
}

// A signal ignored when the program started (nohup, a background job) stays
// ignored.  Returns whether the handler was set.
bool set_handler(int sig, void (*fn)(int), int flags, struct sigaction* old) {
  if (sigaction(sig, nullptr, old) != 0 || (!(old->sa_flags & SA_SIGINFO) && old->sa_handler == SIG_IGN))
    return false;
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  return sigaction(sig, &sa, nullptr) == 0;
}

}  // namespace

bool install_signal_handlers(std::string& error) {
  if (g_installed) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot create the signal pipe: ") + std::strerror(errno);
    return false;
  }
  g_pipe_read = fds[0];
  g_pipe_write = fds[1];

  stack_t current {};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ss {};
    ss.ss_sp = g_alt_stack;
    ss.ss_size = sizeof g_alt_stack;
    sigaltstack(&ss, nullptr);
  }

  g_notices = 0;
  for (int sig : kNoticeSignals) g_notice[g_notices++] = sig;
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && g_notices < kMaxNotices; ++sig) g_notice[g_notices++] = sig;
  // No SA_RESTART for the requests to end: a call blocked in the kernel
  // returns EINTR, and its loop looks at the request, so none outlives it.
  // A resize restarts what it interrupts.
  for (int i = 0; i < g_notices; ++i)
    g_set_notice[i] = set_handler(g_notice[i], on_notice, g_notice[i] == SIGWINCH ? SA_RESTART : 0,
                                  &g_old_notice[i]);
  for (int i = 0; i < kFatals; ++i)
    g_set_fatal[i] = set_handler(kFatalSignals[i], on_fatal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK,
                                 &g_old_fatal[i]);
  for (int i = 0; i < kQuiets; ++i)
    g_set_quiet[i] = set_handler(kQuietSignals[i], on_quiet, SA_RESTART, &g_old_quiet[i]);
  g_installed = true;
  return true;
}

void remove_signal_handlers() {
  if (!g_installed) return;
  for (int i = 0; i < g_notices; ++i)
    if (g_set_notice[i]) sigaction(g_notice[i], &g_old_notice[i], nullptr);
  for (int i = 0; i < kFatals; ++i)
    if (g_set_fatal[i]) sigaction(kFatalSignals[i], &g_old_fatal[i], nullptr);
  for (int i = 0; i < kQuiets; ++i)
    if (g_set_quiet[i]) sigaction(kQuietSignals[i], &g_old_quiet[i], nullptr);
  // The handlers are gone before the pipe is, so none writes to a closed
  // (or reused) descriptor.
  const int w = g_pipe_write;
  g_pipe_write = -1;
  close(w);
  close(g_pipe_read);
  g_pipe_read = -1;
  g_installed = false;
}

int signal_fd() { return g_pipe_read; }

SignalEvents take_signal_events() {
  SignalEvents ev;
  if (g_pipe_read >= 0) {
    char buf[64];
    while (read(g_pipe_read, buf, sizeof buf) > 0) {
    }
  }
  if (g_resized) {
    g_resized = 0;
    ev.resized = true;
  }
  ev.terminate = g_terminate;
  return ev;
}

int termination_signal() { return g_terminate; }

bool resize_signalled() { return g_resized != 0; }

void set_crash_reset(int fd, const char* bytes, std::size_t n) {
  // Unpublish, fill, publish: the handler sees the old text, none, or the
  // new one, never a mix.
  g_reset_len = 0;
  if (n > sizeof g_reset - 1) n = sizeof g_reset - 1;
  if (n > 0) std::memcpy(g_reset, bytes, n);
  g_reset_fd = fd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_reset_len = static_cast<sig_atomic_t>(n);
}

}  // namespace platform
