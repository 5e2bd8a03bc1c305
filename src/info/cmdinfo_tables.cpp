// RecSeq, RecSubtot, Rec_Aliq, RecTp and RecTp2: each sends its read, takes
// its reply, shows it, waits for a key and ends on the status display.
// A reply that does not come (a refusal, silence, the operator giving up)
// shows nothing of its own: the status display says what happened.
#include <algorithm>
#include <cstdint>

#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_tables.h"
#include "info/cmdinfo_tables_internal.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/keyboard.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace info {

using namespace ui;

namespace {

constexpr int kMaxAliquotas = 16;

void hex(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i) cprintf("%1.2X", p[i]);
}

// A money value of n bytes: its digits, ',' before the last byte's two.
void valor(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i) {
    if (i == n - 1) putch(',');
    putch(0x30 + (p[i] >> 4));
    putch(0x30 + (p[i] & 0x0F));
  }
}

void rotulo_valor(int col, int row, const char* rotulo, const uint8_t* v, int n = 7) {
  gotoxy(col, row);
  cputs(rotulo);
  valor(v, n);
}

// The key over what was shown, then the status display; a reply that did
// not come goes to the status display at once.
int termina(bool veio) {
  if (veio) EsperaTecla();
  return comm::Status(1000);
}

void parciais(const uint8_t (*tp)[7]) {
  gotoxy(1, 1);
  cputs("  TOTALIZADORES  PARCIAIS");
  for (int k = 0; k < 16; ++k) {
    gotoxy(1, 4 + k);
    cprintf("TP%1.2d =          ", k + 1);
    valor(tp[k], 7);
  }
}

}  // namespace

int RecSeq() {
  uint8_t r[3] = {};
  const bool veio = le_resposta({ESC, 0x1E}, r, sizeof r);
  CreateWindow(15, 6, 65, 10);
  if (veio) {
    gotoxy(3, 3);
    cputs("SEQUENCIAL: ");
    hex(r, 3);
  }
  return termina(veio);
}

int RecSubtot() {
  uint8_t r[7] = {};
  const bool veio = le_resposta({ESC, 0x1D}, r, sizeof r);
  CreateWindow(15, 6, 65, 10);
  if (veio) {
    gotoxy(3, 3);
    cputs("SUBTOTAL: ");
    hex(r, 6);
    putch(',');
    hex(r + 6, 1);
  }
  return termina(veio);
}

int Rec_Aliq() {
  AliquotasProgramadas a{};
  const bool veio = le_resposta({ESC, 0x1A}, reinterpret_cast<uint8_t*>(&a), sizeof a);
  CreateWindow(15, 3, 65, 24);
  if (veio) {
    cprintf("Número de Alíquotas programadas: %1.2d"_cp, a.ALIQ_PROG);
    cputs("\r\n\r\n");
    // The count is the printer's; the reply holds sixteen rates.
    const int n = std::min<int>(a.ALIQ_PROG, kMaxAliquotas);
    for (int k = 1; k <= n; ++k) {
      const uint8_t* t = a.ALIQUOTAS[k - 1];
      cprintf("ALIQ%02d = %c%c,%c%c%%\r\n", k, 0x30 + (t[0] >> 4), 0x30 + (t[0] & 0x0F),
              0x30 + (t[1] >> 4), 0x30 + (t[1] & 0x0F));
    }
  }
  return termina(veio);
}

int RecTp() {
  // 16 taxed, exempt, non-incidence, substitution, 9 non-fiscal, withdrawals,
  // supplies, then 9 bytes that are not shown.
  uint8_t r[219] = {};
  const bool veio = le_resposta({ESC, 27}, r, sizeof r);
  CreateWindow(1, 1, 79, 24);
  if (veio) {
    const auto* tp = reinterpret_cast<const uint8_t(*)[7]>(r);
    parciais(tp);
    rotulo_valor(41, 4, "ISENÇÃO:        "_cp, tp[16]);
    rotulo_valor(41, 5, "NÃO INCIDÊNCIA: "_cp, tp[17]);
    rotulo_valor(41, 6, "SUBSTITUIÇÃO:   "_cp, tp[18]);
    for (int k = 0; k < 9; ++k) {
      gotoxy(41, 8 + k);
      cprintf("#%d =            ", k + 1);
      valor(tp[19 + k], 7);
    }
    rotulo_valor(41, 18, "SANGRIA:        ", tp[28]);
    rotulo_valor(41, 19, "SUPRIMENTO:     ", tp[29]);
  }
  return termina(veio);
}

int RecTp2() {
  Totalizadores t{};
  const bool veio = le_resposta({ESC, 'W'}, reinterpret_cast<uint8_t*>(&t), sizeof t);
  CreateWindow(1, 1, 79, 24);
  if (veio) {
    parciais(t.TF);
    const char* const fiscais[12] = {
        "ISENÇÃO ICMS:       "_cp, "NÃO INCIDÊNCIA ICMS:"_cp, "SUBSTITUIÇÃO ICMS:  "_cp,
        "ISENÇÃO ISS:        "_cp, "NÃO INCIDÊNCIA ISS: "_cp, "SUBSTITUIÇÃO ISS:   "_cp,
        "DESCONTOS ICMS:     ",    "ACRESCIMOS ICMS:    ",    "CANCELAMENTOS ICMS  ",
        "DESCONTOS ISS:     ",     "ACRESCIMOS ISS:    ",     "CANCELAMENTOS ISS  "};
    for (int k = 0; k < 12; ++k) rotulo_valor(41, 4 + k, fiscais[k], t.TF[16 + k]);
    gotoxy(41, 20);
    cputs("TECLE ALGO PARA PROXIMA TELA");
    (void)EsperaTecla();

    CreateWindow(1, 1, 79, 24);
    gotoxy(1, 1);
    cputs("  TOTALIZADORES  NAO FISCAIS");
    for (int k = 0; k < 28; ++k) {
      gotoxy(k < 20 ? 1 : 41, k < 20 ? 3 + k : 3 + k - 20);
      cprintf("TPNF%1.2d =          ", k + 1);
      valor(t.TNF[k], 7);
    }
    rotulo_valor(41, 12, "SANGRIA:          ", t.TNF[28]);
    rotulo_valor(41, 13, "SUPRIMENTO:       ", t.TNF[29]);
    rotulo_valor(41, 14, "DESCONTOS NF:     ", t.TNF[30]);
    rotulo_valor(41, 15, "ACRESCIMOS NF:    ", t.TNF[31]);
    rotulo_valor(41, 16, "CANCELAMENTOS NF: ", t.TNF[32]);
    rotulo_valor(39, 17, "GRANDE TOTAL:   ", t.GT, 9);
  }
  return termina(veio);
}

}  // namespace info
