// The relay's ends and its thread: termios, ptys, the link, poll().
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/crash_restore.h"
#include "platform/line_settings.h"
#include "platform/relay.h"

namespace platform {

namespace {

int64_t wall_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
int64_t mono_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Speed {
  unsigned baud;
  speed_t code;
};
constexpr Speed kSpeeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},
                             {9600, B9600},     {19200, B19200},   {38400, B38400},
                             {57600, B57600},   {115200, B115200}, {230400, B230400}};

speed_t speed_code(unsigned baud) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) return s.code;
  return B0;
}

std::string sys_text(int e) { return std::strerror(e); }

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Whether `link` may be replaced: a symbolic link to a pty that is gone
// (left by a monitor that was killed).  A link to a live terminal belongs
// to a program still serving it.
bool stale_pty_link(const std::string& link, std::string& why) {
  char target[256];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) {
    why = link + ": exists and is not a symbolic link";
    return false;
  }
  const std::string to(target, static_cast<size_t>(n));
  struct stat st {};
  if (to.rfind("/dev/pts/", 0) != 0) {
    why = link + ": exists and leads to " + to + ", not to a pty of a monitor; choose another path";
    return false;
  }
  if (::stat(link.c_str(), &st) == 0) {
    why = link + ": in use, it leads to the live terminal " + to + "; choose another path";
    return false;
  }
  return true;
}

}  // namespace

bool relay_baud_supported(unsigned baud) { return speed_code(baud) != B0; }

// One end of the relay.
struct Relay::End {
  RelaySide side = RelaySide::Pos;
  RelayEnd cfg;
  unsigned baud = 9600;
  bool passive = false;

  int fd = -1;    // what is read and written: the device, or our pty's master
  int hold = -1;  // own pty: its slave, held so the line outlives the program's opens
  std::string pty;
  bool link_made = false;
  struct termios saved {};
  bool restore = false;

  // What waits to be written to this end, and since when it has not moved.
  std::vector<uint8_t> out;
  std::size_t out_pos = 0;
  int64_t moved_ms = 0;
  int64_t retry_at_ms = 0;

  bool up() const { return fd >= 0; }
  std::size_t pending() const { return out.size() - out_pos; }

  // The known-good sequence of the console's own port, at `baud`.
  bool open_device(std::string& error) {
    const int flags = (passive ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const int f = ::open(cfg.path.c_str(), flags);
    if (f < 0) {
      error = cfg.path + ": " + sys_text(errno);
      return false;
    }
    auto refuse = [&](const std::string& why) {
      ioctl(f, TIOCNXCL);
      ::close(f);
      error = cfg.path + ": " + why;
      return false;
    };
    if (!isatty(f)) return refuse("not a terminal device");
    if (flock(f, LOCK_EX | LOCK_NB) < 0)
      return refuse(errno == EWOULDBLOCK ? "held by another program" : sys_text(errno));
    ioctl(f, TIOCEXCL);
    struct termios found {};
    if (tcgetattr(f, &found) < 0) return refuse(sys_text(errno));
    const struct termios want = line_settings(found, speed_code(baud));
    if (tcsetattr(f, TCSANOW, &want) < 0) return refuse(sys_text(errno));
    struct termios got {};
    if (tcgetattr(f, &got) < 0 || !settings_hold(want, got)) {
      tcsetattr(f, TCSANOW, &found);
      return refuse("the line settings did not hold");
    }
    // Raised after the last tcsetattr, as the console does; on a pty the
    // ioctl fails with ENOTTY and the line goes on without modem lines.
    if (!passive) {
      int bits = TIOCM_DTR | TIOCM_RTS;
      ioctl(f, TIOCMBIS, &bits);
    }
    saved = found;
    restore = true;
    crash_restore_add(f, saved);
    fd = f;
    return true;
  }

  bool open_pty(std::string& error) {
    const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
      error = "cannot create a pty: " + sys_text(errno);
      if (m >= 0) ::close(m);
      return false;
    }
    char name[128];
    if (::ptsname_r(m, name, sizeof name) != 0) {
      error = "cannot name the pty: " + sys_text(errno);
      ::close(m);
      return false;
    }
    const int h = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (h < 0) {
      error = std::string(name) + ": " + sys_text(errno);
      ::close(m);
      return false;
    }
    // Raw from the start: a program that opens the line and sets nothing
    // must not have its frames echoed or its line ends turned.
    struct termios t {};
    if (tcgetattr(h, &t) == 0) {
      const struct termios want = line_settings(t, speed_code(baud));
      tcsetattr(h, TCSANOW, &want);
    }
    struct stat st {};
    if (::lstat(cfg.path.c_str(), &st) == 0) {
      std::string why;
      if (!stale_pty_link(cfg.path, why)) {
        error = why;
        ::close(h);
        ::close(m);
        return false;
      }
      ::unlink(cfg.path.c_str());
    }
    if (::symlink(name, cfg.path.c_str()) != 0) {
      error = cfg.path + ": " + sys_text(errno);
      ::close(h);
      ::close(m);
      return false;
    }
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    link_made = true;
    pty = name;
    hold = h;
    fd = m;
    return true;
  }

