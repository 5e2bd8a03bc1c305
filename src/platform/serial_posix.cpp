// The termios serial device: the opening sequence, the reader thread that
// plays the part of the receive interrupt, the modem lines and the close
// that never waits on the kernel.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/crash_restore.h"
#include "platform/line_settings.h"
#include "platform/serial_device.h"

namespace platform {

namespace {

SerialFault fault_of_open_errno(int e) {
  switch (e) {
    case ENOENT:
    case EIO:  // a ttyS node with no UART behind it
    case ENXIO:
    case ENODEV:
    case ENOTDIR: return SerialFault::no_device;
    case EACCES:
    case EPERM:
    case EROFS: return SerialFault::no_permission;
    case EBUSY: return SerialFault::busy;
    case ENOTTY: return SerialFault::not_a_tty;
    default: return SerialFault::other;
  }
}

void fail(SerialError& error, SerialFault fault, int e) {
  error.fault = fault;
  error.err = e;
  error.detail = e ? std::strerror(e) : "";
}

// A pty answers the modem ioctls with ENOTTY (and some adapters with
// EINVAL): the link keeps the lines' logical state, so failures are not
// errors here.
void modem_lines(int fd, int bits, bool on) { ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits); }

class PosixSerial final : public SerialDevice {
 public:
  ~PosixSerial() override { close(); }

  bool open(const std::string& path, SerialSink& sink, SerialError& error) override;
  void close() override;
  bool is_open() const override { return open_.load(); }
  int write(const uint8_t* data, size_t n, unsigned timeout_ms) override;
  TxWoken wait_writable(Keyboard& keys, unsigned timeout_ms) override;
  void set_rts(bool on) override { modem(TIOCM_RTS, on); }
  void set_dtr(bool on) override { modem(TIOCM_DTR, on); }

 private:
  void modem(int bits, bool on) {
    std::lock_guard<std::mutex> g(fd_mu_);
    if (fd_ >= 0) modem_lines(fd_, bits, on);
  }
  void reader_loop();
  // Sleeps ms unless close() wakes it; true when the reader is to stop.
  bool pause(int ms);
  void vanish();

  // Reads shorter than kSmallRead come from a line at its own pace.
  static constexpr size_t kSmallRead = 64;
  static constexpr int kSlowStreamMs = 10;
  static constexpr unsigned kShortReadsForSlow = 3;
  // A reply of known length needs no look-again pause once it is all in,
  // and no longer one than its last bytes take at 9600 baud (10 bits a
  // byte): the tail of a short reply, and the next reply's first byte, are
  // then not held in the kernel for the rest of the 10 ms.
  int look_again_ms() const {
    const long owed = sink_->still_owed();
    if (owed < 0) return kSlowStreamMs;
    if (owed == 0) return 0;
    const long ms = (owed * 10 * 1000 + 9599) / 9600;
    return static_cast<int>(std::min<long>(ms, kSlowStreamMs));
  }

  // fd_mu_ guards fd_ between the main thread (writes, modem lines, close)
  // and the reader thread, which closes the device when it vanishes.  The
  // reader reads fd_ without it: only the reader closes it while running,
  // and close() joins the reader before touching it.
  std::mutex fd_mu_;
  int fd_ = -1;
  std::atomic<bool> open_{false};
  struct termios saved_{};
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  SerialSink* sink_ = nullptr;
  std::thread reader_;
};

bool PosixSerial::open(const std::string& path, SerialSink& sink, SerialError& error) {
  close();
  error = SerialError{};
  if (path.empty()) {
    fail(error, SerialFault::absent, 0);
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    fail(error, fault_of_open_errno(e), e);
    return false;
  }
  auto refuse = [&](SerialFault fault, int e) {
    ::close(fd);
    fail(error, fault, e);
    return false;
  };
  if (!isatty(fd)) return refuse(SerialFault::not_a_tty, ENOTTY);
  // The advisory lock is what other serial programs take; TIOCEXCL then
  // keeps even those that do not lock from opening the port behind us.
  if (flock(fd, LOCK_EX | LOCK_NB) < 0) {
    const int e = errno;
    return refuse(e == EWOULDBLOCK ? SerialFault::busy : SerialFault::other, e);
  }
  ioctl(fd, TIOCEXCL);
  auto refuse_excl = [&](SerialFault fault, int e) {
    ioctl(fd, TIOCNXCL);
    return refuse(fault, e);
  };

  struct termios found {};
  if (tcgetattr(fd, &found) < 0) return refuse_excl(SerialFault::not_a_tty, errno);
  const struct termios want = line_settings(found, B9600);
  if (tcsetattr(fd, TCSANOW, &want) < 0) return refuse_excl(SerialFault::bad_settings, errno);
  struct termios got {};
  if (tcgetattr(fd, &got) < 0 || !settings_hold(want, got)) {
    tcsetattr(fd, TCSANOW, &found);
    return refuse_excl(SerialFault::bad_settings, 0);
  }
  // Some drivers drop the modem lines when the settings change, so they
  // are raised after the last tcsetattr.
  modem_lines(fd, TIOCM_DTR | TIOCM_RTS, true);

  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) < 0) {
    const int e = errno;
    tcsetattr(fd, TCSANOW, &found);
    return refuse_excl(SerialFault::other, e);
  }
  saved_ = found;
  crash_restore_add(fd, saved_);
  {
    std::lock_guard<std::mutex> g(fd_mu_);
    fd_ = fd;
  }
  sink_ = &sink;
  stop_ = false;
  open_ = true;
  reader_ = std::thread([this] { reader_loop(); });
  return true;
}

