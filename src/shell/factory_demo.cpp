// The demonstration menu: the hub from which every command menu is reached.
#include "commands/cmdcfis.h"
#include "commands/cmdgav.h"
#include "commands/cmdrel.h"
#include "platform/cp850.h"
#include "shell/factory.h"
#include "shell/geralog.h"
#include "shell/keyboard.h"
#include "ui/newmenu.h"

namespace shell {

namespace {

const char* const MENU[] = {
    "[ 0 ] - Comandos de Inicializacao",
    "[ 1 ] - Comandos do Cupom Fiscal",
    "[ 2 ] - Comandos do Bilhete de Passagem",
    "[ 3 ] - Comandos dos Relatorios Fiscais",
    "[ 4 ] - Comando das Operacoes Nao Sujeitas ao ICMS",
    "[ 5 ] - Comandos das Informacoes da Impressora",
    "[ 6 ] - Comandos da Gaveta e Autenticacao",
    "[ 7 ] - Impressão de Cheque"_cp,
    "[ 8 ] - Numero de serie",
    "[ 9 ] - Restaurante",
    "[ A ] - FitA Detalhe",
};
constexpr int kItems = sizeof MENU / sizeof MENU[0];

}  // namespace

void FuncaoAusente() {
  ui::savescr();
  ui::MsgBox("Função não disponível\r\nnesta versão do programa"_cp);
  getch2();
  ui::rstscr();
}

void MenuDemo() {
  for (;;) {
    // F1 comes back as -1; read unsigned it is 255, the dump.
    const auto opcao = static_cast<unsigned char>(
        ui::MenuItens(6, 2, 73, 23, 15, 3, "Demonstracao", kItems, MENU, nullptr, 0));
    switch (opcao) {
      case 0: FuncaoAusente(); break;
      case 1: cmd::Menu2(0); break;
      case 2: cmd::Menu2(1); break;
      case 3: cmd::Menu4(); break;
      case 4: FuncaoAusente(); break;
      case 5: FuncaoAusente(); break;
      case 6: cmd::Menu7(); break;
      case 7: FuncaoAusente(); break;
      case 9: FuncaoAusente(); break;
      case 10: FuncaoAusente(); break;
      case 11: Testes(); break;
      case 12: LeBdItens(); break;
      case 255: DUMP_SCREEN(); break;
      case 27: return;
      // 8 and the letters D to F have no action.
      default: break;
    }
  }
}

}  // namespace shell