  bool open(std::string& error) { return cfg.own_pty ? open_pty(error) : open_device(error); }

  // The device went away: closed at once, so that it can come back under
  // the same name; its settings cannot be put back on a dead device.
  void vanish(int64_t now) {
    if (cfg.own_pty) close();
    if (fd >= 0) {
      crash_restore_remove(fd);
      ioctl(fd, TIOCNXCL);
      close_fd(fd);
    }
    restore = false;
    out.clear();
    out_pos = 0;
    retry_at_ms = now + kRetryMs;
  }

  void close() {
    if (fd >= 0 && restore) {
      // Output still queued is thrown away first: restoring the settings
      // must not wait for a device that holds the line.
      tcflush(fd, TCIOFLUSH);
      tcsetattr(fd, TCSANOW, &saved);
      crash_restore_remove(fd);
      ioctl(fd, TIOCNXCL);
    }
    restore = false;
    close_fd(fd);
    close_fd(hold);
    if (link_made) {
      char target[256];
      const ssize_t n = ::readlink(cfg.path.c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, static_cast<size_t>(n)) == pty) ::unlink(cfg.path.c_str());
      link_made = false;
    }
  }

  // Writes what it can of `out` now; false when the end failed.
  bool flush(int64_t now) {
    while (pending() > 0) {
      const ssize_t w = ::write(fd, out.data() + out_pos, pending());
      if (w > 0) {
        out_pos += static_cast<size_t>(w);
        moved_ms = now;
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      return false;
    }
    if (pending() == 0) {
      out.clear();
      out_pos = 0;
    }
    return true;
  }
};

Relay::Relay() = default;
Relay::~Relay() { stop(); }

bool Relay::start(const RelayOptions& o, std::string& error) {
  stop();
  opt_ = o;
  if (!relay_baud_supported(o.baud)) {
    error = "unsupported line speed " + std::to_string(o.baud);
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    ends_[i] = std::make_unique<End>();
    End& e = *ends_[i];
    e.side = static_cast<RelaySide>(i);
    e.cfg = i == 0 ? o.pos : o.printer;
    e.baud = o.baud;
    e.passive = o.passive;
    if (o.passive) e.cfg.own_pty = false;
    if (!e.open(error)) {
      for (auto& x : ends_)
        if (x) x->close();
      return false;
    }
    e.moved_ms = mono_ms();
  }
  if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) < 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) < 0) {
    error = "pipe: " + sys_text(errno);
    stop();
    return false;
  }
  counts_ = RelayCounts{};
  counts_.up[0] = counts_.up[1] = true;
  thread_ = std::thread([this] { run(); });
  return true;
}

void Relay::stop() {
  if (thread_.joinable()) {
    [[maybe_unused]] ssize_t w = ::write(stop_[1], "x", 1);
    thread_.join();
  }
  for (auto& e : ends_) {
    if (e) e->close();
    e.reset();
  }
  for (int* p : {stop_, wake_}) {
    close_fd(p[0]);
    close_fd(p[1]);
  }
}

std::string Relay::pos_pty() const { return ends_[0] ? ends_[0]->pty : std::string(); }

RelayCounts Relay::counts() const {
  std::lock_guard<std::mutex> g(mu_);
  return counts_;
}

void Relay::take(std::vector<RelayEvent>& out) {
  char drain[64];
  while (::read(wake_[0], drain, sizeof drain) > 0) {
  }
  // Swapped out under the lock, moved after it: the relay thread never
  // waits on more than a swap.
  std::vector<RelayEvent> got;
  {
    std::lock_guard<std::mutex> g(mu_);
    got.swap(queue_);
    queued_bytes_ = 0;
  }
  if (out.empty()) {
    out.swap(got);
    return;
  }
  for (auto& e : got) out.push_back(std::move(e));
}

void Relay::push(RelayEvent&& e, bool droppable) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> g(mu_);
    if (droppable && queued_bytes_ + e.bytes.size() > opt_.queue_bytes) {
      ++counts_.dropped_copies;
      counts_.dropped_bytes += e.bytes.size();
      return;
    }
    wake = queue_.empty();
    queued_bytes_ += e.bytes.size();
    queue_.push_back(std::move(e));
  }
  if (wake) [[maybe_unused]] ssize_t w = ::write(wake_[1], "w", 1);
}

