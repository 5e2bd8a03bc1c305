// Keys from the terminal: raw bytes, poll(), the decoder, a queue.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/signals.h"
#include "platform/terminal.h"

namespace platform {

namespace {

using Steady = std::chrono::steady_clock;

int ms_left(Steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

int Terminal::FdSource::read_byte(int timeout_ms) {
  // Only the terminal is polled here: these are the short waits inside a
  // key's sequence; signals are seen by the wait that follows.
  if (t_.bytes_.empty()) {
    pollfd p{t_.opt_.in_fd, POLLIN, 0};
    int r;
    do {
      r = poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return -1;
    if (!t_.read_input()) t_.hang_up();
    if (t_.bytes_.empty()) return -1;
  }
  const int b = t_.bytes_.front();
  t_.bytes_.pop_front();
  return b;
}

bool Terminal::read_input() {
  unsigned char buf[256];
  const ssize_t n = read(opt_.in_fd, buf, sizeof buf);
  if (n > 0) {
    bytes_.insert(bytes_.end(), buf, buf + n);
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  return false;  // end of file or EIO: the terminal hung up
}

void Terminal::hang_up() {
  // Nobody is left to answer: leave as on SIGHUP.
  exit_process(128 + SIGHUP);
}

void Terminal::handle_signals() {
  const SignalEvents ev = take_signal_events();
  if (ev.terminate) exit_process(128 + ev.terminate);
  if (ev.resized) {
    check_size();
    on_resize();
  }
}

void Terminal::decode_buffered(bool keep) {
  const int word = decoder_.read(source_, 0);
  if (word <= 0) return;
  if (too_small_) {
    // The notice is all the user sees: its keys are the only ones that act.
    if (leaves_small_notice(word)) exit_process(0);
    return;
  }
  if (keep) keys_.push_back(word);
}

bool Terminal::wait_input(int timeout_ms, bool for_key, int out_fd, bool* out_ready,
                          short out_events) {
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    if (for_key && !keys_.empty()) return true;
    if (!for_key && !too_small_) return false;  // present()'s wait for room is over
    if (!bytes_.empty() || source_.has_pushback()) {
      decode_buffered(for_key);
      continue;
    }
    const int wait = timeout_ms < 0 ? -1 : ms_left(deadline);
    pollfd fds[3] = {{opt_.in_fd, POLLIN, 0}, {opt_.signal_fd, POLLIN, 0}, {out_fd, out_events, 0}};
    nfds_t n = 1;
    const nfds_t sig = opt_.signal_fd >= 0 ? n++ : 0;
    const nfds_t out = out_fd >= 0 ? n++ : 0;
    if (out && out != 2) fds[out] = fds[2];
    const int r = poll(fds, n, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (sig && fds[sig].revents) handle_signals();
    if (fds[0].revents && !read_input()) hang_up();
    if (out && fds[out].revents) {
      *out_ready = true;
      return for_key && !keys_.empty();
    }
    // Without a resize signal (none installed, or lost) the size is still
    // looked at whenever the wait wakes while the screen is too small.
    if (too_small_ && check_size()) on_resize();
    if (r == 0 && wait == 0) return for_key && !keys_.empty();
  }
}

int Terminal::read_key(int timeout_ms) {
  if (!wait_key(timeout_ms)) return kTimeout;
  const int word = keys_.front();
  keys_.pop_front();
  return word;
}

bool Terminal::key_waiting() { return wait_key(0); }

void Terminal::watch() {
  if (!screen_) return;
  // Keys already decoded do not stop the look, unlike wait_input: nobody is
  // reading them while the printer sends.
  pollfd fds[2] = {{opt_.in_fd, POLLIN, 0}, {opt_.signal_fd, POLLIN, 0}};
  const nfds_t n = opt_.signal_fd >= 0 ? 2 : 1;
  if (poll(fds, n, 0) <= 0) return;
  if (n == 2 && fds[1].revents) handle_signals();
  if (fds[0].revents && !read_input()) hang_up();
}

Keyboard::Woken Terminal::wait_key_or_writable(int fd, int timeout_ms) {
  if (!screen_) return Keyboard::wait_key_or_writable(fd, timeout_ms);
  bool ready = false;
  if (wait_input(timeout_ms, true, fd, &ready)) return Woken::key;
  return ready ? Woken::writable : Woken::time;
}

Keyboard::Woken Terminal::wait_key_or_readable(int fd, int timeout_ms) {
  if (!screen_) return Keyboard::wait_key_or_readable(fd, timeout_ms);
  bool ready = false;
  if (wait_input(timeout_ms, true, fd, &ready, POLLIN)) return Woken::key;
  return ready ? Woken::writable : Woken::time;
}

bool Terminal::wait_key(int timeout_ms) {
  if (!screen_) return false;
  return wait_input(timeout_ms, true);
}

}  // namespace platform
