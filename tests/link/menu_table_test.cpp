// The menu table: each key reaches its entry's handler and the menu comes
// back, until ESC; F1 shows the dump; entries with no text are reached by
// key only; what the printer sent while the menu waited is discarded after
// the key when the table says so.
#include "link/menu_table.h"

#include <string>
#include <vector>

#include "link_fixture.h"
#include "platform/keys.h"

namespace {

using link_test::Bytes;
using link_test::LinkTest;

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

class MenuTable : public LinkTest {
 protected:
  // A table of five entries: 0, 1 and 3 record their number, 2 has no
  // handler, 4 is not shown.
  comm::MenuTable table(bool discard = true) {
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

struct KeysCase {
  const char* name;
  std::vector<int> keys;  // ESC is pressed after them
  std::vector<int> ran;
};

class MenuTableKeys : public MenuTable, public testing::WithParamInterface<KeysCase> {};

TEST_P(MenuTableKeys, EachKeyReachesItsEntryAndTheMenuComesBack) {
  env.keys.push(GetParam().keys);
  env.keys.push(keys::kEsc);
  comm::run_menu(table());
  EXPECT_EQ(ran, GetParam().ran);
  EXPECT_EQ(env.keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuTableKeys,
    testing::Values(
        KeysCase{"DigitsInAnyOrder", {key('3'), key('0'), key('1'), key('3')}, {3, 0, 1, 3}},
        KeysCase{"BarAndEnter", {keys::kDown, keys::kDown, keys::kDown, keys::kEnter}, {3}},
        // The bar wraps over the shown entries only: up from the first is
        // the fourth, never the hidden fifth.
        KeysCase{"BarWrapsOverTheShownOnes", {keys::kUp, keys::kEnter}, {3}},
        KeysCase{"AnEntryNotShownIsReachedByItsKey", {key('4')}, {4}},
        KeysCase{"NoHandlerOrNoEntryDoesNothing", {key('2'), key('5'), key('F'), key('9')}, {}},
        KeysCase{"EscAtOnce", {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MenuTable, ShowsTheTitleAndOnlyTheEntriesWithAText) {
  EXPECT_THROW(comm::run_menu(table()), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Tabela"));
  for (const char* t : {"[ 0 ] - Zero", "[ 1 ] - Um", "[ 2 ] - Dois", "[ 3 ] - Tres"})
    EXPECT_TRUE(env.shows(t)) << t;
}

TEST_F(MenuTable, F1ShowsTheDumpOfTheLastExchange) {
  char Protocolo[3] = {0x1B, 6, 0};
  fake->on_frame = [this](const Bytes&) { fake->arrive_after(2, {0x06, 0x00, 0x00}); };
  comm::Transmite(Protocolo, 0, 0);
  env.keys.push(keys::kF1);
  EXPECT_THROW(comm::run_menu(table()), platform::KeysExhausted);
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
    comm::MenuTable t = table(discard);
    t.entries[0].handler = [&] { waiting = comm::tem_dado(); };
    comm::run_menu(t);
    EXPECT_EQ(waiting, !discard);
    comm::trash_data_rx();
  }
}

}  // namespace
