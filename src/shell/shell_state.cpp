#include "shell/shell_state.h"

#include <cstring>

#include "platform/reset_all.h"

namespace shell {

Settings::Settings() {
  std::memset(&cfg, ' ', sizeof cfg);
  std::memset(bdados, ' ', sizeof bdados);
  config_kept = cfg;
  std::memcpy(cadastro_kept, bdados, sizeof bdados);
}

ShellState& shell_state() {
  static ShellState the_state;
  static const bool registered = (platform::on_reset_all(&reset_shell), true);
  (void)registered;
  return the_state;
}

void reset_shell() {
  reset_cadastro();
  ShellState& s = shell_state();
  // Stopped before the lock is taken: its serving thread may be adding a
  // notice.
  s.simulator.reset();
  std::lock_guard<std::mutex> g(s.notices_mu);
  s.notices.clear();
}

}  // namespace shell
