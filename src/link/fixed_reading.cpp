// Fixed-length readings: the read command, its data bytes, its status.
#include "link/fixed_reading.h"

#include "link/control_bytes.h"
#include "link/serial.h"

namespace comm {

int receive_fixed(char* Protocolo, uint8_t op, int16_t len, uint8_t* buf, int n) {
  if (n < 0) n = 0;
  // ACK, the data, ST1 and ST2, and the return code under the new protocol.
  expect_reply(static_cast<unsigned>(1 + n + 2 + (protocolFull ? 2 : 0)));
  Transmite(Protocolo, op, len);
  if (Answ != ACK || flgabort) return 0;
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(getdado(1000));
    // After an abort the reads give 0: nothing the printer sent.
    if (flgabort) return i;
    buf[i] = b;
  }
  return n;
}

Reading receive_n_bytes(int n, char cmd1, char cmd2, unsigned char* ptr) {
  char Protocolo[4] = {static_cast<char>(ESC), cmd1, cmd2, 0};
  int16_t len = 3;
  if (cmd1 == 0) {
    Protocolo[1] = cmd2;
    len = 2;
  }
  Reading r;
  r.wanted = n < 0 ? 0 : n;
  r.received = receive_fixed(Protocolo, 1, len, ptr, n);
  // After a refusal or an abort this reads nothing and says which it was.
  r.status = take_status(1000);
  return r;
}

std::string describe(const Reading& r) {
  if (r.complete()) return {};
  std::string why = describe(r.status);
  return why.empty() ? "resposta incompleta" : why;
}

}  // namespace comm
