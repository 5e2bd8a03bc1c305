// The simulator's I/O: a pseudo-terminal, one serving thread blocked in
// poll(), the paper and state files, and the faults that act on the line.
//
// RTS: the console drops RTS when its receive ring is nearly full, and a
// printer on a real line pauses while RTS is low.  A pty has no modem
// lines (the ioctls fail with ENOTTY), so here flow control is the kernel's
// pty buffer alone: a writer that the reader does not drain simply waits
// in poll() for POLLOUT.  `ignore-rts` is therefore accepted and does
// nothing on a pty.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#include "sim/faults.h"
#include "sim/frame_decoder.h"
#include "sim/printer.h"
#include "sim/simulator.h"
#include "sim/state_file.h"

namespace sim {

namespace {

uint64_t mono_ms() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// How long a half frame may wait for its next byte before it is dropped.
constexpr uint64_t kFrameSilenceMs = 500;
// A pty master closed at once takes the unread reply with it; a vanishing
// device waits this long after its last byte so that its last answer lands.
constexpr uint64_t kVanishLingerMs = 200;

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

}  // namespace

struct Simulator::Impl {
  Options opt;
  std::string slave;
  int master = -1;
  int slave_hold = -1;  // keeps the line alive while no console has it open
  int wake[2] = {-1, -1};
  int done[2] = {-1, -1};
  int paper_fd = -1;
  int state_lock = -1;
  bool link_made = false;
  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<long> frames{0};
  std::unique_ptr<Printer> printer;

