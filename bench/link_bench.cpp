// What the printer link costs, the link alone, in-process (headless, on
// the steady clock): how fast it takes bytes from an unthrottled pty,
// against a plain read() loop on the same kind of pty; and the CPU it uses
// while a wait window is up (receive and transmit) for a while.  This finds
// where the link's time goes; the figure a user sees is bench_reading's,
// from the real binaries.
//
//   bench_link [megabytes] [wait-seconds] [rounds]
//
// The link runs its own POSIX serial code on the slave side of a pty this
// program owns; a writer thread plays the printer on the master side.  Each
// round takes the megabytes once by each reader, in an order drawn for that
// round; both are timed from the writer's start to their last byte (counted,
// not polled), and their ratio is taken within the round.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_rounds.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/steady_clock.h"
#include "ui/console.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pty {
  int master = -1;
  int slave = -1;  // held so the pty lives while the link reopens it
  std::string path;
};

Pty open_pty() {
  Pty p;
  p.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (p.master < 0 || grantpt(p.master) < 0 || unlockpt(p.master) < 0) {
    std::perror("posix_openpt");
    std::exit(1);
  }
  char name[128];
  ptsname_r(p.master, name, sizeof name);
  p.path = name;
  p.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct termios t {};
  tcgetattr(p.slave, &t);
  cfmakeraw(&t);
  tcsetattr(p.slave, TCSANOW, &t);
  return p;
}

void close_pty(Pty& p) {
  ::close(p.master);
  ::close(p.slave);
}

// The printer: writes n bytes as fast as the pty takes them.
std::thread writer(int fd, size_t n) {
  return std::thread([fd, n] {
    std::vector<uint8_t> buf(65536);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i % 251);
    size_t sent = 0;
    while (sent < n) {
      const size_t chunk = std::min(buf.size() - sent % buf.size(), n - sent);
      const ssize_t w = ::write(fd, buf.data() + sent % buf.size(), chunk);
      if (w > 0) sent += static_cast<size_t>(w);
      else if (w < 0 && errno != EINTR && errno != EAGAIN) return;
    }
  });
}

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double cpu_seconds() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Baseline: read() straight from the slave, 4 KiB at a time.
double plain_read_rate(size_t n) {
  Pty p = open_pty();
  std::vector<uint8_t> buf(4096);
  const auto t0 = Clock::now();
  std::thread w = writer(p.master, n);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(p.slave, buf.data(), buf.size());
    if (r > 0) got += static_cast<size_t>(r);
    else if (r < 0 && errno != EINTR) break;
  }
  const double s = seconds_since(t0);
  w.join();
  close_pty(p);
  return static_cast<double>(got) / s;
}

// The link: the reader thread fills the ring, getdado takes byte by byte.
double link_rate(size_t n, bool& intact) {
  Pty p = open_pty();
  comm::reset_link(nullptr);
  comm::set_port_path(0, p.path);
  comm::init_com();
  intact = true;
  const auto t0 = Clock::now();
  std::thread w = writer(p.master, n);
  for (size_t i = 0; i < n; ++i) {
    const uint16_t b = comm::getdado(1000);
    if (b != (i % 65536) % 251) intact = false;
  }
  const double s = seconds_since(t0);
  w.join();
  comm::close_com();
  close_pty(p);
  return static_cast<double>(n) / s;
}

struct WaitCost {
  double wall;
  double cpu;
};

// A receive wait with a silent printer; N at the prompt after `secs`.
WaitCost receive_wait(platform::ScriptedKeyboard& keys, platform::Clock& clock, int secs) {
  Pty p = open_pty();
  comm::reset_link(nullptr);
  comm::set_port_path(0, p.path);
  comm::init_com();
  keys.push(keys::key_word_of('N'), clock.now_ms() + 1000u * secs);
  const double c0 = cpu_seconds();
  const auto t0 = Clock::now();
  comm::getdado(1000);
  const WaitCost cost{seconds_since(t0), cpu_seconds() - c0};
  comm::close_com();
  close_pty(p);
  return cost;
}

