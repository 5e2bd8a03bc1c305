// The receive ring: wrap-around, the RTS hysteresis, and a full ring that
// holds back what it cannot take instead of overwriting unread bytes.
#include "link_fixture.h"

namespace link_test {
namespace {

using RingTest = LinkTest;

Bytes read_n(size_t n) {
  Bytes got;
  got.reserve(n);
  for (size_t i = 0; i < n; ++i) got.push_back(static_cast<uint8_t>(comm::getdado(1000)));
  return got;
}

TEST_F(RingTest, WrapsFromTheLastPositionToZeroWithoutLosingAByte) {
  fake->arrive_now(pattern(39990));
  ASSERT_EQ(read_n(39990), pattern(39990));
  EXPECT_EQ(comm::ptr_ret(), 39990);

  fake->arrive_now(pattern(20, 39990));
  EXPECT_EQ(comm::ptr_ins(), 10);  // 39990 + 20 - 40000
  EXPECT_EQ(comm::bufin_at(39999), pattern(1, 39999)[0]);
  EXPECT_EQ(comm::bufin_at(0), pattern(1, 40000)[0]);
  EXPECT_EQ(read_n(20), pattern(20, 39990));
  EXPECT_EQ(comm::ptr_ret(), 10);
  EXPECT_FALSE(comm::tem_dado());
  // Nothing was read that had not arrived: all of it came without a wait.
  EXPECT_EQ(env.clock.now_ms(), 0u);
}

TEST_F(RingTest, RtsDropsAbove39950PendingAndRisesOnlyBelow39940) {
  struct Row {
    unsigned arrive;
    unsigned take;
    bool rts;
  };
  const Row rows[] = {
      {39950, 0, true},    // at the threshold: still on
      {39951, 0, false},   // above it: off
      {39951, 11, false},  // 39940 left: not yet below
      {39951, 12, true},   // 39939 left: on again
      {39999, 40, false},  // 39959 left
      {39999, 60, true},   // 39939 left
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "arrive " << r.arrive << ", take " << r.take);
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    fake->arrive_now(pattern(r.arrive));
    read_n(r.take);
    EXPECT_EQ(comm::rts_state(), r.rts);
    EXPECT_EQ(fake->rts, r.rts) << "the device was not told";
  }
}

TEST_F(RingTest, RtsIsDroppedOnceAndRaisedOnceAcrossTheGap) {
  fake->rts_changes.clear();
  fake->arrive_now(pattern(39960));
  read_n(30);
  ASSERT_EQ(fake->rts_changes.size(), 2u);
  EXPECT_FALSE(fake->rts_changes[0].second);
  EXPECT_TRUE(fake->rts_changes[1].second);
}

TEST_F(RingTest, FullRingHoldsBackTheRestInsteadOfOverwritingUnreadBytes) {
  fake->arrive_now(pattern(45000));
  EXPECT_EQ(comm::pending(), 39999u);
  EXPECT_EQ(fake->held(), 45000u - 39999u);
  EXPECT_FALSE(comm::rts_state());
  EXPECT_EQ(read_n(45000), pattern(45000));
  EXPECT_EQ(fake->held(), 0u);
  EXPECT_FALSE(comm::tem_dado());
  EXPECT_TRUE(comm::rts_state());
}

// A reader asleep on a full ring is woken when kReaderWakeRoom is free,
// not at every byte taken: what the device holds back comes in blocks.
TEST_F(RingTest, FullRingTakesTheHeldBytesInBlocksOfTheWakeRoom) {
  constexpr unsigned kHeld = 2 * comm::kReaderWakeRoom + 100;
  fake->arrive_now(pattern(comm::kRingCapacity + kHeld));
  struct Row {
    unsigned taken;  // in all, from the start
    unsigned held;   // what the device still holds back then
  };
  const Row rows[] = {
      {1, kHeld},
      {comm::kReaderWakeRoom - 1, kHeld},
      {comm::kReaderWakeRoom, kHeld - comm::kReaderWakeRoom},
      {2 * comm::kReaderWakeRoom - 1, kHeld - comm::kReaderWakeRoom},
      {2 * comm::kReaderWakeRoom, 100},
      {3 * comm::kReaderWakeRoom, 0},
  };
  Bytes got;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.taken);
    const Bytes part = read_n(r.taken - got.size());
    got.insert(got.end(), part.begin(), part.end());
    EXPECT_EQ(fake->held(), r.held);
  }
  const Bytes rest = read_n(comm::kRingCapacity + kHeld - got.size());
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, pattern(comm::kRingCapacity + kHeld));
  EXPECT_FALSE(comm::tem_dado());
  EXPECT_EQ(env.clock.now_ms(), 0u);  // all of it without a wait
}

