// The real clock's wait: woken by the condition, or given up after its time.
#include "platform/steady_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(SteadyClock, WaitReturnsAtOnceWhenTheConditionHolds) {
  platform::SteadyClock clock;
  std::mutex mu;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mu);
  EXPECT_TRUE(clock.wait_for(lock, cv, 60000, [] { return true; }));
  EXPECT_TRUE(lock.owns_lock());
}

TEST(SteadyClock, WaitWakesWhenAnotherThreadMakesTheConditionTrue) {
  platform::SteadyClock clock;
  std::mutex mu;
  std::condition_variable cv;
  bool ready = false;
  std::thread peer([&] {
    std::lock_guard<std::mutex> g(mu);
    ready = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(mu);
  // A minute of limit: returning true proves the wake-up, not the time.
  EXPECT_TRUE(clock.wait_for(lock, cv, 60000, [&] { return ready; }));
  lock.unlock();
  peer.join();
}

TEST(SteadyClock, WaitGivesUpWithTheConditionFalse) {
  platform::SteadyClock clock;
  std::mutex mu;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mu);
  const uint64_t start = clock.now_ms();
  EXPECT_FALSE(clock.wait_for(lock, cv, 20, [] { return false; }));
  EXPECT_GE(clock.now_ms(), start);
}

}  // namespace
