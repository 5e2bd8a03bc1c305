/*
 * Builds command frames and moves bytes over a non-blocking descriptor. Reads and writes are tried
 * first, and poll() waits only when they cannot proceed. open() must succeed before any transfer.
 */
#include "sim/line_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "sim/frame_decoder.h"

namespace sim {

// The length counts the payload and the two sum bytes, but not itself: one byte 0x41 gives length
// 3 and sum 0x41.
Bytes make_frame(const Bytes& payload) {
  Bytes f;
  f.reserve(payload.size() + 5);
  f.push_back(kSTX);
  put_word(f, unsigned(payload.size() + 2));
  unsigned sum = 0;
  for (uint8_t b : payload) {
    f.push_back(b);
    sum += b;
  }
  put_word(f, sum & 0xFFFF);
  return f;
}

Bytes payload_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

LineClient::~LineClient() { close(); }

bool LineClient::open(const std::string& path, std::string& err) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    err = path + ": " + std::strerror(errno);
    return false;
  }
  struct termios t;
  // A path that is not a terminal fails here and is used as it is.
  if (::tcgetattr(fd_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  return true;
}

void LineClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The time-out applies to each wait, not the whole send; on false, part of the bytes may already
// be written.
bool LineClient::send(const Bytes& bytes, int timeout_ms) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += size_t(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
    struct pollfd p = {fd_, POLLOUT, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
  }
  return true;
}

Bytes LineClient::receive(size_t n, int timeout_ms) {
  Bytes r;
  uint8_t buf[65536];
  while (r.size() < n) {
    ssize_t got = ::read(fd_, buf, std::min(sizeof buf, n - r.size()));
    if (got > 0) {
      r.insert(r.end(), buf, buf + got);
      continue;
    }
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;
    struct pollfd p = {fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) break;
    // A hang-up with input still pending goes on reading, so the last bytes are not lost.
    if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) break;
  }
  return r;
}

Bytes LineClient::receive_until(uint8_t end, size_t max, int timeout_ms) {
  Bytes r;
  while (r.size() < max) {
    // Reading singly leaves whatever follows `end` on the line for the next call.
    Bytes b = receive(1, timeout_ms);
    if (b.empty()) break;
    r.push_back(b[0]);
    if (b[0] == end) break;
  }
  return r;
}

// When input is waiting without a hang-up, this consumes one byte of it.
bool LineClient::hung_up(int timeout_ms) {
  struct pollfd p = {fd_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR)) return true;
  uint8_t b;
  ssize_t n = ::read(fd_, &b, 1);
  return n == 0 || (n < 0 && errno == EIO);
}

}  // namespace sim
