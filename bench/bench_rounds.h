// What the library-path benchmarks share so that their figures cannot
// flatter: the order of the variants drawn afresh in every round, the
// figures given as min / median / max with their count, and a reference
// `cat` that is timed from the moment it may read (started on the line,
// stopped in its first read, resumed by the caller's clock) and whose end is
// seen by inotify on each write to its file, with no polling period added.
#pragma once

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench {

using Steady = std::chrono::steady_clock;

inline double secs(Steady::time_point a, Steady::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A benchmark that cannot measure says why and ends with a failure, so that
// run.sh and whoever reads its output see it.
[[noreturn]] inline void die(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  std::exit(1);
}

inline std::mt19937& rng() {
  static std::mt19937 g(static_cast<unsigned>(Steady::now().time_since_epoch().count()));
  return g;
}

// The variants 0..n-1 in the order of one round.
inline std::vector<int> shuffled(int n) {
  std::vector<int> order;
  for (int i = 0; i < n; ++i) order.push_back(i);
  std::shuffle(order.begin(), order.end(), rng());
  return order;
}

// "min / median / max (n rounds)" of a set of figures; `noun` says what one
// figure is one of (a round, a run, a gap).
inline std::string spread(std::vector<double> v, const char* fmt = "%.2f", const char* noun = "round") {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  char a[32], b[32], c[32], out[160];
  std::snprintf(a, sizeof a, fmt, v.front());
  std::snprintf(b, sizeof b, fmt, v[v.size() / 2]);
  std::snprintf(c, sizeof c, fmt, v.back());
  std::snprintf(out, sizeof out, "%s / %s / %s (%zu %s%s)", a, b, c, v.size(), noun, v.size() == 1 ? "" : "s");
  return out;
}

// Run time of all the threads of a process so far, from the scheduler's
// own count (nanoseconds, not the 10 ms ticks of /proc/PID/stat); -1 when
// the process is gone.
inline double run_seconds(pid_t pid) {
  unsigned long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(tasks.c_str());
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(tasks + "/" + e->d_name + "/schedstat");
    unsigned long long ns = 0;
    if (f >> ns) total += ns;
  }
  closedir(d);
  return static_cast<double>(total) / 1e9;
}

// cat reading `fd` into `out`, stopped while it sits in its first read, so
// that neither its fork nor its exec is counted in its time.
struct StoppedCat {
  pid_t pid = -1;
  int watch = -1;  // inotify on its output file
  std::string out;
};

inline StoppedCat stopped_cat(int fd, const std::string& out) {
  StoppedCat k;
  k.out = out;
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (o < 0) die("cannot create cat's output " + out);
  k.watch = inotify_init1(IN_CLOEXEC);
  if (k.watch < 0 || inotify_add_watch(k.watch, out.c_str(), IN_MODIFY) < 0) die("inotify on " + out);
  k.pid = fork();
  if (k.pid < 0) die("fork");
  if (k.pid == 0) {
    dup2(fd, 0);
    dup2(o, 1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(o);
  // Until it sits in read() on its input (syscall 0, descriptor 0).  This
  // look at /proc is before the clock starts, so its period costs nothing.
  const std::string sys = "/proc/" + std::to_string(k.pid) + "/syscall";
  const auto t0 = Steady::now();
  for (;;) {
    std::ifstream f(sys);
    std::string line;
    std::getline(f, line);
    if (line.rfind("0 0x0 ", 0) == 0) break;
    int status = 0;
    if (waitpid(k.pid, &status, WNOHANG) == k.pid) die("cat ended before it read (is it installed?)");
    if (secs(t0, Steady::now()) > 10) die("cat did not start reading");
    usleep(500);
  }
  kill(k.pid, SIGSTOP);
  int status = 0;
  waitpid(k.pid, &status, WUNTRACED);
  return k;
}

// Resumes cat and waits until its file holds `expect` bytes: each write of
// cat's wakes this wait (inotify), and the size is looked at after it.
// Returns the seconds from the resumption; cat is ended and reaped.  With
// `cpu`, cat's run time over the same span goes there (read before the
// clock starts and after it stops, so that neither read is in the time).
inline double run_cat(StoppedCat& k, size_t expect, double limit_s = 600, double* cpu = nullptr) {
  const double cpu0 = cpu ? run_seconds(k.pid) : 0;
  const auto start = Steady::now();
  kill(k.pid, SIGCONT);
  struct stat st {};
  for (;;) {
    if (stat(k.out.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= expect) break;
    pollfd p{k.watch, POLLIN, 0};
    if (poll(&p, 1, 1000) > 0) {
      alignas(inotify_event) char buf[4096];
      [[maybe_unused]] const ssize_t n = read(k.watch, buf, sizeof buf);
    }
    if (secs(start, Steady::now()) > limit_s)
      die("cat got " + std::to_string(st.st_size) + " of " + std::to_string(expect) + " bytes in " +
          std::to_string(static_cast<int>(limit_s)) + " s");
  }
  const double s = secs(start, Steady::now());
  if (cpu) *cpu = run_seconds(k.pid) - cpu0;
  kill(k.pid, SIGTERM);
  waitpid(k.pid, nullptr, 0);
  close(k.watch);
  return s;
}

// ecf-sim (`bin`) started with `args`: its pid, and in `pty` the path of
// its terminal, which it prints as its first line; -1 when it could not be
// started, and `pty` empty when it did not say.
inline pid_t start_sim(const char* bin, const std::vector<std::string>& args, std::string& pty) {
  pty.clear();
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    std::vector<std::string> all = {bin};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin, argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char buf[256];
  while (pid > 0 && line.find('\n') == std::string::npos) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  if (const size_t nl = line.find('\n'); nl != std::string::npos) pty = line.substr(0, nl);
  return pid;
}

// The line as a program opens a printer's port: raw.
inline int open_line(const std::string& port) {
  const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) die("cannot open the simulator's pty " + port);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

// The whole file; empty when it cannot be read.
inline std::string read_all(const std::string& path) {
  std::string s;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return s;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace bench
