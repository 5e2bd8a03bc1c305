// The MFD reading in the real console against the real simulator (ecf-sim
// --mfd, paced at 9600 baud), beside the time the line needs for the
// printer's replies and beside a bare client sending the same frames.
//
//   bench_mfd_reading [rounds]
//
// Each round runs, in a shuffled order, the console on a pty of its own
// with COM1 on a fresh simulator's pty (no trace), timed from the Enter
// that starts the reading to its first page on the terminal (the menu
// key's 50 ms pause and the menu's discard of 100 ms of silence included,
// and also given without them), and a bare client: the same 43 frames
// written and their replies read with plain read() calls from another
// fresh simulator, paced the same way.  The simulator paces only what it
// sends (the frames cross the pty at once), so the line time is that of
// the replies alone.  Ratios are taken within each round.  Nothing is
// asserted.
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

#include <random>

#include "bench_rounds.h"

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

// A fresh ecf-sim --mfd paced at 9600 baud; its pty's path.
struct Sim {
  pid_t pid = -1;
  std::string pty;
  ~Sim() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

bool start_sim(Sim& s) {
  s.pid = bench::start_sim(ECF_SIM_BIN, {"--mfd", "--fault", "baud=9600"}, s.pty);
  return s.pid > 0 && !s.pty.empty();
}

// The bare client: each frame written, its whole reply read, nothing else.
double bare_round() {
  Sim s;
  if (!start_sim(s)) {
    std::fprintf(stderr, "ecf-sim did not start\n");
    return -1;
  }
  const int fd = ::open(s.pty.c_str(), O_RDWR | O_NOCTTY);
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

// One reading in a console of its own, on a fresh simulator: Enter to
// the first page.
double round_once(const std::string& dir) {
  Sim sim;
  if (!start_sim(sim)) return -1;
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
    execl(ECF_CONSOLE_BIN, ECF_CONSOLE_BIN, "--com1", sim.pty.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  double r = -1;
  if (wait_for(out, "Impressoras Fiscais")) {
    put("4");
    if (wait_for(out, "Demonstracao")) {
      put("5");
      if (wait_for(out, "Informacoes da Impressora")) {
        put("\x1bOA");  // the bar to the last entry, which has no key
        usleep(300000);
        out.clear();
        const auto t0 = Clock::now();
        put("\r");
        if (wait_for(out, "tela 1", 120000)) r = std::chrono::duration<double>(Clock::now() - t0).count();
      }
    }
  }
  kill(g_child, SIGTERM);
  int st = 0;
  waitpid(g_child, &st, 0);
  close(g_master);
  return r;
}

std::string spread(const std::vector<double>& v, const char* fmt) { return bench::spread(v, fmt, "run"); }

// The menu key's pause and the menu's discard of 100 ms of silence.
constexpr double kPausas = 0.050 + 0.100;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  char tmpl[] = "/tmp/bench-mfd-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const Linha l = line_bytes();
  const double printer = l.received * 10.0 / 9600.0;
  std::mt19937 rng(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  std::vector<double> t, t_np, bare, r_line, r_line_np, r_bare, r_bare_np, bare_line;
  for (int i = 0; i < rounds; ++i) {
    double c = -1, b = -1;
    if (rng() % 2) {
      c = round_once(tmpl);
      b = bare_round();
    } else {
      b = bare_round();
      c = round_once(tmpl);
    }
    if (c < 0 || b < 0) {
      std::fprintf(stderr, "round %d: a reading did not end\n", i + 1);
      continue;
    }
    t.push_back(c);
    t_np.push_back(c - kPausas);
    bare.push_back(b);
    r_line.push_back(c / printer);
    r_line_np.push_back((c - kPausas) / printer);
    r_bare.push_back(c / b);
    r_bare_np.push_back((c - kPausas) / b);
    bare_line.push_back(b / printer);
    std::printf("round %d: console key to page %.3f s; bare client %.3f s\n", i + 1, c, b);
  }
  std::string rm = std::string("rm -rf ") + tmpl;
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", tmpl);
  if (t.empty()) return 1;
  std::printf("MFD reading: %ld bytes sent, %ld received (43 commands); the printer's replies take %.3f s of "
              "line at 9600 baud\n",
              l.sent, l.received, printer);
  std::printf("console, Enter to the first page (holds 150 ms of fixed pauses: the menu key's 50 ms, the\n"
              "  menu's 100 ms discard): %s s; without them %s s\n",
              spread(t, "%.3f").c_str(), spread(t_np, "%.3f").c_str());
  std::printf("  / the replies' line time: %s x; without the pauses %s x\n", spread(r_line, "%.3f").c_str(),
              spread(r_line_np, "%.3f").c_str());
  std::printf("  / the bare client, same round: %s x; without the pauses %s x\n", spread(r_bare, "%.3f").c_str(),
              spread(r_bare_np, "%.3f").c_str());
  std::printf("bare client: %s s = %s x the replies' line time\n", spread(bare, "%.3f").c_str(),
              spread(bare_line, "%.3f").c_str());
  return 0;
}
