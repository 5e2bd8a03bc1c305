// What the readings of one reply share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "link/control_bytes.h"
#include "link/fixed_reading.h"

namespace info {

using comm::ESC;

// Sends the payload and takes n reply bytes into buf, leaving the status
// bytes for the status display.  False, with buf untouched past what came,
// when the printer refused, did not answer or the operator gave up: the
// reply is then not shown.
inline bool le_resposta(std::initializer_list<uint8_t> payload, uint8_t* buf, int n) {
  uint8_t Protocolo[8] = {};
  size_t len = 0;
  for (uint8_t b : payload)
    if (len < sizeof Protocolo) Protocolo[len++] = b;
  return comm::receive_fixed(reinterpret_cast<char*>(Protocolo), 1, static_cast<int16_t>(len), buf, n) == n;
}

}  // namespace info
