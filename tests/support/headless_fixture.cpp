/*
 * Puts the console on test backends for the object's lifetime: the constructor installs them
 * before reset_all() runs, and the destructor runs the exit handlers before uninstalling the
 * pointers to members about to be destroyed.
 */
#include "support/headless_fixture.h"

#include "platform/reset_all.h"

namespace testing_support {

Headless::Headless() {
  platform::install({&display, &keys, &clock, &launcher});
  platform::set_exit_throws(true);
  platform::reset_all();
}

Headless::~Headless() {
  platform::run_exit_handlers();
  platform::install({});
}

std::string Headless::screen() const {
  std::string s;
  for (int r = 1; r <= platform::kRows; ++r) s += ui::row_text(r) + "\n";
  return s;
}

bool Headless::shows(const std::string& text) const {
  for (int r = 1; r <= platform::kRows; ++r)
    if (ui::row_text(r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
