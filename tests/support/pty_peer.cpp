/*
 * Plays the far end of a serial line on a pseudo-terminal: one thread polls the master side,
 * records what arrives and sends what is queued. The test's calls change the shared state under
 * mu_, then write a byte to the wake pipe, because the poll has no timeout and would not notice
 * the change. Once the thread runs, the pty is closed or replaced only by a task handed to it, so
 * a descriptor does not go away while being polled. cv_ announces progress to waiting callers. The
 * headless console on real time is set up here too.
 */
#include "support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/reset_all.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace testing_support {

namespace {

// The termios speed constants are codes that need not equal the rate, hence the table. A rate not
// listed gives 0.
unsigned baud_of(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- console

RealTimeHeadless::RealTimeHeadless() {
  platform::install({&display, &keys, &clock, &launcher});
  platform::set_exit_throws(true);
  platform::reset_all();
}

RealTimeHeadless::~RealTimeHeadless() {
  // The handlers may still use the backends, so they run before the pointers to this object's
  // members are withdrawn.
  platform::run_exit_handlers();
  platform::install({});
}

std::string RealTimeHeadless::screen() const {
  std::string s;
  for (int r = 1; r <= platform::kRows; ++r) s += ui::row_text(r) + "\n";
  return s;
}

bool RealTimeHeadless::shows(const std::string& text) const {
  for (int r = 1; r <= platform::kRows; ++r)
    if (ui::row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// ---------------------------------------------------------------- peer

PtyPeer::PtyPeer(Options options) : options_(options) {
  char tmpl[] = "/tmp/ecf-pty-XXXXXX";
  if (!mkdtemp(tmpl)) {
    error_ = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  dir_ = tmpl;
  link_path_ = dir_ + "/port";
  // Non-blocking, so that loop() can drain the pipe until a read finds nothing, and a caller that
  // writes a wake byte while holding mu_ cannot stall on a full pipe.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) < 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  if (!open_pty()) return;
  ok_ = true;
  // Started last, since loop() uses the pipe and the pty at once. An earlier return leaves no
  // thread to join, and the destructor allows for that.
  thread_ = std::thread([this] { loop(); });
}

PtyPeer::~PtyPeer() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> g(mu_);
      stop_ = true;
    }
    // stop_ is looked at only after a wake, so the byte is needed to end the thread. The join
    // comes before the descriptors are closed, as the thread polls them.
    const char b = 1;
    [[maybe_unused]] ssize_t w = ::write(wake_[1], &b, 1);
    thread_.join();
  }
  close_pty();
  for (int& p : wake_)
    if (p >= 0) ::close(p);
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

bool PtyPeer::open_pty() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) < 0 || unlockpt(master_) < 0) {
    error_ = std::string("posix_openpt: ") + std::strerror(errno);
    return false;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    error_ = std::string("ptsname: ") + std::strerror(errno);
    return false;
  }
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    error_ = std::string(name) + ": " + std::strerror(errno);
    return false;
  }
  struct termios t {};
  tcgetattr(slave_, &t);
  if (options_.raw) {
    cfmakeraw(&t);
  } else {
    t.c_lflag |= ICANON | ECHO;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
  }
  tcsetattr(slave_, TCSANOW, &t);
  // With a blocking master, a long write would hold the thread, and mu_ with it, until the link
  // had read enough.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::unlink(link_path_.c_str());
  // symlink() fails on a name that exists, hence the unlink before it: reappear() may be called
  // without a vanish() first.
  if (::symlink(name, link_path_.c_str()) < 0) {
    error_ = link_path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void PtyPeer::close_pty() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  // The -1 marks the pty as closed: a second close does nothing, loop() stops watching it and
  // settings() returns its defaults.
  master_ = slave_ = -1;
}

void PtyPeer::check_rules() {
  // at_total counts from the first byte ever received. One read may satisfy several rules: if it
  // brings the total to 10, rules at 3 and 10 both queue their replies, in order.
  while (!rules_.empty() && received_.size() >= rules_.front().at_total) {
    out_.insert(out_.end(), rules_.front().reply.begin(), rules_.front().reply.end());
    rules_.erase(rules_.begin());
  }
}

