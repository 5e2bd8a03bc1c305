#include "sim/frame_decoder.h"

namespace sim {

FrameDecoder::FrameDecoder(uint64_t silence_timeout_ms, size_t max_payload)
    : timeout_ms_(silence_timeout_ms), max_payload_(max_payload) {
  buf_.reserve(max_payload_ + 8);
}

void FrameDecoder::expire(uint64_t now_ms, std::vector<DecodedEvent>& out) {
  if (in_frame() && now_ms - last_byte_ms_ >= timeout_ms_) {
    buf_.clear();
    pos_ = 0;
    out.push_back({DecodedEvent::Kind::timed_out, {}});
  }
}

std::optional<uint64_t> FrameDecoder::deadline_ms() const {
  if (!in_frame()) return std::nullopt;
  return last_byte_ms_ + timeout_ms_;
}

void FrameDecoder::feed(const uint8_t* data, size_t n, uint64_t now_ms,
                        std::vector<DecodedEvent>& out) {
  if (n == 0) return;
  expire(now_ms, out);
  last_byte_ms_ = now_ms;
  for (size_t i = 0; i < n; ++i) {
    if (!in_frame() && data[i] != kSTX) {
      // Between frames only an STX means anything; keeping the rest would
      // let line noise hold memory.
      ++garbage_;
      continue;
    }
    buf_.push_back(data[i]);
    // Parsing after every byte keeps the buffer below one frame: a
    // complete frame leaves at once, so nothing piles up behind it.
    parse(out);
  }
}

void FrameDecoder::parse(std::vector<DecodedEvent>& out) {
  for (;;) {
    while (pos_ < buf_.size() && buf_[pos_] != kSTX) {
      ++pos_;
      ++garbage_;
    }
    if (pos_ >= buf_.size()) {
      buf_.clear();
      pos_ = 0;
      return;
    }
    size_t avail = buf_.size() - pos_;
    if (avail < 3) break;
    size_t field = buf_[pos_ + 1] | (size_t(buf_[pos_ + 2]) << 8);
    if (field < 3 || field - 2 > max_payload_) {
      // The length cannot be right: refuse this STX and look for the next
      // one among the bytes that followed it.
      out.push_back({DecodedEvent::Kind::bad_length, {}});
      ++pos_;
      continue;
    }
    size_t n = field - 2;
    if (avail < 3 + field) break;
    const uint8_t* p = &buf_[pos_ + 3];
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += p[i];
    sum &= 0xFFFF;
    unsigned got = p[n] | (unsigned(p[n + 1]) << 8);
    if (sum == got) {
      out.push_back({DecodedEvent::Kind::frame, std::vector<uint8_t>(p, p + n)});
    } else {
      out.push_back({DecodedEvent::Kind::bad_checksum, {}});
    }
    pos_ += 3 + field;
  }
  if (pos_ > 0) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
  }
}

}  // namespace sim
