// The control bytes of the printer protocol, named once for the link, the
// commands and the scripts that build payloads.
//
// A frame is STX, a two-byte length, the payload and a two-byte checksum;
// the payload leads with ESC (older protocol) or FS (new protocol, whose
// reply carries a return code).  The first reply byte is ACK or NAK; a
// reading's text ends with ETX.
#pragma once

#include <cstdint>

namespace comm {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t NAK = 0x15;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;

}  // namespace comm
