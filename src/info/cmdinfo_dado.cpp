// impr_dado and the flag texts: how a stored reply byte run is shown.
#include "info/cmdinfo_screens.h"

#include "link/control_bytes.h"
#include "ui/console.h"

namespace info {

using namespace ui;

namespace {

using comm::ESC;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t kFimCliche = 0xFF;
// The header shows three lines: the cursor on the fourth ends it.
constexpr int kLinhasCliche = 3;

void digitos(uint8_t b) {
  putch(0x30 + (b >> 4));
  putch(0x30 + (b & 0x0F));
}

void separado(const uint8_t* p, int tam, char sep) {
  for (int i = 0; i < tam; ++i) {
    digitos(p[i]);
    putch(i + 1 < tam ? sep : ' ');
  }
}

void cliche(const uint8_t* p, int tam) {
  int i = 0;
  while (i < tam) {
    // A control sequence is ESC and one parameter byte; runs of them are
    // skipped whole, and one cut off by the end of the field ends it.
    while (i < tam && p[i] == ESC) i += 2;
    if (i >= tam) return;
    const uint8_t b = p[i];
    if (b >= 0x20 || b == LF) {
      if (wherey() > kLinhasCliche) return;
      if (b == LF) putch('\r');
      if (b == kFimCliche) return;
      putch(b);
    }
    ++i;
  }
}

}  // namespace

void impr_dado(const uint8_t* ptr, unsigned char tipo, int tam) {
  switch (tipo) {
    case kValor:
      for (int i = 0; i < tam; ++i) {
        if (i == tam - 1) putch(',');
        digitos(ptr[i]);
      }
      return;
    case kData:
      separado(ptr, tam, '/');
      return;
    case kHora:
      separado(ptr, tam, ':');
      return;
    case kContador:
      for (int i = 0; i < tam; ++i) digitos(ptr[i]);
      return;
    case kCliche:
      cliche(ptr, tam);
      return;
    default:
      for (int i = 0; i < tam; ++i) putch(ptr[i] < 0x20 ? '.' : ptr[i]);
      return;
  }
}

void imprime_tipo(const uint8_t tipo[3]) {
  cputs(tipo[0] ? "CUPOM FISCAL +" : "BILHETE DE PASSAGEM +");
  cputs(tipo[1] ? "GAVETA +" : "PRESENTER +");
  cputs(tipo[2] ? "AUTENTICACAO" : "GUILHOTINA");
}

const char* texto_eprom(uint8_t flag) { return flag == 0xAA ? "desconectada" : "conectada"; }

const char* texto_intervencao(uint8_t flag) {
  return flag == 0x55 ? "Em operacao normal" : "Em intervencao Tecnica";
}

const char* texto_truncamento(uint8_t flag) { return flag == 0xFF ? "Arredonda" : "Trunca"; }

bool aliquota_iss(const uint8_t vinc[2], int k) {
  return (vinc[k / 8] & (0x80 >> (k % 8))) != 0;
}

}  // namespace info
