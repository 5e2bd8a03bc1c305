// The MFD reading in the real console against its built-in simulator paced
// at 9600 baud, beside the time the line itself needs for the same bytes.
//
//   bench_mfd_reading [rounds]
//
// Each round starts ecf-console --simulate=mfd,baud=9600 --trace on a pty
// of its own, goes to the information menu, starts the reading and times it
// from the Enter that starts it to the first page on the terminal (the
// menu's own pauses and its discard of 100 ms of silence included), and,
// from the trace, from the first frame to the last byte received.  The line
// time is 10 bits a byte at 9600 baud for every byte of the reading: the 43
// frames the console sends and every byte the printer answers.  The
// simulator paces only what it sends, so the figure is also given against
// the printer's direction alone, and beside a bare client: the same 43
// frames written and their replies read with plain read() calls from the
// same paced simulator, in the same run.  Nothing is asserted.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reply bytes before the status, per read of the reading, in its order;
// the first (the status read) answers with its status alone.
constexpr int kDados[] = {0,  20, 20, 3, 20, 20, 20, 186, 2, 2,   1,   1,   3,   6, 2,
                          2,  2,  3,  2, 2,  3,  2,  2,   3, 3,   2,   3,   2,   2, 2,
                          2,  2,  7,  6, 3,  1,  33, 436, 2, 60,  570, 570, 620};
// Plain reads (two-byte payloads): the status, the rates, the totalisers.
constexpr int kPlain[] = {0, 36, 37};

struct Linha {
  long sent = 0, received = 0;
};

Linha line_bytes() {
  Linha l;
  const int n = static_cast<int>(sizeof kDados / sizeof kDados[0]);
  for (int i = 0; i < n; ++i) {
    const bool plain = std::find(std::begin(kPlain), std::end(kPlain), i) != std::end(kPlain);
    l.sent += 3 + (plain ? 2 : 3) + 2;  // STX, length, payload, sum
    l.received += 1 + kDados[i] + 2;    // ACK, data, ST1 ST2
  }
  return l;
}

// The register (or, for a plain read, the command) of each read, in order.
constexpr int kLe[] = {19, 40, 58, 41, 42, 43, 44, 13, 14, 15, 20, 21, 253, 23, 9,
                       10, 11, 6,  9,  10, 7,  52, 53, 54, 55, 8,  56, 57,  12, 16,
                       18, 19, 22, 26, 27, 28, 26, 87, 29, 47, 48, 51, 49};