  bool setup(std::string& err);
  void serve();
  void save_state();
  void teardown();
};

void Simulator::Impl::save_state() {
  if (opt.state_file.empty() || !printer->take_dirty()) return;
  std::string err;
  if (write_file_atomic(opt.state_file, serialize_state(printer->data()), err)) return;
  if (opt.report)
    opt.report("cannot save state: " + err);
  else
    std::fprintf(stderr, "ecf-sim: cannot save state: %s\n", err.c_str());
}

bool Simulator::Impl::setup(std::string& err) {
  PrinterData data = default_printer(opt.mfd);
  if (!opt.state_file.empty()) {
    state_lock = lock_state_file(opt.state_file, err);
    if (state_lock < 0) return false;
    std::string text;
    bool exists = false;
    if (!read_file(opt.state_file, text, exists, err)) return false;
    if (exists && !parse_state(text, data, err)) {
      err = opt.state_file + ": " + err;
      return false;
    }
    // A new state file is written at once, so that a path that cannot be
    // written is reported now and not after the first sale.
    if (!exists && !write_file_atomic(opt.state_file, serialize_state(data), err)) return false;
  }
  if (!opt.paper_file.empty()) {
    paper_fd = ::open(opt.paper_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (paper_fd < 0) {
      err = opt.paper_file + ": " + std::strerror(errno);
      return false;
    }
  }
  Printer::PaperSink sink;
  if (paper_fd >= 0) {
    int fd = paper_fd;
    sink = [fd](const std::string& cp850) { write_all(fd, cp850_to_utf8(cp850)); };
  }
  printer = std::make_unique<Printer>(Printer::Model{opt.mfd, opt.ticket}, std::move(data),
                                      Printer::Clock{}, std::move(sink));
  printer->set_cmc7(opt.cmc7);
  printer->set_start_state({opt.z_today, opt.intervention, opt.movement_today});
  if (opt.clock_s) {
    printer->set_clock(*opt.clock_s);
    save_state();
  }

  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    err = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    err = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  slave = name;
  slave_hold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_hold < 0) {
    err = slave + ": " + std::strerror(errno);
    return false;
  }
  // Raw from the start: a console that opens the line before setting it up
  // must not see its own frames echoed or line ends translated.
  struct termios t;
  if (::tcgetattr(slave_hold, &t) == 0) {
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    ::tcsetattr(slave_hold, TCSANOW, &t);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(done, O_CLOEXEC | O_NONBLOCK) != 0) {
    err = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (!opt.link_path.empty()) {
    struct stat st;
    if (::lstat(opt.link_path.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        err = opt.link_path + ": exists and is not a symbolic link";
        return false;
      }
      // A link whose terminal still exists belongs to a program that is
      // still serving it (a pty's slave vanishes with its master); taking
      // it over would cut that program's console off.  A stale link, left
      // by a simulator that was killed, is replaced.
      if (::stat(opt.link_path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
        char target[256];
        const ssize_t n = ::readlink(opt.link_path.c_str(), target, sizeof target - 1);
        err = opt.link_path + ": in use, it leads to the live terminal " +
              (n > 0 ? std::string(target, size_t(n)) : std::string("?")) +
              " (another simulator?); choose another path";
        return false;
      }
      ::unlink(opt.link_path.c_str());
    }
    if (::symlink(slave.c_str(), opt.link_path.c_str()) != 0) {
      err = opt.link_path + ": " + std::strerror(errno);
      return false;
    }
    link_made = true;
  }
  return true;
}

void Simulator::Impl::serve() {
  FrameDecoder decoder(kFrameSilenceMs);
  FaultInjector faults(opt);
  struct Pending {
    uint64_t due_ms;
    Bytes bytes;
    Bytes flood;  // not empty: once this reply is out, the line sends it over and over
  };
  std::deque<Pending> pending;  // replies waiting for their delay
  Bytes out;                    // bytes on their way to the line
  size_t out_pos = 0;
  // Pacing at a line speed: `paced` bytes have gone since `pace_from_ms`.
  const double bytes_per_s = opt.baud ? opt.baud / 10.0 : 0;
  uint64_t pace_from_ms = 0, paced = 0;
  // vanish-after=0 is a device that is gone before its first frame; the
  // frame count alone would only notice it after answering one.
  bool vanishing = opt.vanish_after == 0;
  uint64_t vanish_at_ms = 0;  // set once the last reply has gone out
  // A line that sends without end, from the moment its trigger's reply
  // is out: what it repeats.
  Bytes flood;
  // The pauses inside a reply: bytes sent since the line last started on
  // a reply, the next pause, and the end of the pause under way.
  uint64_t stream_sent = 0;
  size_t pause_at = 0;
  uint64_t paused_until = 0;
  std::vector<DecodedEvent> events;
  std::vector<uint8_t> buf(65536);

  for (;;) {
    uint64_t now = mono_ms();
    while (!pending.empty() && pending.front().due_ms <= now) {
      if (out_pos == out.size()) {
        out.clear();
        out_pos = 0;
        pace_from_ms = now;
        paced = 0;
        stream_sent = 0;
        pause_at = 0;
      }
      out.insert(out.end(), pending.front().bytes.begin(), pending.front().bytes.end());
      if (!pending.front().flood.empty()) flood = pending.front().flood;
      pending.pop_front();
    }
    // A flooding line never runs dry: a new stretch whenever the last has gone.
    if (!flood.empty() && out_pos == out.size() && !vanishing) {
      out.clear();
      out_pos = 0;
      while (out.size() < 4096) out.insert(out.end(), flood.begin(), flood.end());
    }
    if (vanishing && pending.empty() && out_pos == out.size()) {
      if (vanish_at_ms == 0) vanish_at_ms = now + kVanishLingerMs;
      if (now >= vanish_at_ms) break;
    }

    // The earliest moment something is due: a delayed reply, a paced byte,
    // a half frame to drop.
    int64_t wait_ms = -1;
    auto until = [&](uint64_t t) {
      int64_t d = t > now ? int64_t(t - now) : 0;
      if (wait_ms < 0 || d < wait_ms) wait_ms = d;
    };
    if (!pending.empty()) until(pending.front().due_ms);
    if (auto dl = decoder.deadline_ms()) until(*dl);
    if (vanish_at_ms) until(vanish_at_ms);
    size_t may_send = out.size() - out_pos;
    if (may_send > 0 && paused_until > now) {
      may_send = 0;
      until(paused_until);
    } else if (may_send > 0 && pause_at < opt.pause_after.size()) {
      // Counted after the reply's first byte, the acknowledgement.
      const uint64_t next = opt.pause_after[pause_at] + 1;
      if (stream_sent >= next) {
        ++pause_at;
        paused_until = now + opt.pause_ms;
        may_send = 0;
        until(paused_until);
      } else {
        may_send = size_t(std::min<uint64_t>(may_send, next - stream_sent));
      }
    }
    if (bytes_per_s > 0 && may_send > 0) {
      uint64_t allowed = uint64_t(double(now - pace_from_ms) * bytes_per_s / 1000.0);
      may_send = allowed > paced ? std::min<uint64_t>(may_send, allowed - paced) : 0;
      if (may_send == 0) until(pace_from_ms + uint64_t(double(paced + 1) * 1000.0 / bytes_per_s) + 1);
    }

    struct pollfd p[2];
    p[0] = {wake[0], POLLIN, 0};
    p[1] = {master, short((vanishing ? 0 : POLLIN) | (may_send > 0 ? POLLOUT : 0)), 0};
    int r = ::poll(p, 2, int(wait_ms));
    if (r < 0 && errno != EINTR) break;
    if (p[0].revents) break;
    now = mono_ms();
    if (p[1].revents & (POLLERR | POLLNVAL)) break;

    if (p[1].revents & POLLIN) {
      ssize_t n = ::read(master, buf.data(), buf.size());
      if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) break;
      if (n > 0) {
        events.clear();
        decoder.feed(buf.data(), size_t(n), now, events);
        for (DecodedEvent& e : events) {
          if (vanishing) break;
          Bytes reply;
          Bytes then_flood;
          if (e.kind == DecodedEvent::Kind::frame) {
            ++frames;
            const bool nak_this =
                std::find(opt.nak_frames.begin(), opt.nak_frames.end(), long(frames)) != opt.nak_frames.end();
            const bool cheque_read = e.payload.size() >= 2 && (e.payload[0] == 0x1B || e.payload[0] == 0x1C) &&
                                     e.payload[1] == 'L';
            if (nak_this || faults.nak_frame()) {
              reply = {kNAK};
            } else if (opt.endless_cmc7 && cheque_read) {
              // The acknowledgement, then the line's characters for ever.
              reply = {kACK};
              const std::string line = opt.cmc7.empty() ? "<00100012<0180000015>100123456789:" : opt.cmc7;
              then_flood.assign(line.begin(), line.end());
            } else {
              reply = printer->handle(e.payload);
              save_state();
              faults.mangle(reply);
            }
            if (opt.flood_after >= 0 && frames == opt.flood_after && then_flood.empty()) then_flood = {'Z'};
            if (opt.vanish_after >= 0 && frames >= opt.vanish_after) vanishing = true;
          } else if (e.kind != DecodedEvent::Kind::timed_out) {
            reply = {kNAK};
          }
          if (!reply.empty()) pending.push_back({now + opt.delay_ms, std::move(reply), std::move(then_flood)});
        }
        continue;  // replies may be due at once
      }
    }
    if ((p[1].revents & POLLOUT) && may_send > 0) {
      ssize_t w = ::write(master, out.data() + out_pos, may_send);
      if (w > 0) {
        out_pos += size_t(w);
        paced += uint64_t(w);
        stream_sent += uint64_t(w);
      } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
      if (out_pos == out.size()) {
        out.clear();
        out_pos = 0;
      }
    }
    events.clear();
    decoder.expire(now, events);
  }
  if (vanishing) {
    // The device disappears: the console sees the line hang up.
    close_fd(master);
    close_fd(slave_hold);
  }
  running = false;
  if (done[1] >= 0) (void)!::write(done[1], "x", 1);
}

void Simulator::Impl::teardown() {
  if (link_made) {
    char target[256];
    ssize_t n = ::readlink(opt.link_path.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, size_t(n)) == slave) ::unlink(opt.link_path.c_str());
    link_made = false;
  }
  close_fd(master);
  close_fd(slave_hold);
  close_fd(paper_fd);
  // Last: every save of this simulator is done.
  close_fd(state_lock);
  for (int* fd : {&wake[0], &wake[1], &done[0], &done[1]}) close_fd(*fd);
}

Simulator::Simulator(Options o) : impl_(std::make_unique<Impl>()) { impl_->opt = std::move(o); }

Simulator::~Simulator() { stop(); }

bool Simulator::start(std::string& err) {
  if (impl_->running || impl_->thread.joinable()) {
    err = "the simulator is already running";
    return false;
  }
  if (!impl_->setup(err)) {
    impl_->teardown();
    return false;
  }
  impl_->running = true;
  impl_->thread = std::thread([this] { impl_->serve(); });
  return true;
}

const std::string& Simulator::slave_path() const { return impl_->slave; }

bool Simulator::serving() const { return impl_->running; }

long Simulator::frames() const { return impl_->frames; }

bool Simulator::wait(int fd) const {
  struct pollfd p[2] = {{impl_->done[0], POLLIN, 0}, {fd, POLLIN, 0}};
  for (;;) {
    if (!impl_->running) return true;
    int r = ::poll(p, fd >= 0 ? 2 : 1, -1);
    if (r < 0 && errno == EINTR) continue;
    if (p[0].revents || !impl_->running) return true;
    if (fd >= 0 && p[1].revents) return false;
  }
}

void Simulator::stop() {
  if (impl_->thread.joinable()) {
    if (impl_->wake[1] >= 0) (void)!::write(impl_->wake[1], "x", 1);
    impl_->thread.join();
  }
  impl_->running = false;
  impl_->teardown();
}

}  // namespace sim
