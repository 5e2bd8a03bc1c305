#include "ui/ui_state.h"

#include "platform/reset_all.h"
#include "ui/keyboard.h"

namespace ui {

UiState& ui_state() {
  static UiState the_state;
  static const bool registered = (platform::on_reset_all(&reset_ui), true);
  (void)registered;
  return the_state;
}

void reset_ui() {
  close_keyboard_files();
  UiState& s = ui_state();
  const uint64_t changes = s.presented.changes;
  s = UiState{};
  // Whatever the display showed, the next flush shows the blank screen.
  s.presented.changes = changes + 1;
  reset_console();
}

}  // namespace ui