// The bare client: each frame written, its whole reply read, nothing else.
double bare_round() {
  sim::Options o;
  o.mfd = true;
  o.baud = 9600;
  sim::Simulator s(o);
  std::string err;
  if (!s.start(err)) {
    std::fprintf(stderr, "simulator: %s\n", err.c_str());
    return -1;
  }
  const int fd = ::open(s.slave_path().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  struct termios t = {};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  const auto t0 = Clock::now();
  for (size_t i = 0; i < sizeof kLe / sizeof kLe[0]; ++i) {
    const bool plain = std::find(std::begin(kPlain), std::end(kPlain), int(i)) != std::end(kPlain);
    std::vector<uint8_t> p = {0x1B};
    if (!plain) p.push_back('#');
    p.push_back(static_cast<uint8_t>(kLe[i]));
    std::vector<uint8_t> f = {0x02, static_cast<uint8_t>(p.size() + 2), 0};
    unsigned sum = 0;
    for (uint8_t b : p) {
      f.push_back(b);
      sum += b;
    }
    f.push_back(static_cast<uint8_t>(sum & 0xFF));
    f.push_back(static_cast<uint8_t>(sum >> 8));
    if (::write(fd, f.data(), f.size()) != static_cast<ssize_t>(f.size())) return -1;
    size_t want = 1 + static_cast<size_t>(kDados[i]) + 2;
    uint8_t buf[1024];
    while (want > 0) {
      const ssize_t n = ::read(fd, buf, std::min(want, sizeof buf));
      if (n <= 0) return -1;
      want -= static_cast<size_t>(n);
    }
  }
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  ::close(fd);
  s.stop();
  return secs;
}

int g_master = -1;
pid_t g_child = -1;

// Reads the pty until `needle` has been seen (the output so far is kept
// across calls); false after limit_ms.
bool wait_for(std::string& out, const char* needle, int limit_ms = 60000) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  size_t from = 0;
  char buf[65536];
  while (out.find(needle, from) == std::string::npos) {
    from = out.size() > 64 ? out.size() - 64 : 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    struct pollfd p = {g_master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(g_master, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void put(const char* s) {
  if (::write(g_master, s, std::strlen(s)) < 0) std::perror("write");
}

// Milliseconds of the day of a trace line ("HH:MM:SS.mmm DIR ...").
long line_ms(const std::string& l) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (std::sscanf(l.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4) return -1;
  return ((h * 60L + m) * 60 + sec) * 1000 + ms;
}

// Seconds from the first frame sent to the last byte received, in the
// trace past `from` bytes; < 0 when there is none.
double exchange_s(const std::string& path, std::streamoff from) {
  std::ifstream f(path);
  f.seekg(from);
  long first = -1, last = -1;
  for (std::string l; std::getline(f, l);) {
    const long t = line_ms(l);
    if (t < 0 || l.size() < 16) continue;
    if (first < 0 && l.compare(13, 2, "TX") == 0) first = t;
    if (l.compare(13, 2, "RX") == 0) last = t;
  }
  return first < 0 || last < first ? -1 : (last - first) / 1000.0;
}

std::streamoff size_of(const std::string& path) {
  std::ifstream f(path, std::ios::ate);
  return f ? static_cast<std::streamoff>(f.tellg()) : 0;
}

struct Round {
  double key_to_page = -1;
  double exchange = -1;
};

// One reading in a console of its own.
Round round_once(const std::string& dir) {
  struct winsize ws = {};
  ws.ws_col = 80;
  ws.ws_row = 25;
  g_child = forkpty(&g_master, nullptr, nullptr, &ws);
  if (g_child < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (g_child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("ESCDELAY", "25", 1);
    execl(ECF_CONSOLE_BIN, ECF_CONSOLE_BIN, "--simulate=mfd,baud=9600", "--trace", "trace.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  Round r;
  const std::string trace = dir + "/trace.txt";
  std::remove(trace.c_str());
  if (wait_for(out, "Impressoras Fiscais")) {
    put("4");
    if (wait_for(out, "Demonstracao")) {
      put("5");
      if (wait_for(out, "Informacoes da Impressora")) {
        out.clear();
        put("\x1bOA");  // the bar to the last entry, which has no key
        usleep(200000);
        const std::streamoff mark = size_of(trace);
        const auto t0 = Clock::now();
        put("\r");
        if (wait_for(out, "tela 1", 120000)) {
          r.key_to_page = std::chrono::duration<double>(Clock::now() - t0).count();
          usleep(200000);  // the trace is written as the bytes are taken
          r.exchange = exchange_s(trace, mark);
        }
      }
    }
  }
  kill(g_child, SIGTERM);
  int st = 0;
  waitpid(g_child, &st, 0);
  close(g_master);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  char tmpl[] = "/tmp/bench-mfd-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const Linha l = line_bytes();
  const double both = (l.sent + l.received) * 10.0 / 9600.0;
  const double printer = l.received * 10.0 / 9600.0;
  std::vector<double> t, ex, bare;
  for (int i = 0; i < rounds; ++i) {
    const Round c = round_once(tmpl);
    const double b = bare_round();
    if (c.key_to_page < 0 || c.exchange < 0 || b < 0) {
      std::fprintf(stderr, "round %d: a reading did not end\n", i + 1);
      continue;
    }
    t.push_back(c.key_to_page);
    ex.push_back(c.exchange);
    bare.push_back(b);
    std::printf("round %d: console key to page %.3f s, first frame to last byte %.3f s; bare client %.3f s\n",
                i + 1, c.key_to_page, c.exchange, b);
  }
  std::string rm = std::string("rm -rf ") + tmpl;
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", tmpl);
  if (t.empty()) return 1;
  std::sort(t.begin(), t.end());
  std::sort(bare.begin(), bare.end());
  std::sort(ex.begin(), ex.end());
  const double med = t[t.size() / 2];
  const double med_ex = ex[ex.size() / 2];
  const double med_bare = bare[bare.size() / 2];
  std::printf("MFD reading: %ld bytes sent, %ld received (43 commands)\n", l.sent, l.received);
  std::printf("line time at 9600 baud: %.3f s both directions, %.3f s the printer's alone\n", both, printer);
  std::printf("console, first frame to last byte, median of %zu: %.3f s = %.3f x the line time (%.3f x the "
              "printer's direction)\n",
              ex.size(), med_ex, med_ex / both, med_ex / printer);
  std::printf("console, key to first page, median: %.3f s = %.3f x the line time\n", med, med / both);
  std::printf("bare client, median: %.3f s = %.3f x the line time; console's exchange / bare client = %.3f\n",
              med_bare, med_bare / both, med_ex / med_bare);
  return 0;
}
