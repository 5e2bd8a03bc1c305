#include "platform/launcher_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals.h"

namespace platform {

namespace {

// SIGINT and SIGQUIT ignored for as long as the object lives.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int_);
    sigaction(SIGQUIT, &ign, &old_quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
  // The child starts with the default action, unless the console itself
  // was started with the signal ignored (nohup, a background job).
  bool int_was_ignored() const { return old_int_.sa_handler == SIG_IGN; }
  bool quit_was_ignored() const { return old_quit_.sa_handler == SIG_IGN; }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// In the child: only async-signal-safe calls (another thread of the
// console may have held a lock at fork).
[[noreturn]] void exec_child(char* const* args, int report_fd, bool int_ignored, bool quit_ignored) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  if (!int_ignored) sigaction(SIGINT, &dfl, nullptr);
  if (!quit_ignored) sigaction(SIGQUIT, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvp(args[0], args);
  const int err = errno;
  [[maybe_unused]] const ssize_t n = write(report_fd, &err, sizeof err);
  _exit(127);
}

}  // namespace

int PosixLauncher::run(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program to run";
    return -1;
  }
  // Everything the child needs is built before fork.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The pipe closes by itself at a successful exec; a failed one sends
  // errno through it, so "not found" is told apart from "exited with 127".
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(errno);
    return -1;
  }

  IgnoreInterrupts ignore;
  if (display_) display_->suspend();
  const pid_t pid = fork();
  if (pid == 0) exec_child(args.data(), report[1], ignore.int_was_ignored(), ignore.quit_was_ignored());
  const int fork_errno = errno;
  close(report[1]);

  int status = -1;
  if (pid < 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(fork_errno);
  } else {
    int exec_errno = 0;
    ssize_t n;
    do {
      n = read(report[0], &exec_errno, sizeof exec_errno);
    } while (n < 0 && errno == EINTR);
    int wstatus = 0;
    pid_t w;
    bool asked_to_end = false;
    do {
      w = waitpid(pid, &wstatus, 0);
      // The console is asked to end while the viewer has the terminal: the
      // viewer is asked too, and then waited for, so that the terminal is
      // taken back (and restored) only once it is free.
      if (w < 0 && errno == EINTR && termination_signal() != 0 && !asked_to_end) {
        asked_to_end = true;
        kill(pid, SIGTERM);
      }
    } while (w < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof exec_errno)) {
      error = "cannot start " + argv[0] + ": " + std::strerror(exec_errno);
    } else if (w < 0) {
      error = "lost track of " + argv[0] + ": " + std::strerror(errno);
    } else if (WIFEXITED(wstatus)) {
      status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
      status = 128 + WTERMSIG(wstatus);
    }
  }
  close(report[0]);
  if (display_) display_->resume();
  return status;
}

}  // namespace platform
