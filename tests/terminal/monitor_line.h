// The pieces around the monitor in its end-to-end tests: the real
// simulator as a process, a point-of-sale client on the monitor's pty, and
// a tap on the printer's line that records every byte each way (and can be
// pulled out and plugged in again, as a USB adapter is).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/decoder.h"
#include "terminal/tmux_session.h"

extern "C" char** environ;

namespace monitor_test {

using Bytes = std::string;

inline void make_raw(int fd) {
  struct termios t {};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
}

inline Bytes frame(const std::string& payload) {
  const auto f = protocol::frame_of(payload);
  return Bytes(f.begin(), f.end());
}

// ecf-sim, serving through the symbolic link `link`.
class SimProcess {
 public:
  SimProcess(const std::string& link, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{ECF_SIM_BIN, "--link", link};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, ECF_SIM_BIN, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    terminal_test::wait_poll([&] { struct stat st {}; return ::stat(link.c_str(), &st) == 0; },
                             terminal_test::kPatienceMs);
  }
  ~SimProcess() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  // Whether it has ended of itself (vanish-after).
  bool ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

// A pty whose slave the monitor opens as the printer's port (through the
// link `path`), relayed in a thread to the simulator's line at `sim`; it
// records what the monitor sent to the printer and what the printer sent
// back.  pull() takes the pty away (the monitor's end hangs up, the path
// is gone); plug() brings a new one under the same path.
class PrinterTap {
 public:
  PrinterTap(std::string path, std::string sim) : path_(std::move(path)), sim_(std::move(sim)) {
    sim_fd_ = ::open(sim_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (sim_fd_ >= 0) make_raw(sim_fd_);
    plug();
    thread_ = std::thread([this] { run(); });
  }
  ~PrinterTap() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> g(mu_);
    if (master_ >= 0) ::close(master_);
    if (sim_fd_ >= 0) ::close(sim_fd_);
    ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void pull() {
    std::lock_guard<std::mutex> g(mu_);
    ::unlink(path_.c_str());
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  void plug() {
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) return;
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    const std::string slave = ptsname(m);
    std::lock_guard<std::mutex> g(mu_);
    master_ = m;
    ::unlink(path_.c_str());
    [[maybe_unused]] int r = ::symlink(slave.c_str(), path_.c_str());
  }
  Bytes to_printer() const {
    std::lock_guard<std::mutex> g(mu_);
    return to_printer_;
  }
  Bytes from_printer() const {
    std::lock_guard<std::mutex> g(mu_);
    return from_printer_;
  }

 private:
  void run() {
    char buf[4096];
    while (!stop_) {
      int m;
      {
        std::lock_guard<std::mutex> g(mu_);
        m = master_;
      }
      pollfd p[2] = {{sim_fd_, POLLIN, 0}, {m, POLLIN, 0}};
      if (poll(p, m >= 0 ? 2 : 1, 20) <= 0) continue;
      std::lock_guard<std::mutex> g(mu_);
      if (master_ != m) continue;  // pulled meanwhile
      if (p[0].revents & POLLIN) {
        const ssize_t n = ::read(sim_fd_, buf, sizeof buf);
        if (n > 0) {
          from_printer_.append(buf, static_cast<size_t>(n));
          if (m >= 0) write_all(m, buf, static_cast<size_t>(n));
        }
      }
      if (m >= 0 && (p[1].revents & POLLIN)) {
        const ssize_t n = ::read(m, buf, sizeof buf);
        if (n > 0) {
          to_printer_.append(buf, static_cast<size_t>(n));
          write_all(sim_fd_, buf, static_cast<size_t>(n));
        }
      }
    }
  }
  static void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
      } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        return;
      } else {
        pollfd q{fd, POLLOUT, 0};
        poll(&q, 1, 20);
      }
    }
  }

  std::string path_, sim_;
  int sim_fd_ = -1;
  int master_ = -1;
  mutable std::mutex mu_;
  Bytes to_printer_, from_printer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The point of sale: opens the monitor's link, sends frames and keeps
// every byte that comes back.
class PosClient {
 public:
  bool open(const std::string& link) {
    terminal_test::wait_poll([&] { struct stat st {}; return ::stat(link.c_str(), &st) == 0; },
                             terminal_test::kPatienceMs);
    fd_ = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) make_raw(fd_);
    return fd_ >= 0;
  }
  // A line the test opened itself (a pty's master standing in for the
  // far end of a serial cable).
  void adopt(int fd) {
    fd_ = fd;
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  ~PosClient() { close(); }
  // Sends the bytes and takes what comes back until `quiet_ms` pass with
  // nothing (a reply is done: the printer has nothing more to say).
  void send(const Bytes& b, int quiet_ms = 400) {
    size_t done = 0;
    while (done < b.size()) {
      const ssize_t w = ::write(fd_, b.data() + done, b.size() - done);
      if (w > 0) {
        done += static_cast<size_t>(w);
        sent_ += b.substr(done - static_cast<size_t>(w), static_cast<size_t>(w));
      } else {
        pollfd q{fd_, POLLOUT, 0};
        poll(&q, 1, 20);
      }
    }
    collect(quiet_ms);
  }
  void collect(int quiet_ms) {
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0) return;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      got_.append(buf, static_cast<size_t>(n));
    }
  }
  const Bytes& sent() const { return sent_; }
  const Bytes& got() const { return got_; }

 private:
  int fd_ = -1;
  Bytes sent_, got_;
};

// The bytes of one direction in a text trace ("TX"/"RX" hex lines), put
// back together.
inline Bytes trace_bytes(const std::string& trace, const char* dir) {
  Bytes out;
  size_t at = 0;
  while (at < trace.size()) {
    size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(at, end - at);
    at = end + 1;
    // "hh:mm:ss.mmm TX 0000  02 04 00 ... |....|"
    if (line.size() < 22 || line.compare(13, 2, dir) != 0 || line[15] != ' ' || line[16] == '=') continue;
    const size_t bar = line.find('|', 22);
    for (size_t k = 22; k + 2 <= bar && k + 2 <= line.size(); k += 3) {
      if (line[k] == ' ') break;
      out += static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16));
    }
  }
  return out;
}

}  // namespace monitor_test
