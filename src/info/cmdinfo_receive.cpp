// Fixed-length readings: the read command, its data bytes, its status.
#include "info/cmdinfo_receive.h"

#include "link/control_bytes.h"
#include "link/link.h"
#include "link/serial.h"

namespace info {

namespace {

using comm::ESC;
using comm::ACK;

}  // namespace

Reading receive_n_bytes(int n, char cmd1, char cmd2, unsigned char* ptr) {
  char Protocolo[4] = {static_cast<char>(ESC), cmd1, cmd2, 0};
  // ACK, the data, ST1 and ST2, and the return code under the new protocol.
  comm::expect_reply(static_cast<unsigned>(1 + (n < 0 ? 0 : n) + 2 + (comm::protocolFull ? 2 : 0)));
  if (cmd1 != 0) {
    comm::Transmite(Protocolo, 1, 3);
  } else {
    Protocolo[1] = cmd2;
    comm::Transmite(Protocolo, 1, 2);
  }
  Reading r;
  r.wanted = n < 0 ? 0 : n;
  // Without an acknowledgement the printer sends no data: waiting for it
  // would cost one time-out prompt per byte.
  if (comm::Answ != ACK || comm::flgabort) {
    r.status = comm::take_status(1000);
    return r;
  }
  for (; r.received < r.wanted; ++r.received) {
    const auto b = static_cast<unsigned char>(comm::getdado(1000));
    // After an abort the reads give 0: nothing the printer sent.
    if (comm::flgabort) {
      r.status.reply = comm::Reply::Aborted;
      return r;
    }
    ptr[r.received] = b;
  }
  r.status = trash_status();
  return r;
}

comm::StatusReply trash_status() { return comm::take_status(1000); }

std::string describe(const Reading& r) {
  if (r.complete()) return {};
  std::string why = comm::describe(r.status);
  return why.empty() ? "resposta incompleta" : why;
}

}  // namespace info
