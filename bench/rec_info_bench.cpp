// The full reading of an older printer's registers (information menu,
// item 6) by the real console against the real simulator paced at 9600
// baud, beside the line time of the bytes that crossed the line.
//
//   bench_rec_info [runs]
//
// ecf-sim runs with its `baud=9600` fault (its replies leave at 960 bytes
// a second); ecf-console runs on a pty of this program, 80 x 25, with COM1
// on the simulator's pty.  Two sessions, side by side in one run:
//   - traced (--trace): the bytes each way and the time from the first
//     frame of the reading to the last byte received, as the console's
//     reader thread stamped them;
//   - untraced: the time from the key to the first page of the image on
//     the terminal, as the operator sees it.
// Line time: 10 bits a byte at 9600 baud, both directions.  The simulator
// paces only its own replies; the console's frames cross the pty at once,
// so the line time of the replies alone is given as well.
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
#include <vector>

namespace {

using Clock = std::chrono::system_clock;

struct Proc {
  pid_t pid = -1;
  int fd = -1;  // the pty master (console) or the stdout pipe (simulator)
};

Proc start_sim() {
  int p[2];
  if (pipe(p) != 0) std::exit(1);
  Proc s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(p[1], 1);
    close(p[0]);
    close(p[1]);
    execl(ECF_SIM_BIN, ECF_SIM_BIN, "--fault", "baud=9600", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(p[1]);
  s.fd = p[0];
  return s;
}

std::string read_line(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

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

// One trace line's time of day in ms, direction and byte count.
struct Rec {
  long ms;
  bool tx;
  int bytes;
};

std::vector<Rec> parse_trace(const std::string& path, size_t from) {
  std::ifstream f(path);
  f.seekg(static_cast<std::streamoff>(from));
  std::vector<Rec> recs;
  std::string line;
  while (std::getline(f, line)) {
    int h = 0, m = 0, s = 0, ms = 0;
    char dir[3] = {};
    if (std::sscanf(line.c_str(), "%d:%d:%d.%d %2s", &h, &m, &s, &ms, dir) != 5) continue;
    const size_t hex = line.find(' ', 13) + 1 + 4 + 2;  // past "DIR OFFS  "
    const size_t bar = line.find('|', hex);
    if (hex >= line.size() || bar == std::string::npos) continue;
    int n = 0;
    for (size_t k = hex; k + 1 < bar; k += 3)
      if (line[k] != ' ') ++n;
    recs.push_back({((h * 60 + m) * 60 + s) * 1000L + ms, dir[0] == 'T', n});
  }
  return recs;
}

size_t file_size(const std::string& path) {
  std::ifstream f(path, std::ios::ate | std::ios::binary);
  return f ? static_cast<size_t>(f.tellg()) : 0;
}

void stop(Proc& p) {
  kill(p.pid, SIGTERM);
  waitpid(p.pid, nullptr, 0);
  close(p.fd);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  char tmpl[] = "/tmp/ecf-bench-recinfo-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;

  Proc sim = start_sim();
  const std::string port = read_line(sim.fd);
  if (port.empty()) {
    std::fprintf(stderr, "ecf-sim gave no pty\n");
    return 1;
  }
  std::printf("full reading (40 reads) against ecf-sim --fault baud=9600, %d runs a session\n", runs);

  // Runs alternate traced and untraced, each in a console of its own: a
  // second reading in the same console would start over the first one's
  // pages, which the terminal then shows without their being drawn again.
  for (int r = 0; r < runs; ++r) {
    for (int traced = 1; traced >= 0; --traced) {
      std::remove((dir + "/trace.txt").c_str());
      Proc con = start_console(dir, port, traced != 0);
      if (!wait_for(con.fd, "MAIO/03")) {
        std::fprintf(stderr, "the main menu did not appear\n");
        stop(con);
        stop(sim);
        return 1;
      }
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
      if (!wait_for(con.fd, "PAGE DOWN")) {
        std::fprintf(stderr, "the image's first page did not appear\n");
        stop(con);
        break;
      }
      const double seen_s = std::chrono::duration<double>(Clock::now() - t0).count();
      if (traced) {
        usleep(200 * 1000);  // the trace file is written as the bytes are taken
        const std::vector<Rec> recs = parse_trace(dir + "/trace.txt", mark);
        long first_tx = -1, last_rx = -1;
        long tx = 0, rx = 0, frames = 0;
        // Turn-arounds: the console's, from a reply's last byte to the next
        // frame; the simulator's, from a frame to its reply's first byte.
        long console_gaps = 0, sim_gaps = 0;
        for (size_t i = 1; i < recs.size(); ++i) {
          if (recs[i].tx && !recs[i - 1].tx) console_gaps += recs[i].ms - recs[i - 1].ms;
          if (!recs[i].tx && recs[i - 1].tx) sim_gaps += recs[i].ms - recs[i - 1].ms;
        }
        for (const Rec& k : recs) {
          if (k.tx) {
            ++frames;
            tx += k.bytes;
            if (first_tx < 0) first_tx = k.ms;
          } else {
            rx += k.bytes;
            last_rx = k.ms;
          }
        }
        if (frames != 40) std::printf("  (the reading sent %ld frames, not 40)\n", frames);
        const double line_s = double(tx + rx) * 10.0 / 9600.0;
        const double replies_s = double(rx) * 10.0 / 9600.0;
        const double measured = double(last_rx - first_tx) / 1000.0;
        std::printf(
            "  run %d traced:   %ld bytes sent, %ld received; first frame to last byte %.3f s; line time "
            "%.3f s (replies alone %.3f s); ratio %.4f (to the replies alone %.4f)\n",
            r + 1, tx, rx, measured, line_s, replies_s, measured / line_s, measured / replies_s);
        std::printf("  run %d traced:   turn-arounds: the console's %ld ms in all, the simulator's %ld ms\n", r + 1,
                    console_gaps, sim_gaps);
        std::printf("  run %d traced:   key to the first page on the terminal %.3f s, %.4f of the line time\n",
                    r + 1, seen_s, seen_s / line_s);
      } else {
        // The same reads and lengths as the traced run beside it.
        std::printf("  run %d untraced: key to the first page on the terminal %.3f s\n", r + 1, seen_s);
      }
      stop(con);
    }
  }
  stop(sim);
  const std::string rm = "rm -rf '" + dir + "'";
  [[maybe_unused]] const int rc = std::system(rm.c_str());
  return 0;
}
