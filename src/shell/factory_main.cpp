// Start-up and the main loop.
#include "link/detect.h"
#include "link/dump.h"
#include "link/frame.h"
#include "link/serial.h"
#include "shell/cadastro.h"
#include "shell/factory.h"
#include "shell/shell_state.h"
#include "ui/colors.h"
#include "ui/newmenu.h"
#include "ui/sai.h"

namespace shell {

namespace {

// The 9th text is never shown: the menu is given 8 items.
const char* const menuprin[] = {
    "[ 0 ] - Configura Porta",
    "~[ 1 ] - Inicializa Maquina",
    "~[ 2 ] - Teste de Liberacao",
    "~[ 3 ] - Intervencao Tecnica",
    "[ 4 ] - Demonstracao",
    "[ 5 ] - Dump",
    "[ 6 ] - Configuracoes",
    "[ 7 ] - Sai do Programa",
    "                           ",
};

}  // namespace

void main_menu_pass() {
  show_simulator_notices();
  AbreBancoDados();
  const int opcao = ui::MenuItens(6, 5, 73, 18, ui::WHITE, ui::CYAN, "Impressoras Fiscais Com MFD",
                                  8, menuprin, "VERSAO 2.00 - MAIO/0", 3);
  // Nothing an entry drew outlives it (the exit entry does not return).
  const ui::TelaDoComando guardada;
  switch (opcao) {
    case 0:
      comm::menu_com();
      comm::check_printer();
      break;
    case 4: MenuDemo(); break;
    case 5: comm::DUMP_SCREEN(); break;
    case 6: Configuracoes(); break;
    case 7: sai();
    // 1 to 3 are the service functions, shown greyed and without action;
    // ESC, F1 and the other digits and letters do nothing either.
    default: break;
  }
  FechaBancoDados();
}

void main_program() {
  comm::init_com();
  comm::check_printer();
  // Every run starts with the older protocol, whatever the last one chose,
  // unless the command line asked for the new one.
  comm::protocolFull = shell_state().new_protocol_at_start ? 1 : 0;
  ui::JanelaMenu(1, 1, 79, 24, ui::WHITE, ui::CYAN, "");
  for (;;) main_menu_pass();
}

}  // namespace shell
