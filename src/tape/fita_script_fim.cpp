// Step 13 of the detail-tape script: cash movements, the non-fiscal
// report, the reduction Z, a reading X and the fiscal memory reading.
#include <algorithm>

#include "commands/cmdopns_payloads.h"
#include "commands/cmdrel_payloads.h"
#include "tape/fita_check.h"
#include "tape/fita_janelas.h"
#include "tape/fita_script_internal.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace tape {

namespace {

// The reduction Z cannot be undone: keys typed before the warning was
// seen do not answer it, and only S goes on.
bool confirma_reducao() {
  ui::savescr();
  ui::CreateWindow(10, 10, 70, 18);
  ui::cputs("O proximo relatorio sera uma reducao Z.\r\n");
  ui::cputs("Pressione [S] para prosseguir ou outra tecla para abortar.\r\n");
  tom();
  ui::delay(1000);
  while (ui::kbhit()) (void)ui::getch();
  if (tecla() != 'S') return false;
  ui::rstscr();
  return true;
}

}  // namespace

bool fechamento() {
  if (!passo(16, "Sangria-", 10, cmd::PayloadReceb("SA", "00000000000100")) ||
      !passo(17, "Suprimento-", 12, cmd::PayloadReceb("SU", "00000000000100")) ||
      !passo(18, "Recebimento em #1 -", 20, cmd::PayloadReceb("#1", "00000000000100")) ||
      !passo(19, "Emitindo relatorio nao sujeito ao ICMS-", 41,
             cmd::PayloadTextoNaoFiscal("PEDIDO DE USO \r\n")) ||
      !passo(20, "Fechando relatorio nao sujeito ao ICMS-", 41, cmd::PayloadFechaNaoFiscal()))
    return false;
  if (!confirma_reducao()) return false;
  if (!passo(21, "Reducao Z -", 13, cmd::PayloadReducao()) ||
      !passo(22, "Emitindo Leitura X -", 22, cmd::PayloadLeituraX()))
    return false;
  rotulo(23, "Emitindo Leitura da Memoria Fiscal -");
  const Check c = envia(cmd::PayloadLeitMem("010198311253", 'I'));
  if (c == Check::Abortar) return false;
  if (c == Check::Passou) {
    ui::gotoxy(38, 23);
    ui::cputs("OK ");
  }
  ui::gotoxy(45, 23);
  ui::cputs("FIM.");
  return true;
}

}  // namespace tape
