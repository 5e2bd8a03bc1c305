// How soon the real console ends when asked, while a line that never stops
// sending holds it: SIGTERM, and the terminal closed under nohup (SIGHUP
// ignored, so only the terminal's end itself can tell it).  The console
// runs on a pty of its own; the "printer" is a second pty whose master this
// program floods, trickles (a byte every 50 ms) or feeds a reading with no
// end.  Figures: median and worst time from the request to the console's
// exit, beside the 200 ms the byte loops are given to notice.
//   bench_stop [runs]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Line { Flood, Trickle, NoEtx };

struct Peer {
  int master = -1;
  std::string path;
  std::atomic<bool> stop{false};
  std::thread t;

  explicit Peer(Line kind) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
    t = std::thread([this, kind] { run(kind); });
  }
  ~Peer() {
    stop = true;
    t.join();
    close(master);
  }
  void run(Line kind) {
    const std::string text(4096, 'X');
    std::string got;
    bool reading = false;
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, kind == Line::Trickle ? 50 : 1);
      char buf[512];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      if (kind == Line::Trickle) {
        (void)!write(master, "T", 1);
      } else if (kind == Line::Flood || reading) {
        (void)!write(master, text.data(), text.size());
      } else {
        // Every frame acknowledged; the reading X (ESC 'E') starts the text.
        for (size_t at; (at = got.find('\x02')) != std::string::npos && got.size() >= at + 3;) {
          const size_t len = static_cast<uint8_t>(got[at + 1]) | static_cast<uint8_t>(got[at + 2]) << 8;
          if (got.size() < at + 3 + len) break;
          if (len >= 2 && got[at + 4] == 'E') reading = true;
          got.erase(0, at + 3 + len);
          (void)!write(master, "\x06\x00\x00", 3);
        }
      }
    }
  }
};

// Reads what the console draws until `text` has been seen (or time runs out).
bool wait_screen(int term, const char* text, int limit_ms) {
  std::string seen;
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (Clock::now() < end) {
    pollfd p{term, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = read(term, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
      if (seen.find(text) != std::string::npos) return true;
      if (seen.size() > 65536) seen.erase(0, seen.size() - 1024);
    }
  }
  return false;
}

void drain(int term, std::atomic<bool>& stop) {
  while (!stop) {
    pollfd p{term, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      if (read(term, buf, sizeof buf) <= 0) return;
    }
  }
}

// One run: milliseconds from the request to the console's exit, or -1.
double one_run(Line line, bool hang_up) {
  Peer peer(line);
  char dir[] = "/tmp/ecf-stop-bench-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  winsize ws{25, 80, 0, 0};
  int term = -1;
  const pid_t pid = forkpty(&term, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir) != 0) _exit(126);
    if (hang_up) signal(SIGHUP, SIG_IGN);
    setenv("TERM", "xterm-256color", 1);
    setenv("VISUAL", "true", 1);
    execl(ECF_CONSOLE_BIN, ECF_CONSOLE_BIN, "--com1", peer.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ready = true;
  if (line == Line::NoEtx) {
    ready = wait_screen(term, "Impressoras", 10000);
    for (const char* k : {"4", "3", "3"}) {
      (void)!write(term, k, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    (void)!write(term, "\r", 1);
    ready = ready && wait_screen(term, "Recebidos", 10000);
  }
  std::atomic<bool> stop{false};
  std::thread drainer([&] { drain(term, stop); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto asked = Clock::now();
  if (hang_up) {
    stop = true;
    drainer.join();
    close(term);
    term = -1;
  } else {
    kill(pid, SIGTERM);
  }
  int status = 0;
  double ms = -1;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (ms < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (!hang_up) {
    stop = true;
    drainer.join();
  }
  if (term >= 0) close(term);
  std::string rm = std::string("rm -rf ") + dir;
  (void)!system(rm.c_str());
  return ready ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("  %-34s %10s %10s %12s\n", "line, request", "median ms", "worst ms", "worst/200ms");
  const struct {
    const char* name;
    Line line;
    bool hang_up;
  } rows[] = {{"flood, SIGTERM", Line::Flood, false},          {"trickle, SIGTERM", Line::Trickle, false},
              {"reading without end, SIGTERM", Line::NoEtx, false},
              {"flood, terminal closed (nohup)", Line::Flood, true},
              {"trickle, terminal closed (nohup)", Line::Trickle, true},
              {"reading w/o end, terminal closed", Line::NoEtx, true}};
  for (const auto& r : rows) {
    std::vector<double> t;
    int lost = 0;
    for (int i = 0; i < runs; ++i) {
      const double ms = one_run(r.line, r.hang_up);
      if (ms < 0)
        ++lost;
      else
        t.push_back(ms);
    }
    std::sort(t.begin(), t.end());
    if (t.empty()) {
      std::printf("  %-34s never ended (%d runs)\n", r.name, lost);
      continue;
    }
    std::printf("  %-34s %10.1f %10.1f %12.2f%s\n", r.name, t[t.size() / 2], t.back(), t.back() / 200.0,
                lost ? "  (some runs never ended)" : "");
  }
  return 0;
}