void Relay::run() {
  // The largest chunk read at once, and the most that may wait for an end
  // that is slower than the other (beyond it the source is not read: its
  // kernel buffer, then its sender, wait).
  constexpr std::size_t kChunk = 16384;
  constexpr std::size_t kOutMax = 65536;
  std::vector<uint8_t> buf(kChunk);
  End* e[2] = {ends_[0].get(), ends_[1].get()};

  auto gone = [&](int i, const char* how, int64_t now) {
    e[i]->vanish(now);
    e[1 - i]->out.clear();  // nothing more comes from it to forward
    RelayEvent ev;
    ev.kind = RelayEvent::Kind::Gone;
    ev.side = static_cast<RelaySide>(i);
    ev.wall_us = wall_us();
    ev.detail = how;
    {
      std::lock_guard<std::mutex> g(mu_);
      counts_.up[i] = false;
    }
    push(std::move(ev), false);
  };
  auto lost = [&](int to, uint64_t n, const char* why) {
    {
      std::lock_guard<std::mutex> g(mu_);
      counts_.lost[to] += n;
    }
    RelayEvent ev;
    ev.kind = RelayEvent::Kind::Lost;
    ev.side = static_cast<RelaySide>(to);
    ev.wall_us = wall_us();
    ev.lost = n;
    ev.detail = why;
    push(std::move(ev), true);
  };

  for (;;) {
    int64_t now = mono_ms();
    pollfd p[3];
    int idx[2] = {-1, -1};
    nfds_t n = 0;
    p[n++] = {stop_[0], POLLIN, 0};
    int timeout = -1;
    auto until = [&](int64_t at) {
      const int d = static_cast<int>(std::max<int64_t>(0, at - now));
      if (timeout < 0 || d < timeout) timeout = d;
    };
    for (int i = 0; i < 2; ++i) {
      End& s = *e[i];
      if (!s.up()) {
        until(s.retry_at_ms);
        continue;
      }
      short ev = 0;
      // Read only while what it sends has somewhere to wait.
      if (opt_.passive || e[1 - i]->pending() < kOutMax) ev |= POLLIN;
      if (s.pending() > 0) {
        ev |= POLLOUT;
        until(s.moved_ms + kStallMs);
      }
      idx[i] = static_cast<int>(n);
      p[n++] = {s.fd, ev, 0};
    }
    const int r = ::poll(p, n, timeout);
    if (r < 0 && errno != EINTR) return;
    if (p[0].revents) return;
    now = mono_ms();
    for (int i = 0; i < 2 && r > 0; ++i) {
      End& s = *e[i];
      End& d = *e[1 - i];
      if (idx[i] < 0 || !s.up()) continue;
      const short rev = p[idx[i]].revents;
      if (rev & POLLOUT) {
        if (!s.flush(now)) {
          gone(i, "write failed", now);
          continue;
        }
      }
      if (rev & POLLIN) {
        const std::size_t room = opt_.passive ? kChunk : std::min(kChunk, kOutMax - d.pending());
        const ssize_t got = ::read(s.fd, buf.data(), std::max<std::size_t>(room, 1));
        if (got > 0) {
          const auto k = static_cast<std::size_t>(got);
          // Forwarded first: the copy and its count come after.
          if (!opt_.passive) {
            if (d.up()) {
              if (d.pending() == 0) d.moved_ms = now;
              d.out.insert(d.out.end(), buf.begin(), buf.begin() + got);
              if (!d.flush(now)) gone(1 - i, "write failed", now);
            } else {
              lost(1 - i, k, "absent");
            }
          }
          RelayEvent ev;
          ev.kind = RelayEvent::Kind::Data;
          ev.side = static_cast<RelaySide>(i);
          ev.wall_us = wall_us();
          ev.bytes.assign(buf.begin(), buf.begin() + got);
          {
            std::lock_guard<std::mutex> g(mu_);
            counts_.bytes[i] += k;
          }
          push(std::move(ev), true);
          continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        gone(i, got == 0 ? "hung up" : "read failed", now);
        continue;
      }
      if (rev & (POLLHUP | POLLERR | POLLNVAL)) gone(i, "hung up", now);
    }
    // An end that has taken nothing for kStallMs loses what waits for it.
    for (int i = 0; i < 2; ++i) {
      End& s = *e[i];
      if (s.up() && s.pending() > 0 && now - s.moved_ms >= kStallMs) {
        const uint64_t k = s.pending();
        s.out.clear();
        s.out_pos = 0;
        lost(i, k, "not taken");
      }
    }
    // Ends that went away are looked for again on their timer.
    for (int i = 0; i < 2; ++i) {
      End& s = *e[i];
      if (s.up() || now < s.retry_at_ms) continue;
      std::string why;
      if (s.open(why)) {
        s.moved_ms = now;
        {
          std::lock_guard<std::mutex> g(mu_);
          counts_.up[i] = true;
        }
        RelayEvent ev;
        ev.kind = RelayEvent::Kind::Back;
        ev.side = static_cast<RelaySide>(i);
        ev.wall_us = wall_us();
        push(std::move(ev), false);
      } else {
        s.retry_at_ms = now + kRetryMs;
      }
    }
  }
}

}  // namespace platform
