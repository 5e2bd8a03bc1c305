// Single-register queries: Retorno and its four renderings, and the
// management reports.
//
// Every byte shown came from the printer in this very reading: a reading
// refused, unacknowledged or aborted shows no data, only the status
// display's verdict.  A byte from the printer is drawn as its glyph; none
// moves the cursor, rings the bell or scrolls the window, and what does
// not fit the window is shown a page at a time.
#include <cstring>

#include "info/cmdinfo.h"
#include "info/cmdinfo_retorno.h"
#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace info {

namespace {

using comm::ESC;
constexpr uint8_t LF = 0x0A;

const char kHex[] = "0123456789ABCDEF";

// Lays glyphs out from a first row down to the row above the window's
// last; the last row is kept for the prompt that turns the page.
class Pagina {
 public:
  explicit Pagina(int first_row) : first_(first_row), y_(first_row) {
    const ui::Rect& w = ui::console().win;
    width_ = w.right - w.left + 1;
    last_ = w.bottom - w.top;  // the prompt's row is w.bottom - w.top + 1
  }
  void glyph(uint8_t b) {
    if (x_ > width_) nova_linha();
    if (y_ > last_) vira();
    ui::gotoxy(x_, y_);
    ui::putglyph(b);
    ++x_;
  }
  void nova_linha() {
    x_ = 1;
    ++y_;
  }

 private:
  void vira() {
    ui::gotoxy(1, last_ + 1);
    ui::cputs("[ tecla ] - continua");
    (void)ui::EsperaTecla();
    for (int row = first_; row <= last_ + 1; ++row) {
      ui::gotoxy(1, row);
      ui::clreol();
    }
    x_ = 1;
    y_ = first_;
  }

  int first_;
  int width_ = 80;
  int last_ = 24;
  int x_ = 1;
  int y_;
};

// Reads register cmd's n reply bytes, leaving the status for the status
// display; false (nothing to show) when they did not all come.
bool le_registro(char cmd, uint8_t* buf, int n) {
  char Protocolo[4] = {static_cast<char>(ESC), '#', cmd, 0};
  // The register number may be 0: the length is given.
  return comm::receive_fixed(Protocolo, 1, 3, buf, n) == n;
}

}  // namespace

void mostra_retorno(char tipo, const uint8_t* buf, int size) {
  Pagina p(2);
  switch (tipo) {
    case 'A':
      for (int i = 0; i < size; ++i) p.glyph(buf[i]);
      break;
    case 'B':
      for (int i = 0; i < size; ++i) {
        p.glyph(static_cast<uint8_t>(0x30 + (buf[i] >> 4)));
        p.glyph(static_cast<uint8_t>(0x30 + (buf[i] & 0x0F)));
      }
      break;
    case 'C':
      for (int i = 0; i < size && buf[i] != 0; ++i) {
        if (buf[i] == ESC) {
          ++i;  // the control sequence's second byte goes with it
        } else if (buf[i] == LF) {
          p.nova_linha();
        } else if (buf[i] >= 0x20) {
          p.glyph(buf[i]);
        }
      }
      break;
    case '0':
      for (int i = 0; i < size; ++i) {
        p.glyph(static_cast<uint8_t>(kHex[buf[i] >> 4]));
        p.glyph(static_cast<uint8_t>(kHex[buf[i] & 0x0F]));
      }
      break;
    default:
      break;
  }
}

int Retorno(const char* var, char tipo, char cmd, int size) {
  ui::CreateWindow(10, 3, 70, 17);
  ui::cputs(var);
  uint8_t buf[1000] = {};
  if (size > static_cast<int>(sizeof buf)) size = sizeof buf;
  if (le_registro(cmd, buf, size)) {
    mostra_retorno(tipo, buf, size);
  }
  (void)ui::EsperaTecla();
  return comm::Status(1000);
}

int RecebeRelatorioGerencial() {
  ui::CreateWindow(10, 3, 70, 20);
  Rg rg[30] = {};
  const bool ok = le_registro('3', reinterpret_cast<uint8_t*>(rg), sizeof rg);  // register 51
  ui::cputs("Relatorios Gerenciais");
  if (ok) {
    for (int i = 0; i < 30; ++i) {
      const int col = i < 15 ? 2 : 25;
      const int row = 2 + i % 15;
      ui::gotoxy(col, row);
      for (int k = 0; k < 17 && rg[i].nome[k] != 0; ++k) ui::putglyph(rg[i].nome[k]);
      ui::gotoxy(col + 18, row);
      for (int k = 0; k < 2; ++k) {
        ui::putglyph(0x30 + (rg[i].cer[k] >> 4));
        ui::putglyph(0x30 + (rg[i].cer[k] & 0x0F));
      }
    }
  }
  (void)ui::EsperaTecla();
  return comm::Status(1000);
}

}  // namespace info
