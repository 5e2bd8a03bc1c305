// The menu table: each key reaches its entry's handler and the menu comes
// back, until ESC; entries with no text are reached by key only; F1 and the
// step after each key run the hooks that the link installs, only where the
// table asks for them.
#include "ui/menu_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "ui/ui_state.h"

namespace {

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

// What the hooks saw, in order: 'F' for F1, 'A' after a key.
std::string* g_seen = nullptr;

class MenuTable : public testing_support::HeadlessTest {
 protected:
  MenuTable() {
    g_seen = &seen;
    ui::set_menu_f1_hook([] { *g_seen += 'F'; });
    ui::set_menu_after_choice_hook([] { *g_seen += 'A'; });
  }
  ~MenuTable() override {
    ui::reset_ui();
    g_seen = nullptr;
  }

  // A table of five entries: 0, 1 and 3 record their number, 2 has no
  // handler, 4 is not shown.
  ui::MenuTable table(bool discard = true, bool f1 = true) {
    auto note = [this](int i) {
      return [this, i] {
        ran.push_back(i);
        seen += static_cast<char>('0' + i);
      };
    };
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
            .discard_after_key = discard,
            .f1_dump = f1};
  }
  std::vector<int> ran;
  std::string seen;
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
  ui::run_menu(table());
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
  EXPECT_THROW(ui::run_menu(table()), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Tabela"));
  for (const char* t : {"[ 0 ] - Zero", "[ 1 ] - Um", "[ 2 ] - Dois", "[ 3 ] - Tres"})
    EXPECT_TRUE(env.shows(t)) << t;
}

// The step after the key comes before the handler (what the printer sent
// while the menu waited is gone when the command starts), never after ESC
// (the menu returned to discards before its next key, and a line that
// keeps sending would cost a second key for the same ESC); F1 runs its
// hook and comes back to the menu.  A table that asks for neither runs
// neither.
TEST_F(MenuTable, RunsTheHooksWhereTheTableAsksAndInOrder) {
  struct Row {
    bool discard, f1;
    const char* seen;
  };
  const Row rows[] = {{true, true, "A0AFA3"}, {false, true, "0F3"}, {true, false, "A0AA3"}, {false, false, "03"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "discard " << r.discard << ", F1 " << r.f1);
    seen.clear();
    env.keys.push({key('0'), keys::kF1, key('3'), keys::kEsc});
    ui::run_menu(table(r.discard, r.f1));
    EXPECT_EQ(seen, r.seen);
  }
}

TEST_F(MenuTable, WithoutHooksF1AndTheKeysStillWork) {
  ui::reset_ui();
  env.keys.push({keys::kF1, key('1'), keys::kEsc});
  ui::run_menu(table());
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

// What a handler or the F1 view draws is gone when the menu comes back:
// screen, window and cursor are those the entry was chosen from, at each
// pass of the menu.
TEST_F(MenuTable, EachEntryLeavesTheScreenItWasChosenFrom) {
  ui::clrscr();
  ui::cputs("fundo");
  ui::window(3, 4, 40, 12);
  ui::gotoxy(2, 3);
  ui::textcolor(ui::YELLOW);
  const ui::Console antes = ui::console();
  static std::vector<platform::CellScreen>* vistas = nullptr;
  std::vector<platform::CellScreen> v;
  vistas = &v;
  auto desenha = [] {
    ui::CreateWindow(30, 11, 50, 16);
    ui::cputs("STATUS");
    ui::textbackground(ui::RED);
  };
  ui::set_menu_f1_hook(desenha);
  // The screen each time the menu is about to read a key.
  ui::set_menu_discard_hook([] { vistas->push_back(ui::console().cells); });
  ui::MenuTable t = table();
  t.entries[0].handler = desenha;
  env.keys.push({key('0'), keys::kF1, key('0'), keys::kEsc});
  ui::run_menu(t);
  ui::set_menu_discard_hook(nullptr);
  vistas = nullptr;
  ASSERT_EQ(v.size(), 4u);
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i], v[0]) << "pass " << i;
  const ui::Console& depois = ui::console();
  EXPECT_EQ(depois.cells, antes.cells);
  EXPECT_EQ(depois.win, antes.win);
  EXPECT_EQ(depois.x, antes.x);
  EXPECT_EQ(depois.y, antes.y);
}

// Saves of this kind nest: an inner one puts back its own screen, the
// outer one the first.
TEST_F(MenuTable, CommandScreensNest) {
  ui::cputs("um");
  const platform::CellScreen primeira = ui::console().cells;
  {
    const ui::TelaDoComando fora;
    ui::cputs(" dois");
    const platform::CellScreen segunda = ui::console().cells;
    {
      const ui::TelaDoComando dentro;
      ui::clrscr();
    }
    EXPECT_EQ(ui::console().cells, segunda);
  }
  EXPECT_EQ(ui::console().cells, primeira);
}

}  // namespace
