// Fixed-length register readings.
//
// A reading sends a short read command and takes exactly the reply length
// the command fixes, then the status (and, under the new protocol, the
// return code) through comm::take_status.  It stops at a NAK, a reply
// that is no acknowledgement or an abort at a time-out prompt, and says
// so: the caller shows the data only when the reading is complete, so no
// screen shows bytes that the printer did not send in this reading.
#pragma once

#include <string>

#include "link/frame.h"

namespace info {

struct Reading {
  comm::StatusReply status;  // how the command ended
  int wanted = 0;            // data bytes the command returns
  int received = 0;          // data bytes stored, from the start of ptr

  // All the data came, the status after it, and under the new protocol
  // the return code says the command ran.
  bool complete() const {
    return status.acknowledged() && received == wanted && !(status.has_code && status.code != 0);
  }
};

// cmd1 non-zero: sends ESC, cmd1, cmd2 (a register read when cmd1 is '#');
// otherwise ESC, cmd2 (a plain read).  Then takes n reply bytes into ptr
// (at least n bytes of room), each with getdado(1000), and the status.
// Bytes already stored stay in ptr when the reading stops early; only the
// first `received` of them came from this reading.
Reading receive_n_bytes(int n, char cmd1, char cmd2, unsigned char* ptr);

// Takes the status that ends a reply, and the return code under the new
// protocol, and drops them; says how the command ended.
comm::StatusReply trash_status();

// Why a reading is not complete, for a message line: "NAK", "sem
// resposta", "abortado" or the return code's name.
// Empty when complete.
std::string describe(const Reading& r);

}  // namespace info
