/*
 * Waiting moves a counter instead of blocking: events sit in a map ordered by due time, then
 * sequence number, and both waits drain it through run_next up to their deadline.
 */
#include "platform/virtual_clock.h"

namespace platform {

void VirtualClock::at(uint64_t at_ms, std::function<void()> fn) {
  // A past time becomes now, so running the event cannot turn the clock back.
  if (at_ms < now_) at_ms = now_;
  events_.emplace(std::make_pair(at_ms, seq_++), std::move(fn));
}

bool VirtualClock::run_next(uint64_t deadline) {
  if (events_.empty()) return false;
  auto it = events_.begin();
  if (it->first.first > deadline) return false;
  now_ = it->first.first;
  // Moved out and erased before the call, so fn can itself schedule events, even ones due within
  // this wait.
  auto fn = std::move(it->second);
  events_.erase(it);
  fn();
  return true;
}

void VirtualClock::sleep_ms(unsigned ms) {
  const uint64_t deadline = now_ + ms;
  while (run_next(deadline)) {
  }
  now_ = deadline;
  slept_ += ms;
}

bool VirtualClock::wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable&,
                            unsigned ms, const std::function<bool()>& pred) {
  const uint64_t start = now_;
  const uint64_t deadline = now_ + ms;
  for (;;) {
    if (pred()) break;
    // Released so that the event can take this mutex to change what pred reads.
    lock.unlock();
    const bool ran = run_next(deadline);
    lock.lock();
    if (!ran) {
      now_ = deadline;
      break;
    }
  }
  slept_ += now_ - start;
  return pred();
}

}  // namespace platform