// A transmit wait: the printer reads nothing, so the pty fills up (in well
// under a millisecond) and the writes make no progress; N at the prompt
// after `secs`.
WaitCost transmit_wait(platform::ScriptedKeyboard& keys, platform::Clock& clock, int secs) {
  Pty p = open_pty();
  comm::reset_link(nullptr);
  comm::set_port_path(0, p.path);
  comm::init_com();
  keys.push(keys::key_word_of('N'), clock.now_ms() + 1000u * secs);
  const double c0 = cpu_seconds();
  const auto t0 = Clock::now();
  for (size_t i = 0; !comm::flgabort; ++i) comm::poebufout(static_cast<uint8_t>(i));
  const WaitCost cost{seconds_since(t0), cpu_seconds() - c0};
  comm::close_com();
  close_pty(p);
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const int secs = argc > 2 ? std::atoi(argv[2]) : 10;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
  if (mib < 1 || rounds < 1) bench::die("usage: bench_link [megabytes >= 1] [wait-seconds] [rounds >= 1]");
  const size_t n = mib << 20;

  platform::SteadyClock clock;
  platform::ScriptedKeyboard keys{clock};
  platform::HeadlessDisplay display;
  platform::RecordingLauncher launcher;
  platform::install({&display, &keys, &clock, &launcher});
  ui::reset_console();

  std::printf("receive by the LINK ALONE (in-process, headless), %zu MiB over an unthrottled pty: where the\n"
              "link's time goes, not what a user sees (that is bench_reading's, from the real binaries).\n"
              "The link's byte-at-a-time path (getdado); the block path the files take is bench_dump's.\n"
              "%d rounds, the order of the two readers drawn for each; both timed from the writer's start\n"
              "to their last byte, counted (no polling); the ratio taken within each round\n",
              mib, rounds);
  std::vector<double> plain, linked, ratio;
  bool intact = true;
  for (int r = 1; r <= rounds; ++r) {
    double p = 0, l = 0;
    const std::vector<int> order = bench::shuffled(2);
    for (int side : order) {
      if (side == 0) {
        p = plain_read_rate(n);
      } else {
        bool ok = false;
        l = link_rate(n, ok);
        intact = intact && ok;
      }
    }
    plain.push_back(p / 1e6);
    linked.push_back(l / 1e6);
    ratio.push_back(l / p);
    std::printf("  round %d (%s first): read() %.1f MB/s, link %.1f MB/s, link / read() %.2f\n", r,
                order[0] == 0 ? "read()" : "link", p / 1e6, l / 1e6, l / p);
    std::fflush(stdout);
  }
  std::vector<double> over_line;
  for (double l : linked) over_line.push_back(l * 1e6 / 960);
  std::printf("  min / median / max:\n");
  std::printf("    read() loop, 4 KiB reads: %s MB/s\n", bench::spread(plain, "%.1f").c_str());
  std::printf("    link, getdado byte by byte: %s MB/s (data %s)\n", bench::spread(linked, "%.1f").c_str(),
              intact ? "intact in every round" : "CORRUPTED");
  std::printf("    link / read(), within each round: %s x\n", bench::spread(ratio).c_str());
  std::printf("    link against a 9600 baud line (960 bytes a second): %s x faster\n",
              bench::spread(over_line, "%.0f").c_str());

  const WaitCost rx = receive_wait(keys, clock, secs);
  std::printf("receive wait window for %.1f s: CPU %.3f s = %.3f%% of one core\n", rx.wall, rx.cpu,
              100 * rx.cpu / rx.wall);
  const WaitCost tx = transmit_wait(keys, clock, secs);
  std::printf("transmit wait window for %.1f s: CPU %.3f s = %.3f%% of one core\n", tx.wall, tx.cpu,
              100 * tx.cpu / tx.wall);
  platform::install({});
  if (!intact) std::fprintf(stderr, "bench_link: the link's data came out CORRUPTED\n");
  return intact ? 0 : 1;
}
