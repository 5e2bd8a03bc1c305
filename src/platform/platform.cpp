#include "platform/platform.h"

#include <poll.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/signals.h"
#include "platform/temp_registry.h"

namespace platform {

namespace {
Platform g_platform;
std::vector<std::function<void()>> g_exit_handlers;
bool g_exit_throws = false;
uint64_t g_last_watch_ms = 0;
}  // namespace

namespace {

// The default waits of a keyboard that cannot watch a descriptor with its
// keys: the key first, then the descriptor alone for `events`.
Keyboard::Woken wait_key_or_fd(Keyboard& k, int fd, short events, int timeout_ms) {
  if (k.key_waiting()) return Keyboard::Woken::key;
  if (fd < 0) return k.wait_key(timeout_ms) ? Keyboard::Woken::key : Keyboard::Woken::time;
  pollfd p{fd, events, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  if (k.key_waiting()) return Keyboard::Woken::key;
  return r > 0 ? Keyboard::Woken::writable : Keyboard::Woken::time;
}

}  // namespace

Keyboard::Woken Keyboard::wait_key_or_writable(int fd, int timeout_ms) {
  return wait_key_or_fd(*this, fd, POLLOUT, timeout_ms);
}

// (Woken::writable also stands for "readable" here: the descriptor is ready.)
Keyboard::Woken Keyboard::wait_key_or_readable(int fd, int timeout_ms) {
  return wait_key_or_fd(*this, fd, POLLIN, timeout_ms);
}

Platform& current() { return g_platform; }
void install(const Platform& p) { g_platform = p; }

void at_exit(std::function<void()> fn) { g_exit_handlers.push_back(std::move(fn)); }

void run_exit_handlers() {
  // Take the list first: a handler that ends up here again must not rerun
  // the others.
  auto handlers = std::move(g_exit_handlers);
  // A moved-from vector has unspecified contents; clearing it guarantees that a nested call finds
  // no handlers.
  g_exit_handlers.clear();
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)();
}

void set_exit_throws(bool throws) { g_exit_throws = throws; }

bool termination_requested() { return termination_signal() != 0; }

int interrupt_exit_status() { return 128 + SIGINT; }

void exit_if_termination_requested() {
  if (const int sig = termination_signal()) exit_process(128 + sig);
}

void watch_for_exit() {
  exit_if_termination_requested();
  Platform& p = current();
  if (p.clock == nullptr || p.keyboard == nullptr) return;
  const uint64_t now = p.clock->now_ms();
  // A clock that starts again (a test's fresh virtual clock) looks at once.
  if (now >= g_last_watch_ms && now - g_last_watch_ms < kWatchMs) return;
  // Only a real look moves the mark: after one at 1000, a call at 1049 returns and one at 1050
  // looks.
  g_last_watch_ms = now;
  p.keyboard->watch();
}

void watch_now() {
  exit_if_termination_requested();
  if (Keyboard* k = current().keyboard) k->watch();
}

void exit_process(int status) {
  // std::exit runs no local destructor: the temporaries that their owners
  // would have removed on the way out go here.
  remove_tracked_temporaries();
  run_exit_handlers();
  if (g_exit_throws) throw ProgramExit{status};
  std::exit(status);
}

}  // namespace platform
