#include "platform/steady_clock.h"

#include <time.h>

#include <thread>

namespace platform {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

uint64_t SteadyClock::now_ms() {
  const auto d = std::chrono::steady_clock::now() - start_;
  // The cast cuts off part milliseconds: 1.9 ms after construction reads as 1.
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

uint64_t SteadyClock::coarse_now_ms() {
  // std::chrono::steady_clock is CLOCK_MONOTONIC; its coarse form reads
  // the same count as of the last tick, without asking the hardware.
  struct timespec ts {};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return now_ms();
  const auto d = std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec) -
                 start_.time_since_epoch();
  // Just after start-up the last tick may lie before this clock was made.
  if (d.count() <= 0) return 0;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void SteadyClock::sleep_ms(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool SteadyClock::wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           unsigned ms, const std::function<bool()>& pred) {
  // The predicate form re-checks after every wake-up, spurious ones included.
  return cv.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

}  // namespace platform
