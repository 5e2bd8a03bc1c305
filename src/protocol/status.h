// What the printer's status bytes and return codes say, as data.
//
// ST1 and ST2 close every acknowledged reply; under the new protocol (FS
// lead) a 16-bit return code, low byte first, follows them.  These tables
// are the one place their meanings are written: the link's status display,
// its message-line descriptions and the protocol decoder all read them
// here, so that a trace and a status window never disagree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// The names of the return codes, indexed by the code (0 is
// "RETORNO_COMANDO_OK").
constexpr int kFiscalErrorCount = 192;
extern const char* const FiscalErrors[kFiscalErrorCount];
// FiscalErrors[code], or nullptr for a code past the table.
const char* return_code_name(unsigned code);

// One status bit and its text, without a line break.
struct StatusBit {
  int byte;  // 1: ST1, 2: ST2
  uint8_t mask;
  const char* text;
};

// The paper bits, shown whatever else the reply says: ST1 0x80 "Fim de
// Papel", ST1 0x40 "Pouco Papel".
extern const StatusBit kPaperBits[2];
// The error bits, listed under "Comando Não Executado" in this order when
// ST2 is not zero (ST1's error bits count only then).  ST2 bit 0 has no
// text of its own.
constexpr int kErrorBitCount = 13;
extern const StatusBit kErrorBits[kErrorBitCount];

// The texts one pair of status bytes gives, in the display's order: the
// paper bits, then either nothing (ST2 zero: executed) or the error bits.
std::vector<const char*> status_texts(uint8_t st1, uint8_t st2);

}  // namespace protocol
