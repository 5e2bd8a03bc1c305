// The console's end of a simulated line, reduced to what a test or a quick
// check needs: open the pty slave raw, send a frame, take reply bytes with
// a time-out.  Every wait blocks in poll(); nothing spins.
#pragma once

#include <string>

#include "sim/sim_codec.h"

namespace sim {

// STX, length, payload, sum: the frame the console sends for `payload`.
Bytes make_frame(const Bytes& payload);
Bytes payload_of(std::string_view text);  // ESC/FS and the rest as given

class LineClient {
 public:
  LineClient() = default;
  ~LineClient();
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  bool open(const std::string& path, std::string& err);
  void close();
  bool is_open() const { return fd_ >= 0; }

  bool send(const Bytes& bytes, int timeout_ms = 2000);
  // Up to `n` bytes; fewer only when `timeout_ms` passes without a byte.
  Bytes receive(size_t n, int timeout_ms = 2000);
  // Bytes up to and including `end` (or fewer on time-out / `max`).
  Bytes receive_until(uint8_t end, size_t max, int timeout_ms = 2000);
  // True when the far end hung up (the pty master was closed).
  bool hung_up(int timeout_ms);

 private:
  int fd_ = -1;
};

}  // namespace sim
