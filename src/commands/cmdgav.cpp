#include "commands/cmdgav.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/campos.h"
#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"

namespace cmd {

using namespace ui;

namespace {

using comm::ESC;

const char* const menu_char[] = {" Char 1", " Char 2", " Char 3", " Char 4", " Char 5"};

void AcionaGaveta() {
  char Protocolo[4] = {ESC, 22, static_cast<char>(255), 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

void Autentica() {
  char Protocolo[3] = {ESC, 16, 0};
  comm::Transmite(Protocolo, 0, 0);
  // The printer answers only once a document has been inserted and marked,
  // so the visible wait is made short enough to offer the retry prompt
  // after 20 seconds.
  comm::Status(100);
}

}  // namespace

const uint8_t kCharAutenticacao[kNumCharAut][18] = {
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
     0x80, 0x80, 0x80},
    {0x20, 0x80, 0x20, 0x10, 0x08, 0x20, 0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
     0x80, 0x80, 0x80},
    {0x04, 0x08, 0x01, 0x10, 0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
     0x80, 0x80, 0x80},
    {0x40, 0x02, 0x04, 0x10, 0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
     0x80, 0x80, 0x80},
    {0x20, 0x40, 0x04, 0x08, 0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
     0x80, 0x80, 0x80},
};

void Sgaveta() {
  CreateWindow(55, 2, 75, 5);
  char Protocolo[3] = {ESC, 23, 0};
  // The sensor byte comes before the status bytes, and only with an
  // acknowledgement: after a refusal, a silence or an abort there is no
  // level to show (nor one to wait for), and the status display says why.
  uint8_t sensor = 0;
  if (comm::receive_fixed(Protocolo, 0, 0, &sensor, 1) == 1) {
    gotoxy(3, 3);
    cprintf("Sensor em nivel %i", static_cast<int>(sensor & 1));
  }
  comm::Status(1000);
}

void CharAutenticacao() {
  for (;;) {
    const signed char op = MenuItens(15, 6, 65, 19, WHITE, CYAN, "Caracteres de Autenticacao",
                                     kNumCharAut, menu_char, nullptr, 0);
    if (op == 27) return;
    if (op >= 0 && op < kNumCharAut) {
      char Protocolo[20];
      Protocolo[0] = ESC;
      Protocolo[1] = 64;
      std::memcpy(Protocolo + 2, kCharAutenticacao[op], 18);
      // The pattern may hold any byte value: sent by its length, not up
      // to a zero.
      comm::Transmite(Protocolo, 1, sizeof Protocolo);
      comm::Status(1000);
      return;
    }
  }
}

void AutenticaComLinhaAdicional() {
  char Protocolo[53] = {ESC, 16};
  CreateWindow(10, 6, 64, 20);
  gotoxy(3, 3);
  cputs("Linefeeds:");
  collor_gray();
  gotoxy(13, 3);
  cputs(std::string(2, ' '));
  gotoxy(3, 5);
  cputs(std::string(48, ' '));
  // ESC in a field with text only empties it and the command goes with
  // what is left; in an empty field it gives the command up.
  std::string linhas, texto;
  if (!CampoAberto(13, 3, 2, linhas)) return;
  if (!CampoAberto(3, 5, 48, texto)) return;
  const size_t nl = std::min<size_t>(linhas.size(), 2);
  const size_t nt = std::min<size_t>(texto.size(), 48);
  std::memcpy(Protocolo + 2, linhas.data(), nl);
  std::memcpy(Protocolo + 2 + nl, texto.data(), nt);
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

void Menu7() {
  ui::run_menu({.ci = 10,
                  .li = 5,
                  .cf = 70,
                  .lf = 15,
                  .title = "Comandos da Gaveta e Autenticacao",
                  .entries = {
                      {"[ 0 ] - Aciona Gaveta", AcionaGaveta},
                      {"[ 1 ] - Recebe Status da Gaveta", Sgaveta},
                      {"[ 2 ] - Autentica", Autentica},
                      {"[ 3 ] - Caracter de Autenticacao", CharAutenticacao},
                      {"[ 4 ] - AUTENTICA COM LINHA ADICIONAL", AutenticaComLinhaAdicional},
                  }});
}

}  // namespace cmd
