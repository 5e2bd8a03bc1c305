// Fixed-length readings: a command whose reply is a known number of data
// bytes after the acknowledgement, then the status (and, under the new
// protocol, the return code).
//
// The one loop of its kind.  It announces the reply's length to the
// receive path (expect_reply) before the frame goes, so that the reply's
// tail is handed over as soon as it lands, and it stops at a NAK, a first
// byte that is no acknowledgement, or an abort at a time-out prompt, and
// says so: a caller shows the data only when all of it came, so no screen
// shows bytes that the printer did not send in this reading, and a reading
// that stopped never counts as complete.
#pragma once

#include <cstdint>
#include <string>

#include "link/frame.h"

namespace comm {

struct Reading {
  StatusReply status;  // how the command ended
  int wanted = 0;      // data bytes the command returns
  int received = 0;    // data bytes stored, from the start of the buffer

  // All the data came, the status after it, and under the new protocol
  // the return code says the command ran.
  bool complete() const {
    return status.acknowledged() && received == wanted && !(status.has_code && status.code != 0);
  }
};

// Sends Protocolo as Transmite(Protocolo, op, len) does, its reply
// announced as n data bytes (n < 0 counts as 0), and takes them into buf
// (room for n), each with getdado(1000).  Returns how many of buf's first
// bytes came from this reading: n when all did, fewer when it stopped (a
// NAK or no acknowledgement: none, the printer sends no data then and
// waiting for it would cost one time-out prompt per byte; an abort: those
// before it).  The status after the data is left to the caller: Status,
// which shows it, or take_status.
int receive_fixed(char* Protocolo, uint8_t op, int16_t len, uint8_t* buf, int n);

// The whole reading of a register or a plain read: cmd1 non-zero sends
// ESC, cmd1, cmd2 (a register read when cmd1 is '#'), otherwise ESC, cmd2;
// then the n data bytes into ptr, as receive_fixed, and the status through
// take_status.  Bytes already stored stay in ptr when the reading stops
// early; only the first `received` of them came from this reading.
Reading receive_n_bytes(int n, char cmd1, char cmd2, unsigned char* ptr);

// Why a reading is not complete, for a message line: "NAK", "sem
// resposta", "abortado" or the return code's name.  Empty when complete.
std::string describe(const Reading& r);

}  // namespace comm
