// The printer's side of a pty for the console's end-to-end tests: a line
// that floods, trickles, never ends a reading, answers like a printer,
// falls silent after the start-up's probe, or sends a table's records for
// ever.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace terminal_test {

constexpr uint8_t kSTX = 0x02, kACK = 0x06, kESC = 0x1B;

enum class Peer {
  Flood,    // bytes as fast as the line takes them, from the first moment
  Trickle,  // one byte every 50 ms, from the first moment
  NoEtx,    // a printer, until a reading X: then text for ever, no ETX
  Printer,  // every frame acknowledged; a reading X is a short text and ETX
  Silent,   // the start-up's probe acknowledged, then nothing ever again
  Records,  // a printer, until a table's records are asked: then records
            // for ever, no ETX, 4 KiB every 50 ms
};

// The printer's side of a pty, in a thread.
class HostilePeer {
 public:
  explicit HostilePeer(Peer kind) : kind_(kind) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    // Held open for the whole case, so the line's settings can be read
    // before and after the console and the master never sees a hang-up.
    hold_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    thread_ = std::thread([this] { run(); });
  }
  ~HostilePeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (hold_ >= 0) ::close(hold_);
    if (master_ >= 0) ::close(master_);
  }
  const std::string& path() const { return path_; }
  int hold() const { return hold_; }
  bool reading_started() const { return reading_; }
  long sent() const { return sent_; }

 private:
  void run() {
    std::string got;
    const std::string text(4096, 'X');
    while (!stop_) {
      const bool paced = kind_ == Peer::Trickle || kind_ == Peer::Records;
      const bool sending = kind_ == Peer::Flood || (reading_ && !paced);
      pollfd p{master_, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
      if (poll(&p, 1, paced ? 50 : 20) < 0) continue;
      if (p.revents & POLLIN) {
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
      }
      if (kind_ == Peer::Trickle) {
        write_all("T", 1);
        continue;
      }
      if (kind_ == Peer::Records && reading_) write_all(text.data(), text.size());
      if (sending && (p.revents & POLLOUT)) {
        const ssize_t n = ::write(master_, text.data(), text.size());
        if (n > 0) sent_ += n;
      }
      if (kind_ == Peer::NoEtx || kind_ == Peer::Printer || kind_ == Peer::Silent || kind_ == Peer::Records)
        answer_frames(got);
    }
  }
  // Every whole frame (STX, length low, high, that many bytes) is
  // acknowledged with a clear status; the reading X also starts the text.
  void answer_frames(std::string& got) {
    for (;;) {
      const size_t at = got.find(static_cast<char>(kSTX));
      if (at == std::string::npos || got.size() < at + 3) return;
      const size_t len = static_cast<uint8_t>(got[at + 1]) | static_cast<uint8_t>(got[at + 2]) << 8;
      if (got.size() < at + 3 + len) return;
      const bool reading_x = len >= 2 && got[at + 3] == static_cast<char>(kESC) && got[at + 4] == 'E';
      const bool table_records =
          len >= 3 && got[at + 3] == static_cast<char>(kESC) && got[at + 4] == 'P' && got[at + 5] == '>';
      got.erase(0, at + 3 + len);
      if (kind_ == Peer::Silent && answered_ > 0) continue;
      ++answered_;
      const char status[] = {static_cast<char>(kACK), 0, 0};
      write_all(status, 3);
      if (reading_x && kind_ == Peer::NoEtx) reading_ = true;
      if (table_records && kind_ == Peer::Records) reading_ = true;
      if (reading_x && kind_ == Peer::Printer) {
        const std::string text = "LEITURA X\r\nTOTAL 0,00\r\n\x03";
        write_all(text.data(), text.size());
      }
    }
  }
  void write_all(const char* p, size_t n) {
    while (n > 0 && !stop_) {
      const ssize_t w = ::write(master_, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
        sent_ += w;
      } else {
        pollfd q{master_, POLLOUT, 0};
        poll(&q, 1, 20);
      }
    }
  }

  Peer kind_;
  int master_ = -1;
  int hold_ = -1;
  std::string path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> reading_{false};
  std::atomic<long> sent_{0};
  int answered_ = 0;
};

}  // namespace terminal_test
