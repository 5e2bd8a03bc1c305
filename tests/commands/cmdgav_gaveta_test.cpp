// The drawer and authentication commands: the exact frame of the drawer,
// the sensor shown, the mark sent by its length, and ESC leaving quietly.
#include <gtest/gtest.h>

#include <string>

#include "cmdrel_fixture.h"
#include "commands/cmdgav.h"

namespace {

using namespace cmd4_test;

class Gaveta : public PrinterTest {};

TEST_F(Gaveta, AcionaGavetaSendsThisFrame) {
  press({"0", keys::kEnter, keys::kEsc});
  cmd::Menu7();
  EXPECT_EQ(fake->written, (Bytes{0x02, 0x05, 0x00, 0x1B, 0x16, 0xFF, 0x30, 0x01}));
}

struct Sensor {
  uint8_t byte;
  const char* texto;
};

void PrintTo(const Sensor& c, std::ostream* os) { *os << c.texto; }

class SensorDaGaveta : public PrinterTest, public ::testing::WithParamInterface<Sensor> {};

TEST_P(SensorDaGaveta, ShowsBitZeroOfTheByteBeforeTheStatus) {
  replies.push_back({ACK, GetParam().byte, 0x00, 0x00});
  press({keys::kEnter});
  cmd::Sgaveta();
  EXPECT_TRUE(env.shows(GetParam().texto)) << env.screen();
  // The byte after it was read as ST1: the display shows the command done.
  EXPECT_TRUE(env.shows("ACK 00 00"));
  EXPECT_EQ(comm::pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bytes, SensorDaGaveta,
                         ::testing::Values(Sensor{0x31, "Sensor em nivel 1"},
                                           Sensor{0x30, "Sensor em nivel 0"},
                                           Sensor{0xFE, "Sensor em nivel 0"},
                                           Sensor{0x01, "Sensor em nivel 1"}));

// A refused or unanswered drawer status has no level to show, and costs
// no wait for one: the status display says what happened.
TEST_F(Gaveta, NoLevelWithoutAnAcknowledgement) {
  struct Row {
    Bytes reply;
    const char* name;
  };
  const Row rows[] = {{{0x15}, "NAK"}, {{0x41}, "no acknowledgement"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ui::LimpaTela();
    replies.push_back(r.reply);
    press({keys::kEnter});
    const uint64_t t0 = env.clock.now_ms();
    cmd::Sgaveta();
    EXPECT_FALSE(env.shows("Sensor em nivel")) << env.screen();
    EXPECT_LT(env.clock.now_ms() - t0, 1000u) << "waited for a byte that never comes";
    comm::trash_data_rx();
  }
}

// The marks hold bytes of any value; the payload goes by its length, 20
// bytes, whatever they are.
TEST_F(Gaveta, EveryMarkIsSentWhole) {
  for (int n = 0; n < cmd::kNumCharAut; ++n) {
    fake->written.clear();
    press({std::to_string(n).c_str(), keys::kEnter});
    cmd::CharAutenticacao();
    ASSERT_EQ(fake->written.size(), 3u + 20u + 2u) << "Char " << n + 1;
    EXPECT_EQ(fake->written[1], 22) << "length field: payload + checksum";
    EXPECT_EQ(Bytes(fake->written.begin() + 5, fake->written.begin() + 23),
              Bytes(cmd::kCharAutenticacao[n], cmd::kCharAutenticacao[n] + 18));
  }
}

TEST_F(Gaveta, Char3IsTheThirdPattern) {
  EXPECT_EQ(Bytes(cmd::kCharAutenticacao[2], cmd::kCharAutenticacao[2] + 18),
            (Bytes{0x04, 0x08, 0x01, 0x10, 0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20,
                   0x40, 0x80, 0x80, 0x80, 0x80}));
}

TEST_F(Gaveta, EscInTheCharacterMenuSendsNothingAndShowsNoStatus) {
  press({"3", kLater, keys::kEsc});
  // Back in the drawer menu, waiting for a key.
  EXPECT_THROW(cmd::Menu7(), platform::KeysExhausted);
  EXPECT_TRUE(fake->written.empty());
  EXPECT_FALSE(env.shows("STATUS"));
  EXPECT_TRUE(env.shows("Comandos da Gaveta e Autenticacao"));
}

// The authentication waits for a document: its status wait prompts after
// 20 seconds (100 steps of 200 ms), not the 200 of the other commands.  The
// clock is the virtual one, so the moment is exact.
TEST_F(Gaveta, AuthenticationStatusWaitPromptsAfterTwentySeconds) {
  replies.push_back({ACK});
  press({"2"});
  EXPECT_THROW(cmd::Menu7(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("TIMEOUT DE RECEPCAO - Retentar (S/N)?"));
  EXPECT_GE(env.clock.now_ms(), 20'000u);
  EXPECT_LT(env.clock.now_ms(), 30'000u);
}

}  // namespace
