// The status display after an abort, and what Transmite leaves for the
// dump, on virtual time.
#include "link_fixture.h"
#include "platform/cp850.h"
#include "platform/keys.h"

namespace link_test {
namespace {

using StatusTest = LinkTest;

// N while the status bytes are awaited: the display says the command was
// aborted.  Under the new protocol the system would then read the return
// code as well and, the reads giving nothing, name the aborted command
// RETORNO_COMANDO_OK; no return code is shown instead.
TEST_F(StatusTest, AbortDuringTheStatusBytesShowsTheCommandAsAborted) {
  for (uint8_t protocol : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "protocolFull " << int(protocol));
    ui::reset_console();
    comm::protocolFull = protocol;
    fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06}); };
    char payload[] = "\x1B\x06";
    comm::Transmite(payload, 0, 0);
    ASSERT_EQ(comm::Answ, 0x06);
    const uint64_t t = env.clock.now_ms();
    env.keys.push(keys::key_word_of('N'), t + 1500);
    env.keys.push(keys::kEsc, t + 1600);
    EXPECT_EQ(comm::Status(5), 27);
    EXPECT_TRUE(env.shows("Comando Não Executado"_cp)) << env.screen();
    EXPECT_TRUE(env.shows("        Comando Abortado")) << env.screen();
    EXPECT_FALSE(env.shows("RETORNO_")) << env.screen();
    EXPECT_FALSE(env.shows("Comando Executado"));
    EXPECT_EQ(comm::flgabort, 0) << "Status ends the abort's flag";
    comm::trash_data_rx();
  }
}

// N while the return code is awaited (new protocol): the reads after the
// abort give 0, and naming that code would report the command as
// RETORNO_COMANDO_OK; on the high byte it would name the low byte alone.
TEST_F(StatusTest, AbortDuringTheReturnCodeNamesNoCode) {
  struct Row {
    const char* name;
    Bytes reply;  // after ACK: the status bytes and what came of the code
  };
  const Row rows[] = {
      {"nothing of the code", {0x00, 0x00}},
      {"only its low byte", {0x00, 0x00, 0x07}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ui::reset_console();
    comm::protocolFull = 1;
    fake->on_frame = [&](const Bytes&) {
      Bytes reply = {0x06};
      reply.insert(reply.end(), r.reply.begin(), r.reply.end());
      fake->arrive_after(5, reply);
    };
    char payload[] = "\x1B\x06";
    comm::Transmite(payload, 0, 0);
    ASSERT_EQ(comm::Answ, 0x06);
    const uint64_t t = env.clock.now_ms();
    env.keys.push(keys::key_word_of('x'), t + 1000);  // brings the prompt
    env.keys.push(keys::key_word_of('N'), t + 1100);
    env.keys.push(keys::kEsc, t + 1200);
    EXPECT_EQ(comm::Status(1000), 27);
    EXPECT_FALSE(env.shows("RETORNO_")) << env.screen();
    EXPECT_TRUE(env.shows("Comando Abortado")) << env.screen();
    EXPECT_EQ(comm::flgabort, 0);
    comm::trash_data_rx();
  }
}

TEST_F(StatusTest, TransmiteMarksWhereTheReplyStartsForTheDump) {
  fake->arrive_now({0x41, 0x42, 0x43});
  for (int i = 0; i < 3; ++i) comm::getdado(1000);
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0x00, 0x00}); };
  char payload[] = "\x1B\x13";
  comm::Transmite(payload, 0, 0);
  EXPECT_EQ(comm::old_ptr_rx, 3);
  EXPECT_EQ(comm::old_ptr_tx(), 7);
  comm::getdado(1000);
  comm::getdado(1000);
  EXPECT_EQ(comm::ptr_ret(), 6);
  EXPECT_EQ(comm::bufin_at(3), 0x06);
}

}  // namespace
}  // namespace link_test
