/*
 * Time is counted from the moment the object is made, and both waits pass their milliseconds to
 * the standard library as relative durations.
 */
#include "platform/steady_clock.h"

#include <thread>

namespace platform {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

uint64_t SteadyClock::now_ms() {
  const auto d = std::chrono::steady_clock::now() - start_;
  // The cast cuts off part milliseconds: 1.9 ms after construction reads as 1.
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void SteadyClock::sleep_ms(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool SteadyClock::wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           unsigned ms, const std::function<bool()>& pred) {
  // The predicate form re-checks after every wake-up, spurious ones included.
  return cv.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

}  // namespace platform
