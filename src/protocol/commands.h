// The table of every command the console sends: its number, the name its
// menu gives it, its handler's name, how its parameters are laid out and
// what its reply carries.  Plain data, read by the decoder; nothing here
// sends or reads anything.
//
// A payload is the lead byte (ESC, or FS under the new protocol), the
// command byte and the parameters.  A command may have several layouts:
// one selected by a sub-command byte (the byte after the command, as the
// restaurant commands and the fiscal memory dump have), or by the
// payload's exact length (the item sale's discount, the table check's
// surcharge), or both.  The decoder takes the first row that matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace protocol {

enum class FieldKind : uint8_t {
  Text,      // CP850 text at its width (blanks kept in the raw bytes, trimmed in the value)
  Digits,    // a number as digits (counters, codes, table numbers)
  Amount,    // digits with implied decimals: 00001250 with 2 decimals is "12,50"
  Date,      // ddmmaa: "31/12/05"
  Time,      // hhmmss: "23:59:00"
  DateTime,  // ddmmaahhmmss: "31/12/05 23:59:00"
  Flag,      // one character chosen from a few ("A"/"D", "0"/"1", "I"/"R")
  Byte,      // one raw byte value, shown in decimal
  Bytes,     // raw bytes, shown in hex
};

// Width 0: the field takes the rest of the payload (a free text, a
// message), up to `suffix` when the payload ends with it (the closing
// bytes of a message, given a field of their own).  A field may end
// earlier:
// - at a zero byte (`zero_ended`): the zero is taken with it but is not
//   part of its value;
// - at the first byte outside `charset` (an unpadded CPF before a name);
// - with the payload, when it is an open field (`open`: the operator
//   typed fewer characters than its width, and nothing follows), which is
//   no fault.
// A field may repeat: as many times as the number in the field at index
// `count_of` of the same row says, plus `count_adjust` (the amounts of a
// split closing, one a coupon, and a CGC/CPF for each but the first).
struct FieldSpec {
  const char* name;
  FieldKind kind;
  uint16_t width = 0;
  uint8_t decimals = 0;
  bool zero_ended = false;
  bool open = false;
  const char* charset = nullptr;
  const char* suffix = nullptr;
  int8_t count_of = -1;
  int8_t count_adjust = 0;
};

// What an acknowledged reply carries besides ST1, ST2 and (under the new
// protocol) the return code.
enum class ReplyData : uint8_t {
  None,      // the status bytes alone
  Fixed,     // `reply_length` data bytes before the status bytes
  Register,  // a register read: the register's length (register_length) before the status
  Text,      // a text after the status bytes, ended by ETX
  ZeroText,  // a text ended by a zero byte, before the status bytes
  Unknown,   // the console reads no reply of its own: a silence or the next frame ends it
};

struct CommandSpec {
  uint8_t number;
  int16_t sub = -1;     // -1: any; otherwise the payload's third byte must be this
  int16_t length = -1;  // -1: any; otherwise the payload's exact length
  const char* handler;  // the handler's name, as in the code
  const char* menu;     // the menu entry's text (without its key), CP850
  ReplyData reply = ReplyData::None;
  uint32_t reply_length = 0;
  std::span<const FieldSpec> fields = {};
  // When set, the row fits only a payload whose byte at `probe_at` is one
  // of `probe` (a layout told from another by what stands at a place).
  uint16_t probe_at = 0;
  const char* probe = nullptr;
};

// Every command row; for the tests that walk the table.
std::span<const CommandSpec> command_table();

// The row for a payload (lead byte first), or nullptr when no row has its
// command byte (or none of its rows fits its sub-command).
const CommandSpec* find_command(const uint8_t* payload, std::size_t n);

// The reply length of a register (0 to 254), or -1 for a register the
// table does not know.
int register_length(unsigned reg);

}  // namespace protocol