void PosixSerial::close() {
  if (reader_.joinable()) {
    stop_ = true;
    const char b = 1;
    [[maybe_unused]] ssize_t w = ::write(wake_[1], &b, 1);
    sink_->wake_reader();
    reader_.join();
  }
  {
    std::lock_guard<std::mutex> g(fd_mu_);
    if (fd_ >= 0) {
      // Output still queued is thrown away first: restoring the settings
      // or closing must not wait for a printer that holds the line.
      tcflush(fd_, TCIOFLUSH);
      tcsetattr(fd_, TCSANOW, &saved_);
      crash_restore_remove(fd_);
      ioctl(fd_, TIOCNXCL);
      ::close(fd_);
      fd_ = -1;
    }
  }
  open_ = false;
  for (int& p : wake_) {
    if (p >= 0) ::close(p);
    p = -1;
  }
}

int PosixSerial::write(const uint8_t* data, size_t n, unsigned timeout_ms) {
  std::lock_guard<std::mutex> g(fd_mu_);
  if (fd_ < 0) return kGone;
  struct pollfd p {fd_, POLLOUT, 0};
  const int r = poll(&p, 1, static_cast<int>(timeout_ms));
  if (r < 0) return errno == EINTR ? 0 : kGone;
  if (r == 0) return 0;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return kGone;
  const ssize_t w = ::write(fd_, data, n);
  if (w > 0) return static_cast<int>(w);
  if (w < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return kGone;
}

SerialDevice::TxWoken PosixSerial::wait_writable(Keyboard& keys, unsigned timeout_ms) {
  // The keyboard's wait may end the program (a termination signal), whose
  // exit handlers close this port: fd_mu_ cannot be held across it.  A
  // duplicate keeps the descriptor valid meanwhile even if the reader
  // closes the original because the device vanished (the duplicate then
  // reports the hang-up, and the write that follows says the device is
  // gone).
  int fd;
  {
    std::lock_guard<std::mutex> g(fd_mu_);
    if (fd_ < 0) return TxWoken::gone;
    fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  }
  if (fd < 0) return keys.wait_key(static_cast<int>(timeout_ms)) ? TxWoken::key : TxWoken::time;
  const Keyboard::Woken w = keys.wait_key_or_writable(fd, static_cast<int>(timeout_ms));
  ::close(fd);
  switch (w) {
    case Keyboard::Woken::key: return TxWoken::key;
    case Keyboard::Woken::writable: return TxWoken::writable;
    case Keyboard::Woken::time: break;
  }
  return TxWoken::time;
}

// The device went away (a USB adapter pulled, the far end of a pty
// closed).  It is closed at once, so that the adapter can come back under
// the same name; the settings cannot be restored on a dead device.  The
// reader never exits the program and never touches the screen: it only
// tells the link.
void PosixSerial::vanish() {
  {
    std::lock_guard<std::mutex> g(fd_mu_);
    if (fd_ >= 0) {
      crash_restore_remove(fd_);
      ::close(fd_);
      fd_ = -1;
    }
  }
  open_ = false;
  sink_->gone();
}

bool PosixSerial::pause(int ms) {
  struct pollfd p {wake_[0], POLLIN, 0};
  if (poll(&p, 1, ms) > 0) {
    uint8_t drain[16];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
  }
  return stop_;
}

void PosixSerial::reader_loop() {
  uint8_t buf[16384];
  const int fd = fd_;
  unsigned short_reads = 0;
  // poll() said the device hung up or failed: a read that then finds
  // nothing confirms it (it would otherwise be asked again for ever).
  bool hung = false;
  for (;;) {
    // Never read more than the ring can take: when it is full the bytes
    // stay in the kernel (and the printer sees RTS low) until there is room.
    const size_t room = sink_->wait_room(stop_);
    if (stop_ || room == 0) return;
    // What the kernel holds is read read after read (the descriptor does
    // not block); only once it has nothing more does the reader sleep in
    // poll(), so a fast stream costs one call per chunk, not two.
    const ssize_t n = ::read(fd, buf, std::min(room, sizeof buf));
    if (n > 0) {
      hung = false;
      // The next read follows at once: the main thread is woken once a
      // block has come, the reply is complete, or the kernel is empty.
      sink_->deliver_more(buf, static_cast<size_t>(n));
      // A few bytes at a time, read after read, is a line at its own pace
      // (9600 baud is a byte a millisecond): the next look waits
      // kSlowStreamMs, so that both threads wake about a hundred times a
      // second for a long reading instead of once per byte, as a UART's
      // receive FIFO would let them.  The first bytes of a reply have
      // already gone; the rest wait in the kernel (4 KiB, seconds of the
      // line) a few ms at most.  One short read inside a fast stream is
      // not a slow line: pausing there would stall the stream 10 ms.
      short_reads = static_cast<size_t>(n) < kSmallRead ? short_reads + 1 : 0;
      if (short_reads >= kShortReadsForSlow) {
        const int ms = look_again_ms();
        if (ms > 0) {
          sink_->idle();
          if (pause(ms)) return;
        }
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN || hung) {
      // A read of 0 bytes on a tty, or EIO: the device has hung up.
      vanish();
      return;
    }
    // Nothing waiting: sleep until a byte comes or close() wakes this
    // thread, once whoever waits for what came has been told.
    sink_->idle();
    struct pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      vanish();
      return;
    }
    if (p[1].revents) {
      uint8_t drain[16];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
      if (stop_) return;
    }
    hung = (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p[0].revents & POLLIN);
  }
}

}  // namespace

std::unique_ptr<SerialDevice> make_posix_serial() { return std::make_unique<PosixSerial>(); }

}  // namespace platform
