// The one orderly way out of the console.
#include "ui/sai.h"

#include "platform/platform.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace ui {

void sai(int status) {
  close_keyboard_files();
  LimpaTela();
  platform::exit_process(status);
}

}  // namespace ui
