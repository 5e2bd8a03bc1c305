// The 512 KiB fiscal-memory dump over an unthrottled pty: the console's link
// (Transmite, then getdado byte by byte into a file) side by side with `cat`
// reading the same stream from the same kind of pty, in one run.
//
//   bench_dump [rounds]
//
// Both sides talk to the in-process simulator.  The figure is the ratio of
// the two times (median of the rounds); absolute times depend on the machine.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/steady_clock.h"
#include "sim/simulator.h"
#include "ui/console.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kDump = 524288;
const uint8_t kFrame[] = {0x02, 0x07, 0x00, 0x1B, 0x0B, 'M', 'F', '2',
                          static_cast<uint8_t>((0x1B + 0x0B + 'M' + 'F' + '2') & 0xFF),
                          static_cast<uint8_t>((0x1B + 0x0B + 'M' + 'F' + '2') >> 8)};


double link_round() {
  sim::Simulator s{sim::Options{}};
  std::string err;
  if (!s.start(err)) {
    std::fprintf(stderr, "simulator: %s\n", err.c_str());
    std::exit(1);
  }
  comm::set_port_path(0, s.slave_path());
  comm::init_com();
  const std::string out = "/tmp/bench_dump_link.dat";
  FILE* f = std::fopen(out.c_str(), "wb");
  char payload[] = {0x1B, 0x0B, 'M', 'F', '2', 0};
  const auto t0 = Clock::now();
  comm::Transmite(payload, 1, 5);
  for (size_t i = 0; i < kDump; ++i) std::fputc(comm::getdado(1000), f);
  std::fclose(f);
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  comm::getdado(1000);  // ST1, ST2: leave the line in step
  comm::getdado(1000);
  comm::close_com();
  struct stat st {};
  stat(out.c_str(), &st);
  if (static_cast<size_t>(st.st_size) != kDump) std::fprintf(stderr, "link: short file\n");
  return secs;
}

double cat_round() {
  sim::Simulator s{sim::Options{}};
  std::string err;
  if (!s.start(err)) std::exit(1);
  const std::string out = "/tmp/bench_dump_cat.dat";
  const int fd = ::open(s.slave_path().c_str(), O_RDWR | O_NOCTTY);
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 0);
    dup2(o, 1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  // ACK + dump + ST1 ST2.
  const size_t want = 1 + kDump + 2;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // cat is reading
  const auto t0 = Clock::now();
  if (::write(fd, kFrame, sizeof kFrame) != static_cast<ssize_t>(sizeof kFrame)) std::exit(1);
  struct stat st {};
  do {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    stat(out.c_str(), &st);
  } while (static_cast<size_t>(st.st_size) < want);
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ::close(fd);
  return secs;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  platform::SteadyClock clock;
  platform::ScriptedKeyboard keys(clock);
  platform::HeadlessDisplay display;
  platform::RecordingLauncher launcher;
  platform::install({&display, &keys, &clock, &launcher});
  platform::set_exit_throws(true);
  ui::reset_console();

  std::vector<double> link_t, cat_t;
  for (int r = 0; r < rounds; ++r) {
    cat_t.push_back(cat_round());
    link_t.push_back(link_round());
  }
  const double l = median(link_t), c = median(cat_t);
  const double lmin = *std::min_element(link_t.begin(), link_t.end());
  const double cmin = *std::min_element(cat_t.begin(), cat_t.end());
  std::printf("512 KiB fiscal-memory dump over a pty, %d rounds side by side\n", rounds);
  std::printf("                  median      best\n");
  std::printf("  console link : %8.2f ms %8.2f ms\n", l * 1e3, lmin * 1e3);
  std::printf("  cat          : %8.2f ms %8.2f ms  (polled every 0.2 ms)\n", c * 1e3, cmin * 1e3);
  std::printf("  ratio link/cat: %.2f (median), %.2f (best)\n", l / c, lmin / cmin);
  return 0;
}
