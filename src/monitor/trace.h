// The monitor's --trace file, in the console's trace format: every chunk
// each way in hex and as characters, with its wall time and direction
// (TX: from the point of sale, RX: from the printer), and under it, as the
// decoder closes them, each frame's and reply's decoded line ("=="); or,
// with --trace-format=jsonl, one JSON object a frame or reply (and one a
// note of the line's own: an end gone or back).  Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "protocol/decoder.h"

namespace monitor {

class Trace {
 public:
  ~Trace() { close(); }
  bool open(const std::string& path, bool jsonl, std::string& error);
  bool enabled() const { return f_ != nullptr; }
  void chunk(protocol::Dir dir, const uint8_t* p, std::size_t n, int64_t wall_us);
  void record(const protocol::Record& r);
  void note(int64_t wall_us, const std::string& what, const char* event, const char* side);
  void flush();
  void close();

 private:
  std::FILE* f_ = nullptr;
  bool jsonl_ = false;
};

}  // namespace monitor
