// The one orderly way out of the console.
#include "link/serial.h"
#include "platform/platform.h"
#include "shell/factory.h"
#include "shell/keyboard.h"
#include "ui/newmenu.h"

namespace shell {

void sai() {
  close_keyboard_files();
  comm::close_com();
  ui::LimpaTela();
  platform::exit_process(0);
}

}  // namespace shell
