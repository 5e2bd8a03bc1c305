// The reply of a read that the status display ends.
#include <cstddef>

#include "info/cmdinfo_tables_internal.h"
#include "link/control_bytes.h"
#include "link/frame.h"
#include "link/serial.h"

namespace info {

namespace {
using comm::ACK;
}

bool le_resposta(std::initializer_list<uint8_t> payload, uint8_t* buf, int n) {
  uint8_t Protocolo[8] = {};
  size_t len = 0;
  for (uint8_t b : payload)
    if (len < sizeof Protocolo) Protocolo[len++] = b;
  // ACK, the data, ST1 and ST2, and the return code under the new protocol.
  comm::expect_reply(static_cast<unsigned>(1 + n + 2 + (comm::protocolFull ? 2 : 0)));
  comm::Transmite(Protocolo, 1, static_cast<int16_t>(len));
  // After a refusal the printer sends nothing more; after an abort the
  // reads give nothing of this reply.
  if (comm::Answ != ACK || comm::flgabort) return false;
  for (int i = 0; i < n; ++i) {
    buf[i] = static_cast<uint8_t>(comm::getdado(1000));
    if (comm::flgabort) return false;
  }
  return true;
}

}  // namespace info
