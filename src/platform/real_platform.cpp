#include "platform/real_platform.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/key_decoder.h"
#include "platform/launcher_posix.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/steady_clock.h"
#include "platform/terminal.h"

namespace platform {

namespace {

struct Backends {
  Terminal terminal;
  SteadyClock clock;
  // Declared after terminal, whose address it keeps, so it is destroyed first.
  PosixLauncher launcher{&terminal};
};

Backends& backends() {
  static Backends b;
  return b;
}

bool g_started = false;

}  // namespace

bool start_real_platform(std::string& error) {
  if (g_started) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "needs a terminal: standard input and output must not be redirected";
    return false;
  }
  // Before curses starts, so that it finds the handlers in place.
  if (!install_signal_handlers(error)) return false;

  Backends& b = backends();
  Terminal::Options opt;
  opt.in_fd = STDIN_FILENO;
  opt.out_fd = STDOUT_FILENO;
  opt.esc_delay_ms = esc_delay_from_env(std::getenv("ESCDELAY"));
  opt.signal_fd = signal_fd();
  std::string why;
  if (!b.terminal.open(opt, why)) {
    error = "ecf-console cannot use this terminal: " + why;
    remove_signal_handlers();
    return false;
  }
  install(Platform{&b.terminal, &b.terminal, &b.clock, &b.launcher});
  at_exit([] { stop_real_platform(); });
  g_started = true;
  return true;
}

void stop_real_platform() {
  if (!g_started) return;
  // Cleared before the work, so a nested call returns at once.
  g_started = false;
  backends().terminal.close();
  remove_signal_handlers();
}

}  // namespace platform
