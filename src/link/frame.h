// Command frames, the first reply byte and the status display.
//
// A handler builds its payload in `Protocolo` (ESC, command number, fixed
// width fields), calls Transmite, reads any data the command returns with
// getdado, then calls Status, which reads ST1/ST2 (and the return code under
// the new protocol), shows them decoded and returns the key that closed it.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/status.h"

namespace comm {

// Fields of the link's state, bound to it before main (see link/serial.h).
//
// 0: older protocol (ESC lead byte); non-zero: new protocol (FS, with a
// 16-bit return code after the status bytes).
extern uint8_t& protocolFull;
// First reply byte of the last command (ACK 0x06, NAK 0x15).
extern uint8_t& Answ;
// Ring read position when the last frame had been sent (for the dump).
extern uint16_t& old_ptr_rx;

// The return codes' names live with the other protocol tables.
using protocol::FiscalErrors;
using protocol::kFiscalErrorCount;

// op == 0: length up to the terminating zero; otherwise `len`.  Byte 0 of
// Protocolo becomes FS under the new protocol, in the caller's buffer.
void Transmite(char* Protocolo, uint8_t op, int16_t len);
inline void Transmite(unsigned char* p, uint8_t op, int16_t len) {
  Transmite(reinterpret_cast<char*>(p), op, len);
}
signed char Status(unsigned tout);
void TrataRetornoDeErros();

// ---------------------------------------------------------------------------
// The status bytes and the return code, taken in one place.
//
// Under the new protocol every acknowledged reply ends with ST1, ST2 and a
// 16-bit return code (low byte first); under the older one with ST1 and
// ST2 alone.  A reader that took only the two status bytes would leave the
// code in the ring and shift every later field, so every reader that takes
// the status itself (instead of calling Status) calls take_status.
//
// Contract:
// - Call it once per command, after Transmite and after the command's own
//   data bytes were taken.
// - Answ NAK: Refused; nothing more is read (the printer sends nothing more).
// - Answ neither ACK nor NAK: Unanswered (no acknowledgement came); nothing
//   is read.
// - Answ ACK: ST1 and ST2 are taken with getdado(tout), then, when
//   protocolFull is set, the return code with getdado(tout).  If the
//   operator aborts one of those waits (or had already aborted the command,
//   flgabort set), the result is Aborted and no further byte is read: the
//   reads after an abort give 0 and are nobody's status.  Otherwise
//   Acknowledged.
// - Never draws anything of its own beyond getdado's wait window; never
//   clears flgabort (the caller decides what to show, then the menu's
//   discard step ends the abort).
// The fields hold only what came from the printer: st1/st2 are 0 unless
// both were received, `code` is meaningful only when has_code.
// ---------------------------------------------------------------------------
enum class Reply : uint8_t { Acknowledged, Refused, Unanswered, Aborted };

struct StatusReply {
  Reply reply = Reply::Unanswered;
  uint8_t st1 = 0;
  uint8_t st2 = 0;
  bool has_code = false;  // protocolFull and the code arrived
  uint16_t code = 0;

  bool acknowledged() const { return reply == Reply::Acknowledged; }
  // The printer ran the command: acknowledged, ST2 clear and, under the new
  // protocol, return code 0.  (ST1's error bits count only with ST2 set, as
  // the status display reads them.)
  bool executed() const { return acknowledged() && st2 == 0 && (!has_code || code == 0); }
};

StatusReply take_status(unsigned tout);

// Why a reply is not a success, as a short CP850 text for a message line:
// "NAK", "sem resposta", "abortado", "ST1 xx ST2 yy" or the return code's
// name (RETORNO_..., or RETORNO_DESCONHECIDO with the number past the
// table).  Empty when executed().
std::string describe(const StatusReply& r);

}  // namespace comm
