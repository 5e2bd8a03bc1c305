// The transmit queue: batches of 1024, the wait window when the device
// takes nothing, its prompt, the abort and a device that went away.
#include <cstring>

#include "link_fixture.h"
#include "platform/keys.h"

namespace link_test {
namespace {

using SendTest = LinkTest;

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

constexpr const char* kTxPrompt = "TIMEOUT DE TRANSMISSAO - Retentar (S/N)?";

Bytes frame_of(const Bytes& payload) {
  const size_t len = payload.size() + 2;
  Bytes f = {0x02, static_cast<uint8_t>(len & 0xFF), static_cast<uint8_t>(len >> 8)};
  uint16_t sum = 0;
  for (uint8_t b : payload) {
    f.push_back(b);
    sum = static_cast<uint16_t>(sum + b);
  }
  f.push_back(static_cast<uint8_t>(sum & 0xFF));
  f.push_back(static_cast<uint8_t>(sum >> 8));
  return f;
}

TEST_F(SendTest, QueuingThe1024thByteSendsTheBatchAtOnce) {
  const Bytes b = pattern(1024);
  for (size_t i = 0; i < 1023; ++i) comm::poebufout(b[i]);
  EXPECT_TRUE(fake->written.empty());
  comm::poebufout(b[1023]);
  EXPECT_EQ(fake->written, b);
  EXPECT_EQ(comm::old_ptr_tx(), 1024);
}

TEST_F(SendTest, ALongerFrameFollowsInTheNextBatch) {
  Bytes payload = pattern(1100);
  payload[0] = 0x1B;
  const Bytes frame = frame_of(payload);
  fake->on_frame = [&](const Bytes&) {
    if (fake->written.size() == frame.size()) fake->arrive_after(3, {0x06});
  };
  comm::Transmite(payload.data(), 1, static_cast<int16_t>(payload.size()));
  ASSERT_EQ(fake->writes.size(), 2u);
  EXPECT_EQ(fake->writes[0].size(), 1024u);
  EXPECT_EQ(fake->writes[1].size(), frame.size() - 1024);
  EXPECT_EQ(fake->written, frame);
  // The dump shows the last batch.
  EXPECT_EQ(comm::old_ptr_tx(), frame.size() - 1024);
  EXPECT_EQ(std::memcmp(comm::bufout(), frame.data() + 1024, frame.size() - 1024), 0);
  EXPECT_EQ(comm::Answ, 0x06);
}

// Each attempt waits 10 ms for the device; after 1000 of them without
// progress (10 s) the prompt comes.
TEST_F(SendTest, DeviceTakingNothingShowsTheWindowThenThePromptAndNAborts) {
  comm::set_com(2);
  fake->accept_writes = false;
  const std::string before = env.screen();
  std::string text;
  int dots_at_5s = -1;
  bool early = true, late = false;
  at(5005, [&] {
    text = window_row(1);
    dots_at_5s = dots(2);
  });
  at(10005, [&] { early = window_row(3).find("TIMEOUT") != std::string::npos; });
  at(10100, [&] { late = window_row(3).rfind(kTxPrompt, 0) == 0; });
  env.keys.push(key('N'), 10500);

  for (uint8_t b : {0x02, 0x04, 0x00, 0x1B, 0x06, 0x21, 0x00}) comm::poebufout(b);
  comm::send();
  EXPECT_EQ(text.rfind("Aguardando Transmissao!", 0), 0u);
  EXPECT_EQ(dots_at_5s, 9);  // 499 attempts x 20 / 1000
  EXPECT_FALSE(early);
  EXPECT_TRUE(late);
  EXPECT_EQ(comm::which_com, 0);
  EXPECT_EQ(fake->path, "/dev/ttyS0");
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_TRUE(fake->written.empty());
  EXPECT_EQ(env.screen(), before);
}

// The window sleeps until the device can take bytes, a key comes or its
// next dot is due, instead of trying every 10 ms: over 3 s of a device
// that takes nothing it wakes about once a dot, and the bytes go out the
// moment the device takes them again.
TEST_F(SendTest, WindowSleepsUntilTheDeviceTheKeyOrTheNextDot) {
  fake->accept_writes = false;
  at(3'210, [&] { fake->accept_writes = true; });
  const unsigned waits_before = fake->writable_waits;
  comm::poebufout(0x1B);
  comm::send();
  EXPECT_EQ(fake->written, Bytes{0x1B});
  EXPECT_EQ(env.clock.now_ms(), 3'210u);
  const unsigned waits = fake->writable_waits - waits_before;
  EXPECT_GE(waits, 3'200u / 500u);
  EXPECT_LE(waits, 3'200u / 500u + 2);
}

TEST_F(SendTest, AKeyBringsThePromptAtOnce) {
  fake->accept_writes = false;
  std::string row3_at_key;
  env.keys.push(key('x'), 777);  // any key: the prompt
  env.keys.push(key('N'), 900);
  at(778, [&] { row3_at_key = window_row(3); });
  comm::poebufout(0x1B);
  comm::send();
  EXPECT_EQ(row3_at_key.rfind(kTxPrompt, 0), 0u) << row3_at_key;
  EXPECT_EQ(comm::flgabort, 1);
}

TEST_F(SendTest, SAtThePromptTriesAgainAndTheBatchGoesOut) {
  fake->accept_writes = false;
  env.keys.push(key('S'), 10500);
  at(10600, [&] { fake->accept_writes = true; });
  const std::string before = env.screen();
  const Bytes b = pattern(10);
  for (uint8_t x : b) comm::poebufout(x);
  comm::send();
  EXPECT_EQ(fake->written, b);
  EXPECT_EQ(comm::flgabort, 0);
  EXPECT_EQ(env.screen(), before);
}

TEST_F(SendTest, WindowGoesAwayWhenTheDeviceTakesTheBytesAgain) {
  fake->accept_writes = false;
  at(300, [&] { fake->accept_writes = true; });
  bool window = false;
  at(200, [&] { window = window_drawn(); });
  const std::string before = env.screen();
  comm::poebufout(0x1B);
  comm::send();
  EXPECT_TRUE(window);
  EXPECT_EQ(env.screen(), before);
  EXPECT_EQ(fake->written, Bytes{0x1B});
  EXPECT_LE(env.clock.now_ms(), 320u);
}

// The system went on queueing the rest of a long frame after an abort in
// its first batch and sent it to the port the abort had opened: a frame
// fragment the printer would take as garbage.  Nothing more is sent.
TEST_F(SendTest, AbortInTheFirstBatchSendsNoFragmentToTheReopenedPort) {
  Bytes payload = pattern(2000);
  payload[0] = 0x1B;
  fake->accept_writes = false;
  at(10200, [&] { fake->accept_writes = true; });
  env.keys.push(key('N'), 10500);
  comm::Transmite(payload.data(), 1, static_cast<int16_t>(payload.size()));
  EXPECT_TRUE(fake->written.empty());
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_EQ(comm::Answ, 0);
}

TEST_F(SendTest, DeviceThatWentAwayIsReopenedAtSAndTheBatchGoesOut) {
  fake->vanish_now();
  env.keys.push(key('x'), 500);  // brings the prompt at once
  env.keys.push(key('S'), 600);
  const Bytes b = pattern(5);
  for (uint8_t x : b) comm::poebufout(x);
  comm::send();
  EXPECT_EQ(fake->written, b);
  EXPECT_EQ(fake->opened.size(), 2u);
  EXPECT_EQ(fake->opened[1], "/dev/ttyS0");
  // Every failed attempt took its 10 ms; the send ended soon after the S.
  EXPECT_GE(env.clock.now_ms(), 600u);
  EXPECT_LE(env.clock.now_ms(), 700u);
}

}  // namespace
}  // namespace link_test
