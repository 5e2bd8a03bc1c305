// The protocol decoder: the two directions of a printer line, as they were
// sent, turned into named frames and read replies.  No I/O, no clock, no
// threads: the caller feeds it bytes with the time they were seen and
// takes the records it gives back.
//
// Interface summary
//   Decoder d;                               // one per line (both directions)
//   std::vector<Record> out;
//   d.feed(Dir::Tx, bytes, n, at_us, out);   // host -> printer
//   d.feed(Dir::Rx, bytes, n, at_us, out);   // printer -> host
//   d.expire(now_us, out);                   // after silence: close what it ended
//   d.finish(out);                           // end of the stream: close everything
//   line(rec)   -> "TX 0E CancelaCupomFiscal  ..." / "RX ACK 00 00  ok  38 ms"
//   json(rec, extra) -> one JSON object (UTF-8, control bytes escaped)
//
// Records come out in the order their last byte arrived.  A frame is
// given out as soon as its checksum arrives; its reply when the reply's
// last owed byte arrives (the status bytes, the return code, the data the
// command returns, the ETX of a text), or, when the command's reply
// length is not known, when the next frame starts or the line has been
// silent for `Options::silence_us`.  A frame and its reply share one
// exchange number.  Every byte fed is in exactly one record (a frame, a
// broken frame, a reply, or stray bytes): nothing is ever dropped, and no
// input can make the decoder hold more than one frame and one reply
// (Options::max_payload, Options::max_reply).
//
// Threading: one object, one thread at a time (the monitor feeds it from
// its decoding side, behind the relay; the console from its main thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/commands.h"

namespace protocol {

// Tx: host to printer (frames).  Rx: printer to host (replies).
enum class Dir : uint8_t { Tx, Rx };

// Microseconds on any clock the caller keeps (steady or wall); the decoder
// only subtracts two of them.
using Micros = int64_t;

// One parameter of a frame.
struct Field {
  const char* name = "";
  int index = 0;           // a repeated field's number, from 1 (0: not repeated)
  FieldKind kind = FieldKind::Bytes;
  std::size_t offset = 0;  // in the payload (0 is the lead byte)
  std::size_t width = 0;   // bytes taken (a zero ending included)
  std::string raw;         // the bytes as sent
  std::string value;       // as text, CP850, no control byte left raw
  bool partial = false;    // the payload ended inside it
};

enum class FrameError : uint8_t {
  None,
  Short,      // the frame stopped before its last byte (silence, or another STX)
  BadLength,  // its length field can not be right (under 3, or past the longest payload)
  BadSum,     // whole, but its checksum is wrong
  BadLead,    // framed and summed right, but its payload leads with neither ESC nor FS
};

struct DecodedFrame {
  std::vector<uint8_t> payload;  // lead byte first
  bool new_protocol = false;     // FS lead: the reply carries a return code
  int command = -1;              // payload[1], or -1 for a payload of one byte
  const CommandSpec* spec = nullptr;  // nullptr: a command the table does not know
  std::vector<Field> fields;     // for an unknown command one Bytes field of the parameters
};

enum class ReplyKind : uint8_t {
  Ack,  // ACK, then what the command owes
  Nak,  // NAK: the printer refused the frame; nothing follows
};

struct DecodedReply {
  ReplyKind kind = ReplyKind::Ack;
  int command = -1;                    // the command answered (-1: its frame was not whole)
  std::vector<uint8_t> data;           // the command's data before the status bytes
  int reg = -1;                        // for a register read: the register number
  std::vector<uint8_t> text;           // a text reply, without its ETX
  bool has_status = false;
  uint8_t st1 = 0, st2 = 0;
  bool has_code = false;               // new protocol and the code arrived
  uint16_t code = 0;
  std::vector<const char*> status_texts;  // protocol::status_texts(st1, st2)
  const char* code_name = nullptr;     // FiscalErrors[code]; nullptr past the table
  bool complete = false;               // every byte the command owes arrived
  bool length_known = true;            // false: the split of data and status is a guess
  Micros elapsed_us = 0;               // from the frame's last byte to the reply's last byte

