// The full reading of an older printer's registers (information menu,
// item 6) by the real console against the real simulator paced at 9600
// baud, beside the line time of the printer's replies and beside a bare
// client sending the same frames.
//
//   bench_rec_info [runs]
//
// ecf-sim runs with its `baud=9600` fault: it paces only its own replies
// (960 bytes a second), the console's frames cross the pty at once, so the
// line time is that of the replies alone.  ecf-console runs on a pty of
// this program, 80 x 25, with COM1 on the simulator's pty.  One traced
// session first, not timed, learns the frames the reading sends and the
// length of each reply; then each run, in a shuffled order, times the
// console without the trace from the key to the first page of the image
// on the terminal (the menu key's 50 ms pause and the menu's 100 ms
// discard included, and also given without them), and a bare client that
// writes those frames and reads their replies with plain read() calls.
// Ratios are taken within each run.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <algorithm>
#include <random>
#include <termios.h>
#include <vector>

#include "bench_rounds.h"

namespace {

using Clock = std::chrono::system_clock;

struct Proc {
  pid_t pid = -1;
  int fd = -1;  // the console's pty master; none for the simulator
};



Proc start_console(const std::string& dir, const std::string& port, bool traced) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  Proc c;
  c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    if (traced)
      execl(ECF_CONSOLE_BIN, ECF_CONSOLE_BIN, "--com1", port.c_str(), "--trace", "trace.txt",
            static_cast<char*>(nullptr));
    else
      execl(ECF_CONSOLE_BIN, ECF_CONSOLE_BIN, "--com1", port.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return c;
}

// Reads the console's output until it holds `needle`; false after limit.
bool wait_for(int fd, const char* needle, int limit_ms = 30000) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  char buf[8192];
  while (out.find(needle) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void type(int fd, const char* keys) { [[maybe_unused]] ssize_t n = write(fd, keys, std::strlen(keys)); }

// The exchanges of a traced reading: each frame sent and how many bytes
// came back before the next one.
struct Exchange {
  std::vector<uint8_t> frame;
  size_t reply = 0;
};

std::vector<Exchange> parse_trace(const std::string& path, size_t from) {
  std::ifstream f(path);
  f.seekg(static_cast<std::streamoff>(from));
  std::vector<Exchange> ex;
  std::string line;
  bool last_tx = false;
  while (std::getline(f, line)) {
    int h = 0, m = 0, sec = 0, ms = 0;
    char dir[3] = {};
    if (std::sscanf(line.c_str(), "%d:%d:%d.%d %2s", &h, &m, &sec, &ms, dir) != 5) continue;
    const size_t hex = line.find(' ', 13) + 1 + 4 + 2;  // past "DIR OFFS  "
    const size_t bar = line.find('|', hex);
    if (hex >= line.size() || bar == std::string::npos) continue;
    const bool tx = dir[0] == 'T';
    if (tx && (!last_tx || ex.empty())) ex.push_back({});
    last_tx = tx;
    for (size_t k = hex; k + 1 < bar; k += 3) {
      if (line[k] == ' ') continue;
      if (ex.empty()) break;  // bytes before the first frame
      if (tx)
        ex.back().frame.push_back(static_cast<uint8_t>(std::stoi(line.substr(k, 2), nullptr, 16)));
      else
        ++ex.back().reply;
    }
  }
  return ex;
}

// The bare client: each frame written, its whole reply read, nothing else.
double bare_client(const std::string& port, const std::vector<Exchange>& ex) {
  const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  const auto t0 = Clock::now();
  for (const Exchange& e : ex) {
    if (write(fd, e.frame.data(), e.frame.size()) != static_cast<ssize_t>(e.frame.size())) return -1;
    uint8_t buf[1024];
    for (size_t want = e.reply; want > 0;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return -1;
      const ssize_t n = read(fd, buf, std::min(want, sizeof buf));
      if (n <= 0) return -1;
      want -= static_cast<size_t>(n);
    }
  }
  const double d = std::chrono::duration<double>(Clock::now() - t0).count();
  close(fd);
  return d;
}

size_t file_size(const std::string& path) {
  std::ifstream f(path, std::ios::ate | std::ios::binary);
  return f ? static_cast<size_t>(f.tellg()) : 0;
}

std::string spread(const std::vector<double>& v, const char* fmt) { return bench::spread(v, fmt, "run"); }

void stop(Proc& p) {
  if (p.pid > 0) {
    kill(p.pid, SIGTERM);
    waitpid(p.pid, nullptr, 0);
  }
  if (p.fd >= 0) close(p.fd);
}

// The menu key's pause and the menu's discard of 100 ms of silence.
constexpr double kPausas = 0.050 + 0.100;

// One reading in a console of its own, from the key to the image's first
// page; the trace's exchanges when traced.  < 0 when it did not end.
double console_run(const std::string& dir, const std::string& port, bool traced, std::vector<Exchange>* ex) {
  std::remove((dir + "/trace.txt").c_str());
  Proc con = start_console(dir, port, traced);
  double seen = -1;
  if (wait_for(con.fd, "MAIO/03")) {
    type(con.fd, "4");
    wait_for(con.fd, "Demonstracao");
    type(con.fd, "5");
    wait_for(con.fd, "Informacoes da Impressora");
    // Past the key decoder's ESC delay and the menu's discard step, so
    // that the line is quiet when the key goes.
    usleep(500 * 1000);
    const size_t mark = traced ? file_size(dir + "/trace.txt") : 0;
    const auto t0 = Clock::now();
    type(con.fd, "6");
    if (wait_for(con.fd, "PAGE DOWN")) seen = std::chrono::duration<double>(Clock::now() - t0).count();
    if (traced && seen >= 0) {
      usleep(200 * 1000);  // the trace file is written as the bytes are taken
      *ex = parse_trace(dir + "/trace.txt", mark);
    }
  }
  stop(con);
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  char tmpl[] = "/tmp/ecf-bench-recinfo-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;

  Proc sim;
  std::string port;
  sim.pid = bench::start_sim(ECF_SIM_BIN, {"--fault", "baud=9600"}, port);
  if (port.empty()) {
    std::fprintf(stderr, "ecf-sim gave no pty\n");
    stop(sim);
    return 1;
  }
  std::vector<Exchange> ex;
  if (console_run(dir, port, true, &ex) < 0 || ex.empty()) {
    std::fprintf(stderr, "the traced reading did not end\n");
    stop(sim);
    return 1;
  }
  size_t tx = 0, rx = 0;
  for (const Exchange& e : ex) {
    tx += e.frame.size();
    rx += e.reply;
  }
  const double replies_s = double(rx) * 10.0 / 9600.0;
  std::printf("full reading against ecf-sim --fault baud=9600: %zu frames, %zu bytes sent, %zu received;\n"
              "  the replies take %.3f s of line; %d shuffled runs, no trace\n",
              ex.size(), tx, rx, replies_s, runs);
  std::mt19937 rng(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  std::vector<double> t, t_np, bare, r_line, r_line_np, r_bare, r_bare_np, bare_line;
  // Each run in a console of its own: a second reading in the same console
  // would start over the first one's pages, which the terminal then shows
  // without their being drawn again.
  for (int r = 0; r < runs; ++r) {
    double c = -1, b = -1;
    if (rng() % 2) {
      c = console_run(dir, port, false, nullptr);
      b = bare_client(port, ex);
    } else {
      b = bare_client(port, ex);
      c = console_run(dir, port, false, nullptr);
    }
    if (c < 0 || b < 0) {
      std::fprintf(stderr, "run %d: a reading did not end\n", r + 1);
      continue;
    }
    std::printf("  run %d: console key to first page %.3f s; bare client %.3f s\n", r + 1, c, b);
    t.push_back(c);
    t_np.push_back(c - kPausas);
    bare.push_back(b);
    r_line.push_back(c / replies_s);
    r_line_np.push_back((c - kPausas) / replies_s);
    r_bare.push_back(c / b);
    r_bare_np.push_back((c - kPausas) / b);
    bare_line.push_back(b / replies_s);
  }
  stop(sim);
  const std::string rm = "rm -rf '" + dir + "'";
  [[maybe_unused]] const int rc = std::system(rm.c_str());
  if (t.empty()) return 1;
  std::printf("console, key to the first page (holds 150 ms of fixed pauses: the menu key's 50 ms, the\n"
              "  menu's 100 ms discard): %s s; without them %s s\n",
              spread(t, "%.3f").c_str(), spread(t_np, "%.3f").c_str());
  std::printf("  / the replies' line time: %s x; without the pauses %s x\n", spread(r_line, "%.4f").c_str(),
              spread(r_line_np, "%.4f").c_str());
  std::printf("  / the bare client, same run: %s x; without the pauses %s x\n", spread(r_bare, "%.4f").c_str(),
              spread(r_bare_np, "%.4f").c_str());
  std::printf("bare client: %s s = %s x the replies' line time\n", spread(bare, "%.3f").c_str(),
              spread(bare_line, "%.4f").c_str());
  return 0;
}
