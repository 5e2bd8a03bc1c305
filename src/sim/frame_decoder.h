// Turns the byte stream from the console into command payloads.
//
// A frame is STX, a 16-bit length (payload + 2, low byte first), the payload
// and a 16-bit sum of the payload bytes (low byte first).  The decoder is a
// pure state machine: the caller hands it bytes and the time they arrived,
// and asks it to expire a half frame when the line has been silent long
// enough.  Whatever the input, it holds at most one frame's worth of bytes
// and always makes progress, so no stream can make it grow or stall.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

inline constexpr uint8_t kSTX = 0x02;
inline constexpr uint8_t kETX = 0x03;
inline constexpr uint8_t kACK = 0x06;
inline constexpr uint8_t kNAK = 0x15;
inline constexpr uint8_t kESC = 0x1B;
inline constexpr uint8_t kFS = 0x1C;

// Longest payload accepted.  The console's longest command is well under
// 1 KiB; anything claiming more is a corrupted length, not a command.
inline constexpr size_t kMaxPayload = 2048;

struct DecodedEvent {
  enum class Kind {
    frame,         // `payload` holds a complete, checked payload
    bad_checksum,  // a whole frame arrived but its sum is wrong: answer NAK
    bad_length,    // the length field cannot be right: answer NAK
    timed_out,     // a half frame was dropped after silence: no answer
  };
  Kind kind;
  std::vector<uint8_t> payload;
};

class FrameDecoder {
 public:
  explicit FrameDecoder(uint64_t silence_timeout_ms = 500, size_t max_payload = kMaxPayload);

  // Bytes received at `now_ms` (any monotonic millisecond clock).  A half
  // frame older than the silence time-out is dropped before they are taken.
  void feed(const uint8_t* data, size_t n, uint64_t now_ms, std::vector<DecodedEvent>& out);

  // Drops a half frame whose last byte is older than the time-out.
  void expire(uint64_t now_ms, std::vector<DecodedEvent>& out);

  // When expire() would next drop something; empty when no frame is pending.
  std::optional<uint64_t> deadline_ms() const;

  bool in_frame() const { return pos_ < buf_.size(); }
  uint64_t garbage_bytes() const { return garbage_; }

 private:
  void parse(std::vector<DecodedEvent>& out);

  uint64_t timeout_ms_;
  size_t max_payload_;
  std::vector<uint8_t> buf_;  // from buf_[pos_]: a frame being gathered
  size_t pos_ = 0;
  uint64_t last_byte_ms_ = 0;
  uint64_t garbage_ = 0;
};

}  // namespace sim
