// The bodies that the platform tests run in a process of their own: what
// must not touch the test process (signal dispositions, flags that stay
// set, deaths by signal).  The test starts this program with posix_spawn,
// so the child is a fresh single-threaded process from its first
// instruction: forking the test process itself, whose other threads may
// hold the allocator's lock (the sanitizers' among them), could leave the
// child blocked for ever.
//
//   test_platform_child BODY [ARG...]
//
// The exit status is the body's result; a death by signal is the body's
// too.  The child dies with its parent, so a test that fails or is killed
// leaves no process behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/crash_restore.h"
#include "platform/file_beside.h"
#include "platform/launcher_posix.h"
#include "platform/real_platform.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/temp_file.h"
#include "platform/terminal.h"

namespace {

int arg_int(int argc, char** argv, int i) { return i < argc ? std::atoi(argv[i]) : -1; }

// A fatal signal puts the terminal's modes back and writes the reset
// sequence, and the process still dies of it.
int fatal_signal(int sig, int slave) {
  // The action before ours is what the re-raise meets: the default here
  // (a sanitizer's handler would otherwise report and exit instead).
  signal(sig, SIG_DFL);
  termios found{};
  if (tcgetattr(slave, &found) != 0) return 2;
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  platform::crash_restore_add(slave, found);
  platform::set_crash_reset(slave, "<reset>", 7);
  termios raw = found;
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  raise(sig);
  return 3;  // survived: the handler swallowed the signal
}

// The real terminal opened on `slave`, then a crash.
int terminal_crash(int slave) {
  signal(SIGABRT, SIG_DFL);  // what the re-raise meets, whatever the runner set
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  platform::Terminal t;
  platform::Terminal::Options opt;
  opt.in_fd = opt.out_fd = slave;
  opt.term = "xterm";
  if (!t.open(opt, error)) return 3;
  raise(SIGABRT);
  return 4;
}

int termination_signal(int sig) {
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
}

int resize() {
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  raise(SIGWINCH);
  platform::SignalEvents ev = platform::take_signal_events();
  if (!ev.resized || ev.terminate) return 3;
  ev = platform::take_signal_events();
  if (ev.resized) return 4;
  return platform::termination_requested() ? 5 : 0;
}

int ignored_at_start(int sig) {
  signal(sig, SIG_IGN);
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  raise(sig);
  struct sigaction sa {};
  sigaction(sig, nullptr, &sa);
  if (sa.sa_handler != SIG_IGN) return 4;
  return platform::termination_requested() ? 3 : 0;
}

// Past RLIMIT_FSIZE the write fails with EFBIG; SIGXFSZ ends nothing.
int file_size_limit() {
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
}

// SIGTERM aimed at the thread blocked in a read of an empty pipe: the read
// returns EINTR.  A restarted read would wait for ever; a byte written late
// ends it, so the body fails instead of hanging.
int blocked_call() {
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  int fds[2];
  if (pipe(fds) != 0) return 3;
  const pthread_t blocked = pthread_self();
  const int wfd = fds[1];
  std::thread later([blocked, wfd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(blocked, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    [[maybe_unused]] const ssize_t w = write(wfd, "x", 1);
  });
  char c;
  const ssize_t n = read(fds[0], &c, 1);
  const int e = errno;
  later.detach();  // the process's exit ends it
  if (n != -1 || e != EINTR) return 4;
  return platform::termination_signal() == SIGTERM ? 0 : 5;
}

int remove_gives_back() {
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  platform::remove_signal_handlers();
  struct sigaction sa {};
  sigaction(SIGTERM, nullptr, &sa);
  if (sa.sa_handler != SIG_DFL) return 3;
  if (platform::signal_fd() != -1) return 4;
  return 0;
}

int exit_if_termination() {
  std::string error;
  if (!platform::install_signal_handlers(error)) return 2;
  platform::exit_if_termination_requested();  // nothing yet: returns
  raise(SIGTERM);
  platform::exit_if_termination_requested();
  return 3;
}

// Standard input that is no terminal: the start is refused, and the reason
// goes to `report`.
int redirected_input(int report) {
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  std::string error;
  const bool ok = platform::start_real_platform(error);
  [[maybe_unused]] const ssize_t n = write(report, error.data(), error.size());
  return ok ? 1 : 0;
}

// A Ctrl+C typed into the viewer reaches the whole foreground group; the
// console must outlive it.
int launcher_interrupt() {
  platform::PosixLauncher launcher(nullptr);
  std::string error;
  const int st = launcher.run({"sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; exit 4"}, error);
  return st == 4 ? 0 : 10;
}

// Leaves every kind of temporary the program makes in the middle of its
// work, in `dir`, then ends as `how` says: "exit" (the orderly exit, which
// runs no local destructor) or a signal number (a crash).  One file was
// renamed into place before: it must stay.
int leftovers(const std::string& dir, const std::string& how) {
  if (chdir(dir.c_str()) != 0) return 2;
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  const int sig = how == "exit" ? 0 : std::atoi(how.c_str());
  if (sig) signal(sig, SIG_DFL);  // what the re-raise meets
  std::string error;
  if (!platform::install_signal_handlers(error)) return 3;
  platform::FileBeside kept = platform::create_beside("kept.txt");
  if (!kept.f) return 4;
  std::fclose(kept.f);
  if (!platform::rename_over(kept.path, "kept.txt", error)) return 5;
  platform::FileBeside dump = platform::create_beside("Mf.dat");
  if (!dump.f || std::fputs("half a dump", dump.f) < 0 || std::fflush(dump.f) != 0) return 6;
  std::string copy;
  if (!platform::write_temp_file("leiturax.txt", "LEITURA X", copy, error)) return 7;
  platform::FileAppend old = platform::open_append("rvmesa.txt");
  if (!old.f || old.created || std::fputs("NEW RECORD", old.f) < 0) return 8;
  platform::FileAppend fresh = platform::open_append("novo.txt");
  if (!fresh.f || !fresh.created || std::fputs("NEW RECORD", fresh.f) < 0) return 9;
  if (!sig) platform::exit_process(0);
  raise(sig);
  return 10;
}

}  // namespace

int main(int argc, char** argv) {
  // Dies with the test process; and if the test is gone already, at once.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* parent = std::getenv("ECF_TEST_PARENT");
  if (!parent || getppid() != static_cast<pid_t>(std::atol(parent))) return 98;
  // A body that dies of a signal on purpose leaves no core behind.
  struct rlimit none {0, 0};
  setrlimit(RLIMIT_CORE, &none);

  const std::string body = argc > 1 ? argv[1] : "";
  if (body == "fatal-signal") return fatal_signal(arg_int(argc, argv, 2), arg_int(argc, argv, 3));
  if (body == "terminal-crash") return terminal_crash(arg_int(argc, argv, 2));
  if (body == "termination-signal") return termination_signal(arg_int(argc, argv, 2));
  if (body == "resize") return resize();
  if (body == "ignored-at-start") return ignored_at_start(arg_int(argc, argv, 2));
  if (body == "file-size-limit") return file_size_limit();
  if (body == "blocked-call") return blocked_call();
  if (body == "remove-gives-back") return remove_gives_back();
  if (body == "exit-if-termination") return exit_if_termination();
  if (body == "redirected-input") return redirected_input(arg_int(argc, argv, 2));
  if (body == "launcher-interrupt") return launcher_interrupt();
  if (body == "leftovers") return leftovers(argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
  return 99;  // no such body
}
