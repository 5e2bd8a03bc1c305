// Command frames, the first reply byte and the status display.
//
// A handler builds its payload in `Protocolo` (ESC, command number, fixed
// width fields), calls Transmite, reads any data the command returns with
// getdado, then calls Status, which reads ST1/ST2 (and the return code under
// the new protocol), shows them decoded and returns the key that closed it.
#pragma once

#include <cstdint>

namespace comm {

// 0: older protocol (ESC lead byte); non-zero: new protocol (FS, with a
// 16-bit return code after the status bytes).
extern uint8_t& protocolFull;
// First reply byte of the last command (ACK 0x06, NAK 0x15).
extern uint8_t& Answ;
// Ring read position when the last frame had been sent (for the dump).
extern uint16_t& old_ptr_rx;

constexpr int kFiscalErrorCount = 192;
extern const char* const FiscalErrors[kFiscalErrorCount];

// op == 0: length up to the terminating zero; otherwise `len`.  Byte 0 of
// Protocolo becomes FS under the new protocol, in the caller's buffer.
void Transmite(char* Protocolo, uint8_t op, int16_t len);
inline void Transmite(unsigned char* p, uint8_t op, int16_t len) {
  Transmite(reinterpret_cast<char*>(p), op, len);
}
signed char Status(unsigned tout);
void TrataRetornoDeErros();

}  // namespace comm
