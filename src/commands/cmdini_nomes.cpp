// The names the printer keeps: departments, non-fiscal totalizers and
// management reports.
#include <cstring>

#include "commands/campos.h"
#include "commands/cmdini.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/keyboard.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

// Laid into the payload of command 65 from byte 2.
struct nomd {
  char dp[2];
  char descricao[10];
};
static_assert(sizeof(nomd) == 12, "the record is laid byte for byte into the payload");

constexpr unsigned char kEsc = 27;

}  // namespace

void NomeiaDepto() {
  ui::CreateWindow(14, 6, 44, 15);
  Rotulo(3, 3, "Depto:");
  Branco(10, 3, 2);
  Rotulo(3, 5, "Descrição:"_cp);
  Branco(14, 5, 10);
  std::string dp, descricao;
  if (!CampoCodigo(10, 3, 2, dp)) return;
  if (!CampoTexto(14, 5, 10, descricao)) return;
  nomd d;
  std::memcpy(d.dp, dp.data(), sizeof d.dp);
  std::memcpy(d.descricao, descricao.data(), sizeof d.descricao);
  char Protocolo[14] = {kESC, 'A'};
  std::memcpy(Protocolo + 2, &d, sizeof d);
  comm::Transmite(Protocolo, 1, 14);
  comm::Status(1000);
}

void Nomeia() {
  ui::CreateWindow(25, 6, 55, 16);
  RotuloAzul(5, 3, "Totalizador: ");
  RotuloAzul(5, 4, "Nome: ");
  Branco(18, 3, 2);
  Branco(11, 4, 19);
  std::string Protocolo{kESC, '('};

  // The first character of the number is one key as typed.  An extended
  // key (its zero byte would cut the text payload short) and the control
  // keys are not characters of a number: they are passed over.
  ui::gotoxy(18, 3);
  unsigned char c;
  for (;;) {
    c = getch2();
    if (c == 0) {
      (void)getch2();
      continue;
    }
    if (c == kEsc) return;
    if (c >= 0x20) break;
  }
  ui::cprintf("%c", c);
  Protocolo += static_cast<char>(c);
  if (!CampoLimitado(9, 1, 19, 3, Protocolo)) return;
  if (!CampoTexto(11, 4, 19, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(10);
}

void NomeiaRelatorioGerencial() {
  ui::CreateWindow(10, 6, 64, 20);
  Rotulo(3, 3, "Numero:");
  Branco(13, 3, 2);
  Rotulo(3, 5, "Relatorio:");
  Branco(13, 5, 17);
  std::string Protocolo{kESC, 'R'};
  if (!CampoValor(2, 0, 13, 3, Protocolo)) return;
  if (!CampoAberto(13, 5, 17, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
