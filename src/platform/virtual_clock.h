// Virtual time for tests: a wait advances time at once, running the events
// scheduled inside it in order, so a 200-second time-out costs microseconds
// and a reply "arriving after 150 ms" arrives exactly then.
#pragma once

#include <functional>
#include <map>

#include "platform/platform.h"

namespace platform {

class VirtualClock : public Clock {
 public:
  uint64_t now_ms() override { return now_; }
  void sleep_ms(unsigned ms) override;
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned ms,
                const std::function<bool()>& pred) override;

  // Runs fn when virtual time reaches at_ms (events at one time run in the
  // order scheduled).  fn runs on the waiting thread with no lock held.
  void at(uint64_t at_ms, std::function<void()> fn);
  void after(uint64_t delay_ms, std::function<void()> fn) { at(now_ + delay_ms, std::move(fn)); }

  // Total time spent sleeping: lets a test check how long a wait lasted.
  uint64_t slept_ms() const { return slept_; }
  bool has_events() const { return !events_.empty(); }

 private:
  // Runs the first event due no later than deadline; false if none.
  bool run_next(uint64_t deadline);

  uint64_t now_ = 0;
  uint64_t slept_ = 0;
  uint64_t seq_ = 0;
  std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> events_;
};

}  // namespace platform
