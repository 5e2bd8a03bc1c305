// What the information screens of both images share: the field renderings
// of `impr_dado`, the texts of the flag bytes, the status page and the page
// loop with its PAGE UP / PAGE DOWN / ESC keys.
#pragma once

#include <cstddef>
#include <cstdint>

namespace info {

// Renderings of impr_dado.
enum TipoDado : unsigned char {
  kCaracteres = 0,  // one character a byte, a control byte as '.'
  kValor = 1,       // money: digits, ',' before the last byte's two
  kData = 2,        // dd/mm/yy and a blank
  kHora = 3,        // hh:mm:ss and a blank
  kContador = 4,    // digits only
  kCliche = 5,      // the owner's header, at most three lines
  kTexto = 6,       // as kCaracteres
};

// Prints tam bytes from ptr at the cursor in the rendering tipo.  A digit
// is 0x30 plus the nibble, high nibble first.
void impr_dado(const uint8_t* ptr, unsigned char tipo, int tam);

// Colours of the pages: the values are yellow over the window's own white.
constexpr int kAmarelo = 14;
constexpr int kBranco = 15;
constexpr int kCinza = 7;

// The texts of the flag bytes of the general pages.
void imprime_tipo(const uint8_t tipo[3]);
const char* texto_eprom(uint8_t flag);
const char* texto_intervencao(uint8_t flag);
const char* texto_truncamento(uint8_t flag);
// Rate k (0..15) of the two type bytes: set is a service rate.
bool aliquota_iss(const uint8_t vinc[2], int k);

// Page 0 of both images: ST1 and ST2 bit by bit, a set bit in grey.  mfd:
// ST2 bit 1 speaks of the CNPJ instead of the CGC.
void tela_status(const uint8_t status[2], bool mfd);

// The frame every page is drawn in (rows 1 to `ultima_linha`), and a
// template line at a window position.
void abre_pagina(int ultima_linha = 24);
void texto_em(int col, int row, const char* s);
// Moves to a window position in yellow, where a value goes.
void valor_em(int col, int row);

// A template line at its window position.
struct Linha {
  int col, row;
  const char* texto;
};
template <size_t N>
void modelo(const Linha (&linhas)[N]) {
  for (const Linha& l : linhas) texto_em(l.col, l.row, l.texto);
}
// The numbers primeiro..ultimo, one a line from `row`, at column 1.
void numeros(int primeiro, int ultimo, int row);
// A field in yellow at a window position; a date and time of six bytes.
void dado_em(int col, int row, const uint8_t* p, unsigned char tipo, int tam);
void data_hora_em(int col, int row, const uint8_t* p);

// The rates of a fiscal totals page: 01- to 16- from row 6, the printer's
// count of programmed rates at row 3, each programmed rate with its total
// (the tables hold 16, whatever the count says), and every rate's type:
// `servico` where the type bytes `vinc` mark a service rate, else "ICMS".
void aliquotas_em(uint8_t programadas, const uint8_t (*aliquotas)[2], const uint8_t (*totais)[7],
                  const uint8_t vinc[2], const char* servico);

// The pages of the older image (info, fp, rcb, dep); returns the last key.
int show_info();

// Pages 0..ultima: desenha(n) draws page n; keys come through getch2.
// PAGE DOWN past the last and PAGE UP before the first redraw the same
// page; ESC ends the loop and is returned.
int folheia(int ultima, void (*desenha)(int pagina));

}  // namespace info
