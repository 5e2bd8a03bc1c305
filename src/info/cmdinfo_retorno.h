// The pieces of the single-register queries that the menus and the tests
// share.
#pragma once

#include <cstdint>

namespace info {

// A management report as register 51 lists them (30 of them).
struct Rg {
  uint8_t cer[2];    // counter, BCD 2
  uint8_t nome[17];  // name
};
static_assert(sizeof(Rg) == 19);

// Draws size reply bytes from the active window's second row on, in the
// rendering tipo: 'A' every byte as its glyph; 'B' two digits a byte
// (0x30 plus each nibble); 'C' text up to the first zero byte, ESC and the
// byte after it skipped, a line feed starting a new line, other control
// bytes skipped; '0' two hexadecimal digits a byte.  What does not fit is
// paged, a key turning each page.
void mostra_retorno(char tipo, const uint8_t* buf, int size);

}  // namespace info
