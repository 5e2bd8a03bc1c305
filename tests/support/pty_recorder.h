// A pty of the test's own whose master side is read all the time, in a
// thread (a full pty buffer would stop the writer), keeping everything
// written to the slave side.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class Pty {
 public:
  Pty(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    reader_ = std::thread([this] { read_loop(); });
  }
  ~Pty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return master_ >= 0; }
  int slave() const { return slave_; }

  void resize(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void type(const std::string& bytes) {
    [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  // Everything written since the last call.  The terminal's writes are in
  // the pty when the call that made them returns, so a marker written to
  // the slave now arrives after all of them: waiting for it is waiting for
  // exactly those bytes, however slowly the reader runs on a loaded machine.
  std::string take() {
    const std::string marker = "\x02" "ecf-take-" + std::to_string(++takes_) + "\x03";
    [[maybe_unused]] const ssize_t n = write(slave_, marker.data(), marker.size());
    std::unique_lock<std::mutex> lock(mu_);
    size_t at = std::string::npos;
    arrived_.wait_for(lock, std::chrono::seconds(30),
                      [&] { return (at = out_.find(marker)) != std::string::npos; });
    std::string out;
    if (at == std::string::npos) {
      out.swap(out_);
    } else {
      out = out_.substr(0, at);
      out_.erase(0, at + marker.size());
    }
    return out;
  }

 private:
  void read_loop() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mu_);
      out_.append(buf, static_cast<size_t>(n));
      arrived_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::condition_variable arrived_;
  std::string out_;
  int takes_ = 0;
};

}  // namespace testing_support