void PtyPeer::loop() {
  uint8_t buf[4096];
  bool master_dead = false;
  int dead_fd = -1;
  for (;;) {
    struct pollfd p[2] = {{wake_[0], POLLIN, 0}, {-1, 0, 0}};
    {
      std::lock_guard<std::mutex> g(mu_);
      if (master_ != dead_fd) master_dead = false;
      if (master_ >= 0 && !master_dead) {
        p[1].fd = master_;
        // POLLOUT is asked for only while something is queued; otherwise a writable pty would make
        // poll return at once, over and over.
        p[1].events = static_cast<short>((reading_ ? POLLIN : 0) | (out_.empty() ? 0 : POLLOUT));
      }
    }
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[0].revents) {
      // Wake bytes carry no count, so several may merge into one pass. Draining comes before the
      // state is read, so a later change leaves its own byte for the next poll.
      while (::read(wake_[0], buf, sizeof buf) > 0) {
      }
      std::lock_guard<std::mutex> g(mu_);
      if (stop_) return;
      if (task_) {
        // Runs with mu_ held, so a task must use the members directly and not call methods that
        // lock it.
        task_();
        task_ = nullptr;
        task_done_ = true;
        cv_.notify_all();
      }
      // The task may have replaced the pty, which makes the poll result for the old descriptor
      // stale.
      continue;
    }
    const int fd = p[1].fd;
    if (fd < 0) continue;
    bool progress = false;
    if (p[1].revents & POLLIN) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        progress = true;
        std::lock_guard<std::mutex> g(mu_);
        received_.insert(received_.end(), buf, buf + n);
        check_rules();
        cv_.notify_all();
      }
    }
    if (p[1].revents & POLLOUT) {
      std::lock_guard<std::mutex> g(mu_);
      const ssize_t w = ::write(fd, out_.data(), out_.size());
      if (w > 0) {
        progress = true;
        // The pty may take only part of the queue; the rest stays at the front for the next round.
        out_.erase(out_.begin(), out_.begin() + w);
        cv_.notify_all();
      }
    }
    // The peer keeps the slave open, so a hang-up here means the pty is
    // unusable; stop watching it rather than spin on it.
    if (!progress && (p[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      master_dead = true;
      dead_fd = fd;
    }
  }
}

// Hands fn to the loop thread and waits until it has run; the wait releases mu_, which the thread
// needs. It requires a running thread, so ok() must be true, and one caller at a time, as there is
// a single task slot.
void PtyPeer::run_in_thread(std::function<void()> fn) {
  std::unique_lock<std::mutex> lk(mu_);
  task_ = std::move(fn);
  task_done_ = false;
  const char b = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_[1], &b, 1);
  cv_.wait(lk, [this] { return task_done_; });
}

void PtyPeer::answer_after(size_t count, Bytes reply) {
  {
    std::lock_guard<std::mutex> g(mu_);
    // Counts from the last pending rule, if there is one. With 20 bytes in, a count of 7 sets the
    // mark at 27, and a following count of 3 sets it at 30, not 23.
    const size_t base = rules_.empty() ? received_.size() : rules_.back().at_total;
    rules_.push_back({base + count, std::move(reply)});
    // A count of 0 with no rule pending is due already, and no new byte may come to trigger it.
    check_rules();
  }
  const char b = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_[1], &b, 1);
}

void PtyPeer::write(Bytes bytes) {
  {
    std::lock_guard<std::mutex> g(mu_);
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  const char b = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_[1], &b, 1);
}

void PtyPeer::set_reading(bool on) {
  {
    std::lock_guard<std::mutex> g(mu_);
    reading_ = on;
  }
  const char b = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_[1], &b, 1);
}

PtyPeer::Bytes PtyPeer::received() const {
  std::lock_guard<std::mutex> g(mu_);
  return received_;
}

bool PtyPeer::wait_received(size_t n, int timeout_ms) const {
  std::unique_lock<std::mutex> lk(mu_);
  return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                      [&] { return received_.size() >= n; });
}

// Replies queued by rules share out_ and are waited for too. True means that the pty took the
// bytes, not that the link has read them.
bool PtyPeer::wait_written(int timeout_ms) const {
  std::unique_lock<std::mutex> lk(mu_);
  return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return out_.empty(); });
}

// received_ and the rules are kept, so the byte counts run on across a later reappear().
void PtyPeer::vanish() {
  run_in_thread([this] {
    close_pty();
    out_.clear();
    // As a device node goes with its device; and the pty's number may be
    // given to someone else's pty at once.
    ::unlink(link_path_.c_str());
  });
}

bool PtyPeer::reappear(Bytes preload) {
  bool opened = false;
  // Capturing locals by reference works because run_in_thread() returns only after the task has
  // finished.
  run_in_thread([&] {
    close_pty();
    opened = open_pty();
    if (opened && !preload.empty()) out_.insert(out_.end(), preload.begin(), preload.end());
  });
  return opened;
}

LineSettings PtyPeer::settings() const {
  LineSettings s;
  std::lock_guard<std::mutex> g(mu_);
  struct termios t {};
  // The settings belong to the terminal, not to a descriptor, so the peer's own slave descriptor
  // shows what the link has set.
  if (slave_ < 0 || tcgetattr(slave_, &t) < 0) return s;
  s.speed = baud_of(cfgetospeed(&t));
  s.cs8 = (t.c_cflag & CSIZE) == CS8;
  s.parenb = t.c_cflag & PARENB;
  s.cstopb = t.c_cflag & CSTOPB;
  s.crtscts = t.c_cflag & CRTSCTS;
  s.clocal = t.c_cflag & CLOCAL;
  s.cread = t.c_cflag & CREAD;
  s.ixon = t.c_iflag & IXON;
  s.ixoff = t.c_iflag & IXOFF;
  s.icanon = t.c_lflag & ICANON;
  s.echo = t.c_lflag & ECHO;
  s.opost = t.c_oflag & OPOST;
  return s;
}

}  // namespace testing_support
