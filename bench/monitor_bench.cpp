// The monitor's cost on the line, whole-process: the real ecf-console
// --monitor between two ptys, beside a direct pty pair and beside socat
// relaying the same two ptys.
//
//   bench_monitor [rounds] [MiB] [paced-KiB]
//
// Latency: one byte at a time, point of sale to printer and back, a few
// hundred times a round; median and p99 of each round.  Throughput: MiB
// each way at once, both directions checked byte for byte against their
// generator (nothing lost, nothing reordered), with the relay's CPU (all
// its threads, from /proc/<pid>/task/*/schedstat) from the moment it is
// relaying to the last byte; the monitor against `socat -x`, which also
// copies every byte to a dump.  A pty has no line speed: "at 115200" and
// "at 9600" are the settings the relay put on its ports, and the bytes go
// at pty speed.  The paced run sends each way at the line's own pace
// (10 bits a byte) a smaller amount, for the CPU on a real line's stream.
// The variants run interleaved in shuffled rounds; figures are min /
// median / max over the rounds.  socat's variants are skipped when socat
// is not installed.  Nothing is asserted.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_rounds.h"

namespace {

using Clock = std::chrono::steady_clock;

double now_s() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void make_raw(int fd) {
  struct termios t {};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
}


bool have_socat() { return std::system("command -v socat >/dev/null 2>&1") == 0; }

struct Pty {
  int master = -1;
  std::string slave;
  bool open() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    slave = ptsname(master);
    return true;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

enum class Kind { Direct, Monitor, Socat, SocatX };
const char* name(Kind k) {
  switch (k) {
    case Kind::Direct: return "direct pty pair";
    case Kind::Monitor: return "ecf-console --monitor";
    case Kind::Socat: return "socat";
    case Kind::SocatX: return "socat -x";
  }
  return "?";
}

// One line under test: `pos` is the point of sale's descriptor, `printer`
// the printer's; whatever relays between them runs as `pid` (none for the
// direct pair).
struct Line {
  Kind kind;
  int pos = -1, printer = -1;
  pid_t pid = -1;
  int term = -1;  // the monitor's terminal, drained in a thread
  std::thread drain;
  std::atomic<bool> stop{false};
  Pty a, direct;
  std::string link;

