// The demonstration menu: the hub from which every command menu is reached.
#include "commands/cmdcfis.h"
#include "commands/cheque.h"
#include "commands/cmdgav.h"
#include "commands/cmdini.h"
#include "commands/cmdopns.h"
#include "commands/cmdrel.h"
#include "commands/rest.h"
#include "info/cmdinfo.h"
#include "platform/cp850.h"
#include "shell/factory.h"
#include "shell/geralog.h"
#include "tape/fita.h"
#include "ui/menu_table.h"

namespace shell {

void MenuDemo() {
  // 8 and the letters D to F have no action.  B and C are not listed.
  ui::run_menu({.ci = 6,
                  .li = 2,
                  .cf = 73,
                  .lf = 23,
                  .title = "Demonstracao",
                  .entries =
                      {
                          {"[ 0 ] - Comandos de Inicializacao", cmd::Menu5},
                          {"[ 1 ] - Comandos do Cupom Fiscal", [] { cmd::Menu2(0); }},
                          {"[ 2 ] - Comandos do Bilhete de Passagem", [] { cmd::Menu2(1); }},
                          {"[ 3 ] - Comandos dos Relatorios Fiscais", cmd::Menu4},
                          {"[ 4 ] - Comando das Operacoes Nao Sujeitas ao ICMS", cmd::Menu4b},
                          {"[ 5 ] - Comandos das Informacoes da Impressora", [] { info::Menu6(); }},
                          {"[ 6 ] - Comandos da Gaveta e Autenticacao", cmd::Menu7},
                          {"[ 7 ] - Impressão de Cheque"_cp, cmd::Cheques},
                          {"[ 8 ] - Numero de serie", {}},
                          {"[ 9 ] - Restaurante", cmd::Rest},
                          {"[ A ] - FitA Detalhe", tape::Fita},
                          {nullptr, Testes},     // B: the scripted coupon
                          {nullptr, LeBdItens},  // C: the item list of banco.txt
                      },
                  // The menu discards before each key; the hub never did after.
                  .discard_after_key = false});
}

}  // namespace shell
