// What the receive path is told about the reply it awaits: the length a
// fixed-length reader announces for its next frame, counted down as the
// bytes arrive, and unknown for every other frame.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "link/link_fixture.h"

namespace {

using namespace link_test;

struct OwedCase {
  const char* name;
  std::optional<unsigned> announced;  // expect_reply before the frame
  size_t arriving;                    // reply bytes that come
  long owed_after;                    // what the reader is then told
};

class ReplyOwed : public LinkTest, public ::testing::WithParamInterface<OwedCase> {};

TEST_P(ReplyOwed, CountsDownTheAnnouncedReply) {
  const OwedCase& c = GetParam();
  fake->on_frame = [&](const Bytes&) {
    Bytes r = pattern(c.arriving);
    if (!r.empty()) r[0] = 0x06;
    fake->arrive_after(5, r);
  };
  if (c.announced) comm::expect_reply(*c.announced);
  char p[] = {0x1B, '#', 6, 0};
  comm::Transmite(p, 1, 3);
  // The rest has arrived by now (the fake hands it over in the first wait).
  for (size_t i = 1; i < c.arriving; ++i) comm::getdado(1000);
  EXPECT_EQ(comm::link().still_owed(), c.owed_after);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyOwed,
    ::testing::Values(OwedCase{"AllCame", 6u, 6, 0}, OwedCase{"TwoStillOwed", 6u, 4, 2},
                      // More than announced (a longer answer): nothing owed, never negative.
                      OwedCase{"MoreThanAnnounced", 3u, 6, 0},
                      OwedCase{"NotAnnounced", std::nullopt, 6, -1}),
    [](const auto& row) { return std::string(row.param.name); });

// An announcement holds for the next frame only.
TEST_F(LinkTest, AnnouncementIsForTheNextFrameOnly) {
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0, 0}); };
  comm::expect_reply(3);
  char p[] = {0x1B, 0x13, 0};
  comm::Transmite(p, 1, 2);
  comm::getdado(1000);
  comm::getdado(1000);
  EXPECT_EQ(comm::link().still_owed(), 0);
  comm::Transmite(p, 1, 2);
  EXPECT_EQ(comm::link().still_owed(), -1);
}

}  // namespace
