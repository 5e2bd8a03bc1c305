// The fiscal memory dump into "Mf.dat" as a user meets it: the real
// ecf-console on a pty of this program's own (80 x 25, xterm-256color)
// against the real ecf-sim on its own pty, paced at 9600 baud.
//
//   bench_mf_dump [KiB: 512 or 32] [runs]
//
// Each run starts ecf-sim --fault baud=9600 and ecf-console --com1 on its
// terminal, goes to the information menu, opens the dump's size menu and
// times from the key that chooses the size (the command goes out) to
// "Dados armazenados em Mf.dat" on the terminal.  Beside it, the line time:
// 10 bits a byte at 9600 baud for every byte of the exchange, the frame
// sent and the acknowledgement, the image and the status bytes received.
// The console's CPU (user + system, all its threads, from wait4) over the
// same run, as a share of one core.  The file is checked for its size.
// Figures, not assertions: absolute times depend on the machine.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_rounds.h"

namespace {

using Clock = std::chrono::steady_clock;

bool read_until(int fd, std::string& out, const char* needle, int limit_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  size_t from = 0;
  char buf[65536];
  while (out.find(needle, from) == std::string::npos) {
    from = out.size() > 64 ? out.size() - 64 : 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    struct pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000))) <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void put(int fd, const char* s) {
  if (::write(fd, s, std::strlen(s)) < 0) std::perror("write");
}

// ecf-sim on its own: its terminal's path is its first line.
pid_t start_sim(std::string& path) { return bench::start_sim(ECF_SIM_BIN, {"--fault", "baud=9600"}, path); }

struct Run {
  double secs = -1;
  double cpu = -1;
  long long size = -1;
};

Run run_once(const std::string& dir, bool big) {
  Run r;
  std::string sim_path;
  const pid_t sim = start_sim(sim_path);
  if (sim < 0 || sim_path.empty()) return r;
  int master = -1;
  struct winsize ws = {};
  ws.ws_col = 80;
  ws.ws_row = 25;
  const pid_t con = forkpty(&master, nullptr, nullptr, &ws);
  if (con == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    // ECF_CONSOLE names another build to compare (an older one, say).
    const char* bin = std::getenv("ECF_CONSOLE") ? std::getenv("ECF_CONSOLE") : ECF_CONSOLE_BIN;
    execl(bin, bin, "--com1", sim_path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  const std::string mf = dir + "/Mf.dat";
  std::remove(mf.c_str());
  if (read_until(master, out, "Impressoras Fiscais", 20000)) {
    put(master, "4");
    if (read_until(master, out, "Demonstracao", 10000)) {
      put(master, "5");
      if (read_until(master, out, "Informacoes da Impressora", 10000)) {
        put(master, "7");
        if (read_until(master, out, "Bytes a serem Lidos", 10000)) {
          out.clear();
          const auto t0 = Clock::now();
          put(master, big ? "1" : "0");
          if (read_until(master, out, "Dados armazenados em Mf.dat", 1200000)) {
            r.secs = std::chrono::duration<double>(Clock::now() - t0).count();
            struct stat st = {};
            if (::stat(mf.c_str(), &st) == 0) r.size = st.st_size;
          }
        }
      }
    }
  }
  kill(con, SIGTERM);
  int status = 0;
  struct rusage ru = {};
  // Drain the terminal while the console ends, so that it never blocks.
  for (;;) {
    const pid_t w = wait4(con, &status, WNOHANG, &ru);
    if (w == con) break;
    char buf[4096];
    struct pollfd p = {master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0 && ::read(master, buf, sizeof buf) <= 0) {
      wait4(con, &status, 0, &ru);
      break;
    }
  }
  r.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
  close(master);
  kill(sim, SIGTERM);
  waitpid(sim, &status, 0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const bool big = argc <= 1 || std::atoi(argv[1]) != 32;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  char tmpl[] = "/tmp/bench-mfdump-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const long long image = big ? 524288 : 32768;
  const long long sent = 3 + (big ? 5 : 4) + 2;  // STX, length, payload, sum
  const long long received = 1 + image + 2;       // ACK, the image, ST1 ST2
  const double line = (sent + received) * 10.0 / 9600.0;
  std::printf("dump of %lld KiB: %lld bytes sent, %lld received; line time at 9600 baud %.3f s\n",
              image / 1024, sent, received, line);
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    const Run r = run_once(tmpl, big);
    if (r.secs < 0) {
      std::fprintf(stderr, "run %d: the dump did not end\n", i + 1);
      continue;
    }
    ratios.push_back(r.secs / line);
    std::printf("run %d: key to \"Dados armazenados\" %.3f s = %.4f x the line time; Mf.dat %lld bytes%s; "
                "console CPU %.3f s = %.3f %% of one core over the run\n",
                i + 1, r.secs, r.secs / line, r.size, r.size == image ? "" : " (WRONG SIZE)", r.cpu,
                100.0 * r.cpu / r.secs);
  }
  std::string rm = std::string("rm -rf ") + tmpl;
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", tmpl);
  if (ratios.empty()) return 1;
  std::sort(ratios.begin(), ratios.end());
  std::printf("median of %zu: %.4f x the line time\n", ratios.size(), ratios[ratios.size() / 2]);
  return 0;
}