  // Acknowledged, ST2 clear and (under the new protocol) return code 0.
  bool executed() const {
    return kind == ReplyKind::Ack && has_status && st2 == 0 && (!has_code || code == 0);
  }
};

struct Record {
  enum class Type : uint8_t {
    Frame,   // a whole frame (tx); error None or BadLead
    Broken,  // a frame that is not one (tx); `error` says why
    Reply,   // the reply to the exchange's frame (rx)
    Stray,   // bytes outside any frame or reply, either direction
  };
  Type type = Type::Stray;
  Dir dir = Dir::Tx;
  uint64_t exchange = 0;       // a frame and its reply share it (from 1); 0 for stray bytes
  Micros first_at = 0;         // when the record's first and last bytes were fed
  Micros last_at = 0;
  std::vector<uint8_t> bytes;  // exactly the bytes this record covers, as they came
  FrameError error = FrameError::None;
  DecodedFrame frame;          // Frame, and Broken when its payload could be taken
  DecodedReply reply;          // Reply
};

class Decoder {
 public:
  struct Options {
    // Silence that ends a half frame, or a reply of unknown length.
    Micros silence_us = 500'000;
    // Longest payload taken as a frame; a longer length field is BadLength.
    std::size_t max_payload = 4096;
    // Longest reply held: the console stops a reading past 4 MiB, so a
    // reply that runs on beyond is given out incomplete, and what follows
    // as stray bytes.
    std::size_t max_reply = (std::size_t{4} << 20) + 64;
  };

  Decoder();
  explicit Decoder(Options o);

  void feed(Dir dir, const uint8_t* data, std::size_t n, Micros at, std::vector<Record>& out);
  void feed(Dir dir, std::string_view bytes, Micros at, std::vector<Record>& out) {
    feed(dir, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), at, out);
  }
  // Closes what `silence_us` of silence before `now` has ended.
  void expire(Micros now, std::vector<Record>& out);
  // When expire() would next close something; empty when nothing is open.
  std::optional<Micros> deadline() const;
  // Closes everything open: the end of the stream.
  void finish(std::vector<Record>& out);
  // Forgets everything open, without records (a port reopened).
  void reset();

 private:
  struct Pending {
    bool open = false;
    Dir dir = Dir::Tx;
    std::vector<uint8_t> bytes;
    Micros first_at = 0, last_at = 0;
  };
  struct Owed {  // the reply an exchange's frame is waiting for
    bool open = false;
    uint64_t exchange = 0;
    int command = -1;
    const CommandSpec* spec = nullptr;
    bool new_protocol = false;
    int reg = -1;
    Micros frame_end = 0;
    Pending rx;  // the reply's bytes so far
  };

  void feed_tx(uint8_t b, Micros at, std::vector<Record>& out);
  void feed_rx(uint8_t b, Micros at, std::vector<Record>& out);
  void close_frame(Micros at, std::vector<Record>& out, bool silence);
  void close_stray(Pending& p, std::vector<Record>& out);
  void close_reply(std::vector<Record>& out, bool complete);
  // How many bytes the owed reply still needs, from what it holds; -1 when
  // it is unknown (a silence or the next frame ends it), 0 when whole.
  long reply_needs() const;

  Options opt_;
  uint64_t next_exchange_ = 1;
  Pending frame_;      // a frame being gathered (tx, from STX)
  Pending tx_stray_;   // tx bytes outside a frame
  Pending rx_stray_;   // rx bytes outside a reply
  Owed owed_;
};

// The payload of a frame split into fields by its table row (or one Bytes
// field when the table does not know it).
DecodedFrame decode_payload(const uint8_t* payload, std::size_t n);
inline DecodedFrame decode_payload(std::string_view p) {
  return decode_payload(reinterpret_cast<const uint8_t*>(p.data()), p.size());
}

// The frame around a payload, as the link sends it (STX, length, payload,
// sum): for tests, benchmarks and fuzz seeds.
std::vector<uint8_t> frame_of(std::string_view payload);

// One decoded line, CP850, with every control byte written as \xNN: safe
// for the cell screen and for a text file.
//   TX 0E CancelaCupomFiscal  CPF=12345678901  nome=JOSE
//   RX ACK 00 00  ok  38 ms
// `with_time` false leaves the reply time out (bytes with no times).
std::string line(const Record& r, bool with_time = true);
// One JSON object (no line end), UTF-8.  `extra` is inserted first as is
// (for instance "\"time\":\"12:00:00.000\"," ), or empty.
std::string json(const Record& r, std::string_view extra = {});
// The raw bytes of a chunk as the text trace shows them, 16 to a line:
//   "<when> <dir> <offset>  <hex> |<chars>|\n"
// with every byte outside printable ASCII shown as '.'.
std::string hex_lines(const std::string& when, const char* dir, const uint8_t* p, std::size_t n);
// A CP850 text as a JSON string's contents: UTF-8, quotes, backslashes and
// control bytes escaped.
std::string json_text(std::string_view cp850);

const char* frame_error_name(FrameError e);

}  // namespace protocol
