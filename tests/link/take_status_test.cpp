// take_status: what the readers that take the status themselves rely on.
// After it the next byte in the ring is the first byte of whatever the
// printer sends next, whichever protocol is in use, and nothing read after
// an abort is passed off as the printer's.
#include "link_fixture.h"
#include "platform/keys.h"

namespace link_test {
namespace {

using TakeStatusTest = LinkTest;
using comm::Reply;

constexpr uint8_t kNext = 0xA5;  // the byte that follows the reply

struct Row {
  const char* name;
  uint8_t protocol;
  Bytes reply;  // from the first reply byte on; kNext is appended
  bool abort;   // the operator answers N when the line goes quiet
  Reply want;
  uint8_t st1, st2;
  bool has_code;
  uint16_t code;
  bool executed;
  const char* why;
};

const Row kRows[] = {
    {"older protocol, executed", 0, {0x06, 0x00, 0x00}, false, Reply::Acknowledged, 0, 0, false, 0, true, ""},
    {"older protocol, ST2 set", 0, {0x06, 0x24, 0x01}, false, Reply::Acknowledged, 0x24, 0x01, false, 0, false,
     "ST1 24 ST2 01"},
    {"new protocol takes the code too", 1, {0x06, 0x00, 0x00, 0x00, 0x00}, false, Reply::Acknowledged, 0, 0, true,
     0, true, ""},
    {"new protocol, a code names the fault", 1, {0x06, 0x02, 0x00, 0x07, 0x00}, false, Reply::Acknowledged, 0x02,
     0x00, true, 7, false, "RETORNO_CF_ABERTO"},
    {"new protocol, code high byte", 1, {0x06, 0x00, 0x00, 0xBF, 0x00}, false, Reply::Acknowledged, 0, 0, true,
     191, false, "RETORNO_TIMEOUT_NA_INSERCAO_DO_CHEQUE"},
    {"new protocol, code past the table", 1, {0x06, 0x00, 0x00, 0x2C, 0x01}, false, Reply::Acknowledged, 0, 0, true,
     300, false, "RETORNO_DESCONHECIDO (300)"},
    {"NAK reads nothing more", 1, {0x15}, false, Reply::Refused, 0, 0, false, 0, false, "NAK"},
    {"a first byte that is no acknowledgement", 0, {0x41}, false, Reply::Unanswered, 0, 0, false, 0, false,
     "sem resposta"},
    {"abort during ST2", 0, {0x06, 0x40}, true, Reply::Aborted, 0, 0, false, 0, false, "abortado"},
    {"abort during the return code", 1, {0x06, 0x00, 0x00, 0x07}, true, Reply::Aborted, 0, 0, false, 0, false,
     "abortado"},
};

TEST_F(TakeStatusTest, ClassifiesTheReplyAndLeavesTheLinkInStep) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    ui::reset_console();
    comm::protocolFull = r.protocol;
    fake->on_frame = [&](const Bytes&) {
      Bytes reply = r.reply;
      if (!r.abort) reply.push_back(kNext);
      fake->arrive_after(5, reply);
    };
    char payload[] = "\x1B\x13";
    comm::Transmite(payload, 0, 0);
    if (r.abort) {
      const uint64_t t = env.clock.now_ms();
      env.keys.push(keys::key_word_of('x'), t + 500);  // brings the prompt
      env.keys.push(keys::key_word_of('N'), t + 600);
    }
    const comm::StatusReply s = comm::take_status(1000);
    EXPECT_EQ(s.reply, r.want);
    EXPECT_EQ(s.st1, r.st1);
    EXPECT_EQ(s.st2, r.st2);
    EXPECT_EQ(s.has_code, r.has_code);
    if (r.has_code) {
      EXPECT_EQ(s.code, r.code);
    }
    EXPECT_EQ(s.executed(), r.executed);
    EXPECT_EQ(comm::describe(s), r.why);
    if (!r.abort) {
      EXPECT_EQ(comm::getdado(1000), kNext) << "the link is out of step";
    } else {
      EXPECT_EQ(comm::flgabort, 1) << "the caller ends the abort, not take_status";
    }
    comm::trash_data_rx();
  }
}

// An abort while the first reply byte was awaited: nothing is read, even
// though the printer's late reply is in the ring by then.
TEST_F(TakeStatusTest, AbortBeforeTheAcknowledgementReadsNothing) {
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(3000, {0x06, 0x00, 0x00}); };
  const uint64_t t = env.clock.now_ms();
  env.keys.push(keys::key_word_of('x'), t + 500);
  env.keys.push(keys::key_word_of('N'), t + 600);
  char payload[] = "\x1B\x13";
  comm::Transmite(payload, 0, 0);
  const comm::StatusReply s = comm::take_status(1000);
  EXPECT_EQ(s.reply, Reply::Aborted);
  EXPECT_FALSE(s.acknowledged());
  env.clock.sleep_ms(5000);
  EXPECT_EQ(comm::pending(), 3u) << "take_status read past the abort";
}

}  // namespace
}  // namespace link_test
