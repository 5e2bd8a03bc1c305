// The last reduction's data: `mapares` (older layout, record MR) and
// `MapaResumo` (MFD layout, record DadosUltimaRZ), five pages each.
//
// Every page key goes through the keyboard layer, so that a recorded
// session plays back in step.
#include <cstring>

#include "info/cmdinfo_mf.h"
#include "info/cmdinfo_screens.h"
#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace info {

namespace {

void pagina() { ui::CreateWindow(1, 1, 80, 24); }

// Plain digits, two a byte.
void digitos(const uint8_t* p, int n) { impr_dado(p, kContador, n); }

void em(int x, int y, const char* s) {
  ui::gotoxy(x, y);
  ui::cputs(s);
}

// The 30 counters of page 1 and 2: entries 1 to 20 at column 2, rows 3 to
// 22, entries 21 to 30 at column 20, rows 3 to 12; the value six columns
// after its label.
void trinta(const char* fmt, const uint8_t (*v)[2]) {
  // Entry 20 is the last of the left column, at row 22; entry 21 starts the right one at column
  // 20, row 3.
  for (int i = 0; i < 30; ++i) {
    const int x = i < 20 ? 2 : 20;
    const int y = 3 + (i < 20 ? i : i - 20);
    ui::gotoxy(x, y);
    ui::cprintf(fmt, i + 1);
    // The offset of six is the width of a label such as "CON01:", so fmt must print exactly six
    // characters.
    dado_em(x + 6, y, v[i], kContador, 2);
  }
}

}  // namespace

int mapares() {
  MR mr;
  std::memset(&mr, 0, sizeof mr);
  char Protocolo[4] = {static_cast<char>(comm::ESC), '>', '7', 0};
  const bool ok = comm::receive_fixed(Protocolo, 1, 3, reinterpret_cast<uint8_t*>(&mr), sizeof mr) == sizeof mr;
  int k = comm::Status(1000);
  if (!ok) return k;

  pagina();
  ui::cputs("GT dia anterior: ");
  digitos(mr.GTDA, 9);
  ui::cputs("\r\nRedução Automática: "_cp);
  ui::cputs(mr.RZAUT ? "SIM" : "NAO");
  ui::cputs("\r\nCancelamentos: ");
  digitos(mr.CANCEL, 7);
  ui::cputs("\r\nDescontos: ");
  digitos(mr.DESCON, 7);
  for (int i = 0; i < 16; ++i) {
    ui::cprintf("\r\nTR%1.2d: ", i + 1);
    digitos(mr.TR[i], 2);
  }
  (void)ui::EsperaTecla();

  pagina();
  for (int i = 0; i < 19; ++i) {
    ui::cprintf("\r\nTP%1.2d: ", i + 1);
    digitos(mr.TP[i], 7);
  }
  (void)ui::EsperaTecla();

  pagina();
  ui::cputs("\r\nSangria:");
  digitos(mr.SANGRIA, 7);
  ui::cputs("\r\nSuprimento:");
  digitos(mr.SUPRIMENTO, 7);
  for (int i = 0; i < 9; ++i) {
    ui::cprintf("\r\nNS%1.2d: ", i + 1);
    digitos(mr.NSI[i], 7);
  }
  (void)ui::EsperaTecla();

  pagina();
  for (int i = 0; i < 9; ++i) {
    ui::cprintf("\r\nCNS%1.2d: ", i + 1);
    digitos(mr.CNSI[i], 2);
  }
  (void)ui::EsperaTecla();

  pagina();
  ui::cputs("\r\nCOO ");
  digitos(mr.COO, 3);
  ui::cputs("\r\nCNS ");
  digitos(mr.CNS, 3);
  ui::cputs("\r\nALI PRO ");
  digitos(mr.AL, 1);
  ui::cputs("\r\nDATA PRIM CUPOM ");
  digitos(mr.DATA_PC, 3);
  ui::cputs("\r\nACRESCIMO ");
  digitos(mr.ACRESC, 7);
  ui::cputs("\r\nACRESCIMO FIN ");
  digitos(mr.ACRFIN, 7);
  return ui::EsperaTecla();
}