  bool start(Kind k, unsigned baud, const std::string& dir) {
    kind = k;
    if (k == Kind::Direct) {
      if (!direct.open()) return false;
      pos = ::open(direct.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      make_raw(pos);
      printer = direct.master;
      return pos >= 0;
    }
    if (!a.open()) return false;
    printer = a.master;
    link = dir + "/pos.link";
    ::unlink(link.c_str());
    const std::string b = std::to_string(baud);
    if (k == Kind::Monitor) {
      int m = -1;
      struct winsize ws {};
      ws.ws_col = 80;
      ws.ws_row = 25;
      pid = forkpty(&m, nullptr, nullptr, &ws);
      if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execl(ECF_CONSOLE_BIN, "ecf-console", "--monitor", "--printer", a.slave.c_str(), "--pos-link",
              link.c_str(), "--baud", b.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      term = m;
      drain = std::thread([this] {
        char buf[4096];
        while (!stop) {
          pollfd p{term, POLLIN, 0};
          if (poll(&p, 1, 100) > 0 && ::read(term, buf, sizeof buf) <= 0) return;
        }
      });
    } else {
      pid = fork();
      if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 2);
        const std::string from = a.slave + ",raw,echo=0,b" + b;
        const std::string to = "PTY,link=" + link + ",raw,echo=0";
        if (k == Kind::SocatX)
          execlp("socat", "socat", "-x", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
        else
          execlp("socat", "socat", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
    }
    const double until = now_s() + 20;
    struct stat st {};
    while (::stat(link.c_str(), &st) != 0) {
      if (now_s() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pos = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pos < 0) return false;
    make_raw(pos);
    // The relay has its ends open once a byte goes through.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
  }
  void finish() {
    if (pos >= 0) ::close(pos);
    pos = -1;
    if (pid > 0) {
      kill(pid, SIGTERM);
      int st = 0;
      waitpid(pid, &st, 0);
      pid = -1;
    }
    stop = true;
    if (drain.joinable()) drain.join();
    if (term >= 0) ::close(term);
    term = -1;
    if (!link.empty()) ::unlink(link.c_str());
  }
};

bool read_one(int fd, uint8_t want) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    uint8_t b;
    const ssize_t n = ::read(fd, &b, 1);
    if (n == 1) return b == want;
    if (n < 0 && errno == EAGAIN) continue;
    return false;
  }
}

// Microseconds of each byte's trip, both ways.
std::vector<double> latency(Line& l, int n) {
  std::vector<double> us;
  for (int i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(i * 37 + 1);
    const int from = i % 2 ? l.printer : l.pos;
    const int to = i % 2 ? l.pos : l.printer;
    const double t0 = now_s();
    if (::write(from, &b, 1) != 1 || !read_one(to, b)) return {};
    us.push_back((now_s() - t0) * 1e6);
  }
  return us;
}

double pct(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Flow {
  double seconds = 0;
  double cpu = -1;
  bool intact = false;
};

// `bytes` each way at once; `per_s` > 0 paces the senders.
Flow throughput(Line& l, size_t bytes, double per_s) {
  std::atomic<bool> ok[2] = {true, true};
  auto sender = [&](int fd, uint32_t seed) {
    std::mt19937 g(seed);
    std::vector<uint8_t> buf(4096);
    size_t sent = 0;
    const double t0 = now_s();
    while (sent < bytes) {
      size_t k = std::min(buf.size(), bytes - sent);
      if (per_s > 0) {
        const double allowed = (now_s() - t0) * per_s - static_cast<double>(sent);
        if (allowed < 1) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          continue;
        }
        k = std::min(k, static_cast<size_t>(allowed));
      }
      for (size_t i = 0; i < k; ++i) buf[i] = static_cast<uint8_t>(g());
      size_t off = 0;
      while (off < k) {
        const ssize_t w = ::write(fd, buf.data() + off, k - off);
        if (w > 0) off += static_cast<size_t>(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR) return;
      }
      sent += k;
    }
  };
  auto receiver = [&](int fd, uint32_t seed, int which) {
    std::mt19937 g(seed);
    std::vector<uint8_t> buf(65536);
    size_t got = 0;
    while (got < bytes) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) {
        ok[which] = false;
        return;
      }
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n <= 0) continue;
      for (ssize_t i = 0; i < n; ++i)
        if (buf[static_cast<size_t>(i)] != static_cast<uint8_t>(g())) ok[which] = false;
      got += static_cast<size_t>(n);
    }
  };
  Flow f;
  const double cpu0 = l.pid > 0 ? bench::run_seconds(l.pid) : 0;
  const double t0 = now_s();
  std::thread r0(receiver, l.printer, 11u, 0), r1(receiver, l.pos, 22u, 1);
  std::thread s0(sender, l.pos, 11u), s1(sender, l.printer, 22u);
  s0.join();
  s1.join();
  r0.join();
  r1.join();
  f.seconds = now_s() - t0;
  f.cpu = l.pid > 0 ? bench::run_seconds(l.pid) - cpu0 : -1;
  f.intact = ok[0] && ok[1];
  return f;
}

void summary(const char* what, std::vector<double> v, const char* unit) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  std::printf("  %-44s min %9.3f  median %9.3f  max %9.3f %s  (%zu runs)\n", what, v.front(), v[v.size() / 2],
              v.back(), unit, v.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const size_t mib = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 10;
  const size_t paced_kib = argc > 3 ? static_cast<size_t>(std::atol(argv[3])) : 16;
  signal(SIGPIPE, SIG_IGN);
  char tmpl[] = "/tmp/ecf-monitor-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  const bool socat = have_socat();
  if (!socat) std::printf("socat is not installed: its variants are skipped\n");

  // --- latency ---
  std::vector<Kind> kinds{Kind::Direct, Kind::Monitor};
  if (socat) kinds.push_back(Kind::Socat);
  std::vector<double> med[4], p99[4], ratio_med, ratio_p99;
  std::mt19937 shuffle(2027);
  constexpr int kTrips = 400;
  for (int r = 0; r < rounds; ++r) {
    std::vector<Kind> order = kinds;
    std::shuffle(order.begin(), order.end(), shuffle);
    double m[4] = {-1, -1, -1, -1}, q[4] = {-1, -1, -1, -1};
    for (Kind k : order) {
      Line l;
      if (!l.start(k, 9600, dir)) {
        std::printf("%s: could not start\n", name(k));
        l.finish();
        continue;
      }
      const auto us = latency(l, kTrips);
      l.finish();
      const int i = static_cast<int>(k);
      m[i] = pct(us, 0.5);
      q[i] = pct(us, 0.99);
      if (m[i] >= 0) {
        med[i].push_back(m[i]);
        p99[i].push_back(q[i]);
      }
    }
    if (socat && m[1] > 0 && m[2] > 0) {
      ratio_med.push_back(m[1] / m[2]);
      ratio_p99.push_back(q[1] / q[2]);
    }
  }
  std::printf("== latency of one byte, point of sale to printer and back (%d trips a run)\n", kTrips);
  for (Kind k : kinds) {
    const int i = static_cast<int>(k);
    summary((std::string(name(k)) + ": median").c_str(), med[i], "us");
    summary((std::string(name(k)) + ": p99").c_str(), p99[i], "us");
  }
  summary("monitor / socat, median (within a round)", ratio_med, "x");
  summary("monitor / socat, p99 (within a round)", ratio_p99, "x");

  // --- throughput and CPU ---
  std::vector<Kind> flows{Kind::Monitor};
  if (socat) flows.push_back(Kind::SocatX);
  for (unsigned baud : {115200u, 9600u}) {
    std::vector<double> secs[4], cpu[4], ratio;
    int broken[4] = {0, 0, 0, 0};
    for (int r = 0; r < rounds; ++r) {
      std::vector<Kind> order = flows;
      std::shuffle(order.begin(), order.end(), shuffle);
      double c[4] = {-1, -1, -1, -1};
      for (Kind k : order) {
        Line l;
        if (!l.start(k, baud, dir)) {
          l.finish();
          continue;
        }
        const Flow f = throughput(l, mib << 20, 0);
        l.finish();
        const int i = static_cast<int>(k);
        secs[i].push_back(f.seconds);
        cpu[i].push_back(f.cpu);
        c[i] = f.cpu;
        if (!f.intact) ++broken[i];
      }
      if (socat && c[1] > 0 && c[3] > 0) ratio.push_back(c[1] / c[3]);
    }
    std::printf("== %zu MiB each way at once, ports set to %u baud (pty speed)\n", mib, baud);
    for (Kind k : flows) {
      const int i = static_cast<int>(k);
      summary((std::string(name(k)) + ": seconds").c_str(), secs[i], "s");
      summary((std::string(name(k)) + ": CPU").c_str(), cpu[i], "s");
      std::printf("  %-44s %d of %zu runs lost or reordered bytes\n", name(k), broken[i], secs[i].size());
    }
    summary("monitor CPU / socat -x CPU (within a round)", ratio, "x");
  }

  // --- paced: a real line's stream ---
  for (unsigned baud : {115200u, 9600u}) {
    const size_t kib = baud == 9600 ? paced_kib : paced_kib * 8;
    std::vector<double> cpu[4], ratio;
    int broken[4] = {0, 0, 0, 0};
    std::vector<Kind> order = flows;
    std::shuffle(order.begin(), order.end(), shuffle);
    double c[4] = {-1, -1, -1, -1};
    double seconds = 0;
    for (Kind k : order) {
      Line l;
      if (!l.start(k, baud, dir)) {
        l.finish();
        continue;
      }
      const Flow f = throughput(l, kib << 10, baud / 10.0);
      l.finish();
      const int i = static_cast<int>(k);
      cpu[i].push_back(f.cpu);
      c[i] = f.cpu;
      seconds = f.seconds;
      if (!f.intact) ++broken[i];
    }
    std::printf("== %zu KiB each way at once, paced at %u baud (%.1f s a run, 1 run each)\n", kib, baud, seconds);
    for (Kind k : flows) {
      const int i = static_cast<int>(k);
      summary((std::string(name(k)) + ": CPU").c_str(), cpu[i], "s");
      std::printf("  %-44s %d lost or reordered\n", name(k), broken[i]);
    }
    if (socat && c[1] > 0 && c[3] > 0) std::printf("  monitor CPU / socat -x CPU: %.2f x\n", c[1] / c[3]);
  }
  std::string rm = "rm -rf '" + dir + "'";
  [[maybe_unused]] int r = std::system(rm.c_str());
  return 0;
}
