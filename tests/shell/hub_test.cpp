/*
 * Drives the demonstration menu with scripted keys over a fake printer, and judges each item by
 * the frames it sends and the text it leaves on the screen. The fixture answers and counts each
 * frame, so `frames` is the number of commands an item cost. A case queues the item's key and then
 * the Escapes needed to leave. Where it queues fewer, the menu runs out of keys and throws
 * KeysExhausted while waiting, which freezes the screen for inspection.
 */
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/cp850.h"
#include "link/serial.h"
#include "platform/keys.h"
#include "shell/factory.h"
#include "shell/shell_fixture.h"
#include "support/fake_printer.h"
#include "ui/newmenu.h"

namespace {

// The demonstration menu over a printer that acknowledges everything.
class Hub : public shell_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Installed before init_com, so that the port opened there is the fake one.
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    fake->on_frame = [this](const std::vector<uint8_t>&) {
      ++frames;
      fake->arrive_after(2, {0x06, 0x00, 0x00});
    };
  }
  void TearDown() override {
    // The frame handler captures this case, so the link is dropped before the base fixture is
    // taken down.
    comm::reset_link(nullptr);
    TempDirTest::TearDown();
  }
  testing_support::FakePrinter* fake = nullptr;
  int frames = 0;
};

TEST_F(Hub, ItemEightAndTheLettersDToFDoNothing) {
  for (char k : std::string("8DdEeFf")) {
    SCOPED_TRACE(k);
    // If the item opened anything that read a key, it would take the Escape and the hub would then
    // throw.
    env.keys.push({keys::key_word_of(static_cast<uint8_t>(k)), keys::kEsc});
    EXPECT_NO_THROW(shell::MenuDemo());
    EXPECT_EQ(env.keys.pending(), 0u);
  }
  EXPECT_EQ(frames, 0);
}

TEST_F(Hub, AOpensTheDetailTape) {
  for (char k : std::string("Aa")) {
    SCOPED_TRACE(k);
    ui::LimpaTela();
    // Its first question, left with Escape, then the hub with Escape.
    env.keys.push(keys::key_word_of(static_cast<uint8_t>(k)));
    EXPECT_THROW(shell::MenuDemo(), platform::KeysExhausted);
    EXPECT_TRUE(env.shows("Fita Detalhe"));
    EXPECT_TRUE(env.shows("[ 1 ] - Configurada"));
    env.keys.push({keys::key_word_of(static_cast<uint8_t>(k)), keys::kEsc, keys::kEsc});
    EXPECT_NO_THROW(shell::MenuDemo());
  }
  EXPECT_EQ(frames, 0);
}

TEST_F(Hub, NineOpensTheRestaurantMenu) {
  env.keys.push(keys::key_word_of('9'));
  EXPECT_THROW(shell::MenuDemo(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Comandos de Restaurante"));
  EXPECT_TRUE(env.shows("[ K ] - Teste"));
  ui::LimpaTela();
  // The first Escape leaves the restaurant menu, the second leaves the hub.
  env.keys.push({keys::key_word_of('9'), keys::kEsc, keys::kEsc});
  EXPECT_NO_THROW(shell::MenuDemo());
  EXPECT_EQ(frames, 0);
}

TEST_F(Hub, ZeroOpensProgrammingAndSevenTheCheques) {
  // Daylight-saving time from the first, a cheque cancel from the second.
  env.keys.push({keys::key_word_of('0'), keys::key_word_of('2'), keys::kEnter, keys::kEsc,
                 keys::key_word_of('7'), keys::key_word_of('4'), keys::kEnter, keys::kEsc,
                 keys::kEsc});
  shell::MenuDemo();
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(Hub, BRunsTheFiveItemScript) {
  env.keys.push(keys::key_word_of('b'));
  // Pressed long after the script: a key waiting earlier would stop it.
  env.keys.push(keys::kEsc, env.clock.now_ms() + 100000);
  shell::MenuDemo();
  // One frame opens the coupon, five sell the items and six close it: 12 in all.
  EXPECT_EQ(frames, 1 + 5 + 6);
}

TEST_F(Hub, CListsTheItems) {
  // 72 bytes and CR LF make one 74-byte record, so there is one page and one key to wait for.
  write_file("banco.txt", std::string(72, '7') + "\r\n");
  env.keys.push({keys::key_word_of('C'), keys::kEnter, keys::kEsc});
  shell::MenuDemo();
  EXPECT_EQ(env.keys.pending(), 0u);  // the page's key was read
}

TEST_F(Hub, F1ShowsTheDump) {
  env.keys.push(keys::kF1);
  EXPECT_THROW(shell::MenuDemo(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
}

}  // namespace
