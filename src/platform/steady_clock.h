// The real clock: std::chrono::steady_clock, immune to changes of the wall
// clock, so a time-out never stretches or shrinks when the date is set.
#pragma once

#include <chrono>

#include "platform/platform.h"

namespace platform {

class SteadyClock : public Clock {
 public:
  SteadyClock();
  // Milliseconds since this clock was made.
  uint64_t now_ms() override;
  uint64_t coarse_now_ms() override;
  void sleep_ms(unsigned ms) override;
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned ms,
                const std::function<bool()>& pred) override;

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
