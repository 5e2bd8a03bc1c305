// receive_n_bytes: the frame it sends, the length it announces, the bytes
// it keeps, and where it stops.  After it the link is in step: the next
// byte in the ring is the first of whatever the printer sends next.
#include "link/fixed_reading.h"

#include <cstring>

#include "link_fixture.h"
#include "platform/keys.h"

namespace {

using Bytes = std::vector<uint8_t>;
using comm::Reply;
using ReceiveTest = link_test::LinkTest;

constexpr uint8_t kNext = 0xA5;
constexpr uint8_t kUntouched = 0xEE;

struct Row {
  const char* name;
  uint8_t protocol;
  char cmd1, cmd2;
  int n;
  Bytes reply;  // kNext is appended unless the row aborts
  bool abort;
  Bytes frame;  // what the printer receives
  long announced;  // the reply's length the receive path was told
  Reply want;
  int received;
  bool complete;
  const char* why;
};

const Row kRows[] = {
    {"register read", 0, '#', 6, 3, {0x06, 0x12, 0x34, 0x56, 0x00, 0x00}, false,
     {0x02, 0x05, 0x00, 0x1B, 0x23, 0x06, 0x44, 0x00}, 6, Reply::Acknowledged, 3, true, ""},
    {"plain read, new protocol: code taken too", 1, 0, 0x1D, 2, {0x06, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00}, false,
     {0x02, 0x04, 0x00, 0x1C, 0x1D, 0x39, 0x00}, 7, Reply::Acknowledged, 2, true, ""},
    {"return code: the data came, the command failed", 1, '#', 0, 1, {0x06, 0x33, 0x00, 0x00, 0x01, 0x00}, false,
     {0x02, 0x05, 0x00, 0x1C, 0x23, 0x00, 0x3F, 0x00}, 6, Reply::Acknowledged, 1, false, "RETORNO_COMANDO_INVALIDO"},
    {"older protocol: ST2 is no failure of the reading", 0, '#', 1, 1, {0x06, 0x33, 0x00, 0x01}, false,
     {0x02, 0x05, 0x00, 0x1B, 0x23, 0x01, 0x3F, 0x00}, 4, Reply::Acknowledged, 1, true, ""},
    {"NAK: no data awaited", 0, '#', 3, 2, {0x15}, false, {0x02, 0x05, 0x00, 0x1B, 0x23, 0x03, 0x41, 0x00}, 5,
     Reply::Refused, 0, false, "NAK"},
    {"no acknowledgement", 0, '#', 3, 2, {0x41}, false, {0x02, 0x05, 0x00, 0x1B, 0x23, 0x03, 0x41, 0x00}, 5,
     Reply::Unanswered, 0, false, "sem resposta"},
    {"silence in the data, aborted", 0, '#', 3, 3, {0x06, 0x12, 0x34}, true,
     {0x02, 0x05, 0x00, 0x1B, 0x23, 0x03, 0x41, 0x00}, 6, Reply::Aborted, 2, false, "abortado"},
    {"silence in the status, aborted", 1, '#', 3, 1, {0x06, 0x12, 0x00}, true,
     {0x02, 0x05, 0x00, 0x1C, 0x23, 0x03, 0x42, 0x00}, 6, Reply::Aborted, 1, false, "abortado"},
};

TEST_F(ReceiveTest, SendsTheReadTakesItsLengthAndStopsWhereTheReplyDoes) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    ui::reset_console();
    comm::protocolFull = r.protocol;
    fake->written.clear();
    long announced = -2;
    fake->on_frame = [&](const Bytes&) {
      announced = comm::link().still_owed();
      Bytes reply = r.reply;
      if (!r.abort) reply.push_back(kNext);
      fake->arrive_after(5, reply);
    };
    if (r.abort) {
      const uint64_t t = env.clock.now_ms();
      env.keys.push(keys::key_word_of('x'), t + 500);
      env.keys.push(keys::key_word_of('N'), t + 600);
    }
    unsigned char buf[8];
    std::memset(buf, kUntouched, sizeof buf);
    const comm::Reading got = comm::receive_n_bytes(r.n, r.cmd1, r.cmd2, buf);
    EXPECT_EQ(fake->written, r.frame);
    EXPECT_EQ(announced, r.announced);
    EXPECT_EQ(got.status.reply, r.want);
    EXPECT_EQ(got.received, r.received);
    EXPECT_EQ(got.complete(), r.complete);
    EXPECT_EQ(comm::describe(got), r.why);
    for (int i = 0; i < r.received; ++i) EXPECT_EQ(buf[i], r.reply[1 + i]) << "byte " << i;
    for (int i = r.received; i < 8; ++i) EXPECT_EQ(buf[i], kUntouched) << "byte " << i << " was not sent";
    if (!r.abort) {
      EXPECT_EQ(comm::getdado(1000), kNext) << "the link is out of step";
    }
    comm::trash_data_rx();
  }
}

// A NAK costs no wait: without it every data byte would wait its own
// time-out prompt.
TEST_F(ReceiveTest, ANakBringsNoPrompt) {
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x15}); };
  unsigned char buf[200];
  const uint64_t t0 = env.clock.now_ms();
  const comm::Reading got = comm::receive_n_bytes(186, '#', 13, buf);
  EXPECT_EQ(got.status.reply, Reply::Refused);
  EXPECT_LT(env.clock.now_ms() - t0, 100u) << env.screen();
  EXPECT_FALSE(env.shows("TIMEOUT")) << env.screen();
}

}  // namespace
