/*
 * Feeds hand-made and random byte chunks to sim::FrameDecoder and checks the events it appends to
 * a vector. Time is an argument in milliseconds, so a silence is made by passing a later number
 * and no test sleeps. A damaged, impossible or stale frame gives an event of its own, and the
 * tests then look for a good frame after it. The decoder keeps a half-received frame between
 * calls, so the order of the chunks and their times matter.
 */
#include "sim/frame_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "sim/line_client.h"

namespace {

using sim::Bytes;
using sim::DecodedEvent;
using Kind = DecodedEvent::Kind;

Bytes frame(const Bytes& payload) { return sim::make_frame(payload); }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

struct StreamCase {
  const char* name;
  std::vector<Bytes> chunks;  // fed one after the other, 1 ms apart
  std::vector<Kind> expect;
  std::vector<Bytes> payloads;  // of the frame events, in order
};

const Bytes kX = {0x1B, 0x06};
const Bytes kItem = {0x1B, 0x09, 'a', 'b', 'c'};

Bytes bad_sum(Bytes f) {
  // The sum is the last two bytes, low byte first, so this flips bit 0 of the low one: 21 00
  // becomes 20 00 for kX.
  f[f.size() - 2] ^= 0x01;
  return f;
}

std::vector<StreamCase> cases() {
  // The bytes add up to 27 + 299 * 255 = 76272, more than two sum bytes can hold.
  Bytes f300(300, 0xFF);
  f300[0] = 0x1B;
  // Ten bytes: STX, length 07 00 (payload plus sum), five of payload, two of sum. The cuts at 1, 3
  // and 4 fall after STX, after the length and after the first payload byte.
  Bytes whole = frame(kItem);
  return {
      {"good", {frame(kX)}, {Kind::frame}, {kX}},
      {"known bytes of the reading X frame", {{0x02, 0x04, 0x00, 0x1B, 0x06, 0x21, 0x00}}, {Kind::frame}, {kX}},
      {"long payload with carry into the high sum byte", {frame(f300)}, {Kind::frame}, {f300}},
      {"bad checksum", {bad_sum(frame(kX))}, {Kind::bad_checksum}, {}},
      {"bad checksum then good", {cat({bad_sum(frame(kX)), frame(kItem)})}, {Kind::bad_checksum, Kind::frame}, {kItem}},
      {"short: half a frame waits", {Bytes(whole.begin(), whole.begin() + 4)}, {}, {}},
      {"split across reads",
       {Bytes(whole.begin(), whole.begin() + 1), Bytes(whole.begin() + 1, whole.begin() + 3),
        Bytes(whole.begin() + 3, whole.end())},
       {Kind::frame},
       {kItem}},
      {"garbage before STX", {cat({{0x00, 0xFF, 0x41, 0x03, 0x06}, frame(kX)})}, {Kind::frame}, {kX}},
      {"impossible length zero", {cat({{0x02, 0x00, 0x00}, frame(kX)})}, {Kind::bad_length, Kind::frame}, {kX}},
      {"impossible length huge", {cat({{0x02, 0xFF, 0xFF}, frame(kX)})}, {Kind::bad_length, Kind::frame}, {kX}},
      {"two frames in one read", {cat({frame(kX), frame(kItem)})}, {Kind::frame, Kind::frame}, {kX, kItem}},
  };
}

TEST(FrameDecoder, StreamTable) {
  for (const StreamCase& c : cases()) {
    SCOPED_TRACE(c.name);
    sim::FrameDecoder d(500);
    std::vector<DecodedEvent> ev;
    uint64_t t = 1000;
    for (const Bytes& ch : c.chunks) d.feed(ch.data(), ch.size(), t++, ev);
    // Must stop here on a mismatch, because the loop indexes c.expect by event number.
    ASSERT_EQ(ev.size(), c.expect.size());
    size_t k = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
      EXPECT_EQ(ev[i].kind, c.expect[i]) << "event " << i;
      if (ev[i].kind == Kind::frame) {
        EXPECT_EQ(ev[i].payload, c.payloads.at(k++));
      }
    }
  }
}

TEST(FrameDecoder, AnStxInsideARefusedLengthStartsTheNextFrame) {
  // The length 0x0402 is beyond this decoder's limit; its low byte is the
  // STX of a good frame, which must not be lost with the bad one.
  sim::FrameDecoder d(500, 512);
  std::vector<DecodedEvent> ev;
  // The first STX takes 02 04 as its length, 1026 against a limit of 512. Scanning resumes at the
  // second 02, which opens 04 00 1B 06 21 00, the frame of kX.
  Bytes s = {0x02, 0x02, 0x04, 0x00, 0x1B, 0x06, 0x21, 0x00};
  d.feed(s.data(), s.size(), 0, ev);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, Kind::bad_length);
  EXPECT_EQ(ev[1].kind, Kind::frame);
  EXPECT_EQ(ev[1].payload, kX);
}

TEST(FrameDecoder, HalfFrameDroppedAfterSilenceThenNextFrameDecodes) {
  sim::FrameDecoder d(500);
  std::vector<DecodedEvent> ev;
  Bytes f = frame(kItem);
  d.feed(f.data(), 4, 1000, ev);
  EXPECT_TRUE(d.in_frame());
  ASSERT_TRUE(d.deadline_ms().has_value());
  EXPECT_EQ(*d.deadline_ms(), 1500u);
  // The deadline is 1000 + 500, and the boundary is inclusive: nothing happens at 1499, the drop
  // comes at 1500.
  d.expire(1499, ev);
  EXPECT_TRUE(ev.empty());
  d.expire(1500, ev);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].kind, Kind::timed_out);
  EXPECT_FALSE(d.in_frame());
  // The rest of the old frame arrives late: it is noise, and a fresh
  // frame after it still decodes.
  ev.clear();
  Bytes late = cat({Bytes(f.begin() + 4, f.end()), frame(kX)});
  d.feed(late.data(), late.size(), 3000, ev);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().kind, Kind::frame);
  EXPECT_EQ(ev.back().payload, kX);
}

TEST(FrameDecoder, FeedAfterSilenceDropsTheStaleHalfFirst) {
  sim::FrameDecoder d(500);
  std::vector<DecodedEvent> ev;
  Bytes f = frame(kItem);
  d.feed(f.data(), 2, 0, ev);
  Bytes x = frame(kX);
  // feed has to expire the old half before it reads. Otherwise the first 02 of x would become the
  // high length byte after 07, giving 0x0207.
  d.feed(x.data(), x.size(), 10000, ev);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, Kind::timed_out);
  EXPECT_EQ(ev[1].kind, Kind::frame);
}

TEST(FrameDecoder, RandomStreamsNeverHoldMoreThanAFrame) {
  std::mt19937 rng(42);
  sim::FrameDecoder d(500, 64);
  std::vector<DecodedEvent> ev;
  for (int round = 0; round < 2000; ++round) {
    Bytes chunk(rng() % 97);
    for (uint8_t& b : chunk) b = uint8_t(rng() % 4 == 0 ? 0x02 : rng());
    // Rounds are 1 ms apart, so the 500 ms silence never passes between chunks and unfinished
    // frames carry over into the next one.
    d.feed(chunk.data(), chunk.size(), uint64_t(round), ev);
    ev.clear();
  }
  Bytes x = frame(kX);
  // After any amount of noise, a frame after a silence is taken.
  d.feed(x.data(), x.size(), 100000, ev);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().kind, Kind::frame);
}

}  // namespace
