#include "commands/cmdrel.h"

#include <cctype>
#include <string>

#include "commands/cmdrel_internal.h"
#include "commands/cmdrel_payloads.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

using namespace ui;
using rel::ESC;

namespace {

const char* const kAviso =
    "\r\n          A V I S O  ! ! ! !\r\n\r\n\r\n  Apos a execucao deste comando o ECF\r\n"
    "  podera ficar inoperante ate a 0h do\r\n  dia seguinte, so prossiga se tiver\r\n"
    "  certeza de que deseja efetuar o \r\n  fechamento do caixa.\r\n\r\n\r\n"
    "  Pressione [S] para prosseguir ou\r\n  qualquer outra tecla para retornar\r\n";

void LeituraX() {
  std::string Protocolo = PayloadLeituraX();
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

// One field of the new date and time: `w` characters typed at (col, lin),
// Enter filling the rest with blanks.  False when the operator leaves with
// ESC.
bool CampoData(int col, int lin, int w, std::string& Protocolo) {
  gotoxy(col, lin);
  std::string s;
  while (static_cast<int>(s.size()) < w) {
    const short k = Le_Tecla();
    if (k == 27) return false;
    if (k == 0) {
      if (!s.empty()) {
        s.pop_back();
        putch('\b');
        putch(' ');
        putch('\b');
      }
    } else if (k == 10) {
      s.append(static_cast<size_t>(w) - s.size(), ' ');
    } else if (k > 0) {
      s += static_cast<char>(k);
      putch(k);
    }
  }
  Protocolo += s;
  return true;
}

}  // namespace

Resposta PerguntaRel(const char* titulo) {
  return ui::PerguntaSimNao(10, 5, 60, 10, titulo, Grafia::NAOSIM);
}

void Reducao() {
  std::string data_hora;

  const Resposta altera = PerguntaRel("Altera Data?");
  if (altera == Resposta::Abandona) return;
  if (altera == Resposta::Sim) {
    CreateWindow(20, 2, 60, 20);
    gotoxy(2, 3);
    cputs("Data:");
    gotoxy(2, 4);
    cputs("Horario:");
    collor_gray();
    gotoxy(7, 3);
    cputs("  /  /  ");
    gotoxy(10, 4);
    cputs("  :  :  ");
    static constexpr int pos[6][2] = {{7, 3}, {10, 3}, {13, 3}, {10, 4}, {13, 4}, {16, 4}};
    for (const auto& p : pos)
      if (!CampoData(p[0], p[1], 2, data_hora)) return;
  }

  CreateWindow(20, 2, 60, 20);
  cputs(kAviso);
  // The closing cannot be undone, so keys typed before the warning was seen
  // must not answer it: the tone, then the type-ahead is dropped (from the
  // live keyboard: it was never meant as an answer, so it is not recorded).
  beep();
  delay(1000);
  while (kbhit()) getch();
  const int k = EsperaTecla();
  if (k != 'S' && k != 's') return;

  std::string Protocolo = PayloadReducao(data_hora);
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void Menu4() {
  ui::run_menu({.ci = 6,
                  .li = 5,
                  .cf = 68,
                  .lf = 15,
                  .title = "Relatorios Fiscais",
                  .entries = {
                      {"[ 0 ] - Emite Leitura X", LeituraX},
                      {"[ 1 ] - Emite Leitura da Memoria Fiscal", [] { LeitMem('I'); }},
                      {"[ 2 ] - Emite Reducao Z", Reducao},
                      {"[ 3 ] - Emite Leitura X pela serial", LeitxSerial},
                      {"[ 4 ] - Emite Leitura da Memoria Fiscal em Arquivo", [] { LeitMem('R'); }},
                  }});
}

}  // namespace cmd