int MapaResumo() {
  DadosUltimaRZ rz;
  std::memset(&rz, 0, sizeof rz);
  char Protocolo[3] = {static_cast<char>(comm::ESC), 'X', 0};
  const bool ok = comm::receive_fixed(Protocolo, 1, 2, reinterpret_cast<uint8_t*>(&rz), sizeof rz) == sizeof rz;
  int k = comm::Status(1000);
  if (!ok) return k;

  pagina();
  struct Contador {
    int x;
    const char* rotulo;
    const uint8_t* v;
    int n;
  };
  const Contador linha1[] = {{2, "CRO:", rz.CRO, 2},  {11, "CRZ:", rz.CRZ, 2},
                             {20, "COO:", rz.COO, 3}, {31, "GNF:", rz.GNF, 3},
                             {42, "CCF:", rz.CCF, 3}, {53, "GRG:", rz.GRG, 3},
                             {64, "CFD:", rz.CFD, 3}};
  for (const Contador& c : linha1) {
    em(c.x, 1, c.rotulo);
    dado_em(c.x + 4, 1, c.v, kContador, c.n);
  }
  const Contador linha2[] = {{2, "NFC:", rz.NFC, 2},  {11, "CFC:", rz.CFC, 2},
                             {20, "CDC:", rz.CDC, 2}, {31, "NCN:", rz.NCN, 2},
                             {42, "CCDC:", rz.CCDC, 2}};
  for (const Contador& c : linha2) {
    em(c.x, 2, c.rotulo);
    // The value overwrites the colon of "CCDC:", as the page always had it.
    dado_em(c.x + 4, 2, c.v, kContador, c.n);
  }
  trinta("CON%.2d:", rz.CON);
  (void)ui::EsperaTecla();

  pagina();
  em(2, 1, "CONTADORES DE RELATORIOS GERENCIAIS");
  trinta("CER%.2d:", rz.CER);
  (void)ui::EsperaTecla();

  pagina();
  em(2, 1, "TOTALIZADORES FISCAIS");
  em(2, 2, "GT:");
  dado_em(5, 2, rz.GT, kValor, 9);
  for (int i = 0; i < 16; ++i) {
    ui::gotoxy(2, 3 + i);
    ui::cprintf("TP%.2d:", i + 1);
    dado_em(7, 3 + i, rz.tP[i], kValor, 7);
  }
  static const char* const kRotulos[12] = {
      "isencaoICMS:",   "nao incidenciaICMS:", "substituicaoICMS:",  "isencaoISS:",
      "nao incidenciaISS:", "substituicaoISS:", "descontosICMS:",   "descontosISS:",
      "acrescimosICMS:", "acrescimosISS:",   "cancelamentosICMS:", "cancelamentosISS:"};
  const uint8_t* const valores[12] = {rz.tP[16],         rz.tP[17],         rz.tP[18],
                                      rz.tP[19],         rz.tP[20],         rz.tP[21],
                                      rz.descontosICMS,  rz.descontosISS,   rz.acrescimosICMS,
                                      rz.acrescimosISS,  rz.cancelamentosICMS, rz.cancelamentosISS};
  for (int i = 0; i < 12; ++i) {
    em(40, 2 + i, kRotulos[i]);
    dado_em(60, 2 + i, valores[i], kValor, 7);
  }
  (void)ui::EsperaTecla();

  pagina();
  em(2, 1, "TOTALIZADORES NAO FISCAIS");
  for (int i = 0; i < 28; ++i) {
    const int x = i < 20 ? 2 : 25;
    const int y = 3 + (i < 20 ? i : i - 20);
    ui::gotoxy(x, y);
    ui::cprintf("TPNS%.2d:", i + 1);
    dado_em(x + 7, y, rz.tot[i], kValor, 7);
  }
  const struct {
    int y;
    const char* rotulo;
    const uint8_t* v;
  } extras[] = {{11, "Sangria:", rz.sangria},
                {12, "Suprimento:", rz.suprimento},
                {14, "cancelamentos:", rz.cancelamentos},
                {15, "descontos:", rz.descontos},
                {16, "acrescimos:", rz.acrescimos}};
  for (const auto& e : extras) {
    em(25, e.y, e.rotulo);
    dado_em(40, e.y, e.v, kValor, 7);
  }
  (void)ui::EsperaTecla();

  pagina();
  em(2, 1, "Redução Automática: "_cp);
  ui::cputs(rz.RZAUTO ? "SIM" : "NAO");
  em(2, 2, "SITUACOES TRIBUTARIAS");
  for (int i = 0; i < 16; ++i) {
    ui::gotoxy(2, 3 + i);
    ui::cprintf("ST%.2d:", i + 1);
    dado_em(7, 3 + i, rz.situacoesTributarias[i], kValor, 2);
  }
  em(2, 20, "Data do Movimento:");
  dado_em(20, 20, rz.dataDoMovimento, kData, 3);
  (void)ui::EsperaTecla();
  // One key more after the last page, as the reading always asked.
  return ui::EsperaTecla();
}

}  // namespace info
