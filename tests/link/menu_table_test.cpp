// The link's part in the menu table, installed by init_com: F1 shows the
// dump of the last exchange, and what the printer sent while the menu
// waited is discarded after the key when the table says so.

#include <string>
#include <vector>

#include "link_fixture.h"
#include "platform/keys.h"
#include "ui/menu_table.h"

namespace {

using link_test::Bytes;
using link_test::LinkTest;

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

class MenuTable : public LinkTest {
 protected:
  // A table of five entries: 0, 1 and 3 record their number, 2 has no
  // handler, 4 is not shown.
  ui::MenuTable table(bool discard = true) {
    auto note = [this](int i) { return [this, i] { ran.push_back(i); }; };
    return {.ci = 6,
            .li = 5,
            .cf = 68,
            .lf = 15,
            .title = "Tabela",
            .entries = {{"[ 0 ] - Zero", note(0)},
                        {"[ 1 ] - Um", note(1)},
                        {"[ 2 ] - Dois", {}},
                        {"[ 3 ] - Tres", note(3)},
                        {nullptr, note(4)}},
            .discard_after_key = discard};
  }
  std::vector<int> ran;
};

TEST_F(MenuTable, F1ShowsTheDumpOfTheLastExchange) {
  char Protocolo[3] = {0x1B, 6, 0};
  fake->on_frame = [this](const Bytes&) { fake->arrive_after(2, {0x06, 0x00, 0x00}); };
  comm::Transmite(Protocolo, 0, 0);
  env.keys.push(keys::kF1);
  EXPECT_THROW(ui::run_menu(table()), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
  EXPECT_TRUE(env.shows("02 04 00 1B 06 21 00")) << env.screen();
}

// Bytes that arrive while the operator looks at the menu: the command
// menus drop them before the handler runs, the hub leaves them.
TEST_F(MenuTable, DiscardsWhatArrivedWhileTheMenuWaitedWhenAsked) {
  for (const bool discard : {true, false}) {
    SCOPED_TRACE(discard);
    const uint64_t t0 = env.clock.now_ms();
    fake->arrive_at(t0 + 500, {0x06, 0x41, 0x42});
    env.keys.push(key('0'), t0 + 1000);
    env.keys.push(keys::kEsc, t0 + 2000);
    bool waiting = false;
    ui::MenuTable t = table(discard);
    t.entries[0].handler = [&] { waiting = comm::tem_dado(); };
    ui::run_menu(t);
    EXPECT_EQ(waiting, !discard);
    comm::trash_data_rx();
  }
}

}  // namespace