// The long readings take what is waiting a block at a time; the block
// never reaches past the answer's end, so the next reader finds its bytes.
struct BlockCase {
  const char* name;
  std::string waiting;
  size_t max;
  int stop;
  std::string taken;
};

class TakeWaiting : public LinkTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TakeWaiting, TakesUpToTheLimitOrTheStopByteAndLeavesTheRest) {
  const BlockCase& c = GetParam();
  fake->arrive_now(Bytes(c.waiting.begin(), c.waiting.end()));
  uint8_t out[64] = {};
  const size_t n = comm::take_waiting(out, c.max, c.stop);
  EXPECT_EQ(std::string(out, out + n), c.taken);
  std::string rest;
  while (comm::tem_dado()) rest += static_cast<char>(comm::getdado(1000));
  EXPECT_EQ(rest, c.waiting.substr(c.taken.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Ring, TakeWaiting,
    ::testing::Values(BlockCase{"Everything", "abcdef", 64, -1, "abcdef"},
                      BlockCase{"UpToTheLimit", "abcdef", 4, -1, "abcd"},
                      BlockCase{"UpToAndWithTheStopByte", "text\x03ST", 64, 3, "text\x03"},
                      BlockCase{"TheLimitBeforeTheStopByte", "text\x03ST", 2, 3, "te"},
                      BlockCase{"NothingWaiting", "", 64, -1, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Across the ring's end the block is whole and in order.
TEST_F(RingTest, ABlockAcrossTheEndOfTheRingComesInOrder) {
  fake->arrive_now(pattern(39990));
  ASSERT_EQ(read_n(39990), pattern(39990));
  fake->arrive_now(pattern(30, 39990));
  uint8_t out[64] = {};
  ASSERT_EQ(comm::take_waiting(out, sizeof out, -1), 30u);
  EXPECT_EQ(Bytes(out, out + 30), pattern(30, 39990));
  EXPECT_EQ(comm::ptr_ret(), 20);
}

// A full ring emptied by one block hands over what the device held back.
TEST_F(RingTest, ABlockThatFreesTheWakeRoomBringsTheHeldBytes) {
  fake->arrive_now(pattern(comm::kRingCapacity + 100));
  std::vector<uint8_t> out(comm::kReaderWakeRoom);
  ASSERT_EQ(comm::take_waiting(out.data(), out.size(), -1), out.size());
  EXPECT_EQ(fake->held(), 0u);
  EXPECT_TRUE(comm::rts_state());
}

TEST_F(RingTest, MovingToAnotherPortEmptiesTheRing) {
  fake->arrive_now(pattern(100));
  comm::set_com(1);
  EXPECT_EQ(fake->path, "/dev/ttyS1");
  EXPECT_FALSE(comm::tem_dado());
  EXPECT_EQ(comm::pending(), 0u);
  EXPECT_TRUE(comm::rts_state());
  EXPECT_TRUE(comm::dtr_state());
}

// A fresh link starts every count over: a test (or a reopened session)
// that follows a long reading is not handed its leftovers.
TEST_F(RingTest, ResetLinkStartsTheReadersCountsOver) {
  fake->arrive_now(pattern(300));
  read_n(100);
  ASSERT_NE(comm::link().s.taken_since_look, 0u);
  fake = &testing_support::FakePrinter::install(env.clock);
  EXPECT_EQ(comm::link().s.taken_since_look, 0u);
  EXPECT_EQ(comm::pending(), 0u);
}

}  // namespace
}  // namespace link_test
