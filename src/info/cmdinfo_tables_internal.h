// What the readings of one reply share.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "link/control_bytes.h"

namespace info {

using comm::ESC;

// Sends the payload and takes n reply bytes into buf, leaving the status
// bytes for the status display.  False, with buf untouched past what came,
// when the printer refused, did not answer or the operator gave up: the
// reply is then not shown.
bool le_resposta(std::initializer_list<uint8_t> payload, uint8_t* buf, int n);

}  // namespace info
