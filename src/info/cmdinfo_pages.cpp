// The status page and the page loop that both images share.
#include "info/cmdinfo_screens.h"

#include <algorithm>

#include "ui/keyboard.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace info {

using namespace ui;

namespace {

// Draws the status page and supplies the positioned-text helpers and the key loop the other pages
// are built on. The helpers share the console's cursor and current colour: valor_em switches to
// yellow and nothing switches back by itself, so white labels have to be drawn before values or
// after a new textcolor. folheia owns the page number and hands it to the caller's drawing
// function before each key it waits for.
constexpr int kEscKey = 27;
// Second code of an extended key, which follows a 0. The same value typed plainly is the letter Q,
// so it counts only after that 0.
constexpr int kPageDown = 0x51;
constexpr int kPageUp = 0x49;

// The texts of bits 7 down to 0: clear, set.
struct TextoBit {
  const char* limpo;
  const char* ligado;
};

// Entry i describes bit 7 - i. Entries with the same text twice still show a set bit by the grey
// colour.
constexpr TextoBit kSt1[8] = {
    {"Com Papel", "Sem Papel"},
    {"Pouco Papel OK", "Pouco Papel Nao OK"},
    {"Relogio OK", "Relogio Nao OK"},
    {"Impress OK", "Impress em Erro"},
    {"OK", "OK"},
    {"OK", "OK"},
    {"Cupom Fechado", "Cupom Aberto"},
    {"OK", "OK"},
};

constexpr TextoBit kSt2[8] = {
    {"OK", "OK"},
    {"Mem. Fiscal com Espaco", "Mem. Fiscal sem Espaco ou desconectada"},
    {"RAM OK", "ERRO NA RAM"},
    {"OK", "OK"},
    {"OK", "OK"},
    {"OK", "OK"},
    {"CGC PROGRAMADO", "CGC NAO PROGRAMADO"},
    {"OK", "OK"},
};

constexpr TextoBit kSt2Bit1Mfd = {"CNPJ PROGRAMADO", "CNPJ NAO PROGRAMADO"};

// A non-null bit1 replaces entry 6, the one tested with 0x80 >> 6 = 0x02. The colour of the last
// bit stays set on return.
void bits(uint8_t st, const TextoBit (&t)[8], const TextoBit* bit1, int row) {
  for (int i = 0; i < 8; ++i) {
    const bool ligado = (st & (0x80 >> i)) != 0;
    const TextoBit& tb = (i == 6 && bit1) ? *bit1 : t[i];
    textcolor(ligado ? kCinza : kAmarelo);
    gotoxy(1, row + i);
    cputs(ligado ? tb.ligado : tb.limpo);
  }
}

}  // namespace

void abre_pagina(int ultima_linha) {
  CreateWindow(1, 1, 80, ultima_linha);
  textcolor(kBranco);
}

void texto_em(int col, int row, const char* s) {
  gotoxy(col, row);
  cputs(s);
}

void valor_em(int col, int row) {
  textcolor(kAmarelo);
  gotoxy(col, row);
}

void numeros(int primeiro, int ultimo, int row) {
  for (int n = primeiro; n <= ultimo; ++n) {
    gotoxy(1, row + n - primeiro);
    cprintf("%d", n);
  }
}

void dado_em(int col, int row, const uint8_t* p, unsigned char tipo, int tam) {
  valor_em(col, row);
  impr_dado(p, tipo, tam);
}

// The second call continues at the cursor: the date and its blank take 9 columns, so the time
// starts at col + 9.
void data_hora_em(int col, int row, const uint8_t* p) {
  valor_em(col, row);
  impr_dado(p, kData, 3);
  impr_dado(p + 3, kHora, 3);
}

void aliquotas_em(uint8_t programadas, const uint8_t (*aliquotas)[2], const uint8_t (*totais)[7],
                  const uint8_t vinc[2], const char* servico) {
  constexpr int kMaxAliquotas = 16;
  for (int k = 0; k < kMaxAliquotas; ++k) {
    // Drawn before the first valor_em, so the rate numbers keep the caller's colour.
    gotoxy(1, 6 + k);
    cprintf("%02d-", k + 1);
  }
  valor_em(23, 3);
  cprintf("%1.2d", programadas);
  // Bounds the table accesses: a count of 20 is printed as 20, but 16 rows are read.
  const int n = std::min<int>(programadas, kMaxAliquotas);
  for (int k = 0; k < n; ++k) {
    dado_em(6, 6 + k, aliquotas[k], kValor, 2);
    dado_em(18, 6 + k, totais[k], kValor, 7);
  }
  for (int k = 0; k < kMaxAliquotas; ++k) {
    valor_em(12, 6 + k);
    cputs(aliquota_iss(vinc, k) ? servico : "ICMS");
  }
}

void tela_status(const uint8_t status[2], bool mfd) {
  texto_em(1, 1, "Informacoes do estado geral da impressora tela 1");
  texto_em(1, 2, "STATUS 1");
  bits(status[0], kSt1, nullptr, 3);
  // bits left yellow or grey behind; the next heading needs white again.
  textcolor(kBranco);
  texto_em(1, 11, "STATUS 2");
  bits(status[1], kSt2, mfd ? &kSt2Bit1Mfd : nullptr, 12);
  textcolor(kBranco);
  texto_em(1, 21, "Utilize PAGE UP, PAGE DOWN e ESC");
  texto_em(1, 22, "As mensagens em cinza indicam possiveis erros.");
}

int folheia(int ultima, void (*desenha)(int pagina)) {
  int pagina = 0;
  for (;;) {
    desenha(pagina);
    int k = getch2();
    // An extended key comes as two reads, 0 and then its code.
    if (k == 0) {
      k = getch2();
      if (k == kPageDown && pagina < ultima) ++pagina;
      if (k == kPageUp && pagina > 0) --pagina;
    }
    if (k == kEscKey) return k;
  }
}

}  // namespace info
