// The fiscal memory reading and the reading X received over the line.
#include <cctype>
#include <string>

#include "commands/campos.h"
#include "commands/cmdrel.h"
#include "commands/cmdrel_internal.h"
#include "commands/cmdrel_payloads.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/viewer.h"

namespace cmd {

using namespace ui;
using rel::ESC;

namespace {

// The range by reduction counters: "00" and four digits, twice.
bool FaixaPorContador(std::string& Protocolo) {
  gotoxy(16, 4);
  cputs("Contador Inicial:");
  gotoxy(17, 7);
  cputs("Contador Final:");
  collor_gray();
  gotoxy(34, 4);
  cputs("    ");
  gotoxy(33, 7);
  cputs("    ");
  Protocolo += "00";
  Protocolo += InValorNum(4, 0, 34, 4);
  if (Erro == 1) return false;
  Protocolo += "00";
  Protocolo += InValorNum(4, 0, 33, 7);
  return Erro != 1;
}

// The range by dates: DDMMYY twice, each part bounded.
bool FaixaPorData(std::string& Protocolo) {
  gotoxy(16, 4);
  cputs("Data Inicial:");
  gotoxy(17, 7);
  cputs("Data Final:");
  collor_gray();
  gotoxy(30, 4);
  cputs("  /  /  ");
  gotoxy(29, 7);
  cputs("  /  /  ");
  struct Campo {
    int col, lin;
    unsigned long max;
  };
  static constexpr Campo campos[6] = {{30, 4, 31}, {33, 4, 12}, {36, 4, 99},
                                      {29, 7, 31}, {32, 7, 12}, {35, 7, 99}};
  for (const Campo& c : campos) {
    gotoxy(c.col, c.lin);
    Protocolo += Input(c.max, 2);
    if (Erro == 1) return false;
  }
  return true;
}

}  // namespace

void LeitMem(char tipo) {
  std::string faixa;
  CreateWindow(14, 6, 66, 16);
  gotoxy(4, 6);
  cputs("Emissao por Data ou Contador de Reducoes? (D/C)");

  // A choice key: an extended key's scan code (F9's is "C", F10's "D") is
  // no letter typed.
  const char k = TeclaEscolha("CD");
  if (k == 0) return;

  gotoxy(4, 6);
  cputs(std::string(47, ' '));
  if (!(k == 'C' ? FaixaPorContador(faixa) : FaixaPorData(faixa))) return;

  collor_default();
  char t = tipo;
  const ui::Resposta simplificada = PerguntaRel("Simplificada?");
  if (simplificada == ui::Resposta::Abandona) return;
  if (simplificada == ui::Resposta::Sim) t = static_cast<char>(std::tolower(t));
  std::string Protocolo = PayloadLeitMem(faixa, t);

  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
  if (tipo != 'R') return;

  CreateWindow(14, 6, 66, 16);
  gotoxy(10, 5);
  cputs("Recebendo Leitura da Memoria Fiscal");
  gotoxy(25, 7);
  cputs("0000");
  // The counter counts every byte taken, ETX included.  It is shown whole:
  // a long reading runs past 0xFFFF, and a count that falls back to 0000
  // would tell the operator the reading had started over.
  const rel::Recepcao r = rel::RecebeLeitura(
      "leitmemf.txt",
      [](long antes) {
        gotoxy(25, 7);
        cprintf("%04lX", static_cast<unsigned long>(antes + 1));
      },
      0x1A);
  if (!r.arquivo_ok) {
    rel::AvisaFalhaArquivo("leitmemf.txt", r.erro);
    return;
  }
  if (r.excedida) rel::AvisaLeituraExcedida("leitmemf.txt");
  MostraArquivo("leitmemf.txt");
}

void LeitxSerial() {
  char Protocolo[3] = {ESC, 69, 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);

  CreateWindow(10, 5, 50, 10);
  // Shown as a whole count (not wrapped at 16 bits): a long reading must not
  // appear as a negative number of bytes.
  const rel::Recepcao r = rel::RecebeLeitura(
      "leiturax.txt",
      [](long antes) {
        gotoxy(2, 2);
        cprintf("Recebidos:%ld bytes", antes);
      },
      0);
  if (r.arquivo_ok && r.excedida) rel::AvisaLeituraExcedida("leiturax.txt");
  if (r.arquivo_ok)
    MostraArquivo("leiturax.txt");
  else
    rel::AvisaFalhaArquivo("leiturax.txt", r.erro);
  (void)EsperaTecla();
}

}  // namespace cmd
