// A fresh ui layer: what one case left (a recording under way, the menu
// hooks, a saved screen, a field left with ESC, a small window) is gone for
// the next.
#include "ui/ui_state.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/menu_table.h"

namespace {

int g_hook_calls = 0;

class UiReset : public testing_support::HeadlessTest {};

TEST_F(UiReset, ForgetsEverythingACaseLeft) {
  testing_support::TempDir dir;
  std::string error;
  ui::modo_getch = 1;
  ASSERT_TRUE(ui::open_keyboard_files(1, error)) << error;
  ui::set_menu_discard_hook([] { ++g_hook_calls; });
  ui::set_menu_f1_hook([] { ++g_hook_calls; });
  ui::set_menu_after_choice_hook([] { ++g_hook_calls; });
  ui::Erro = 1;
  ui::window(10, 10, 20, 12);
  ui::cputs("x");
  ui::savescr();

  ui::reset_ui();

  // The live keyboard, and the file of the recording closed: nothing more
  // reaches it.
  env.keys.push(keys::kEnter);
  EXPECT_EQ(ui::bioskey2(0), keys::kEnter);
  EXPECT_EQ(testing_support::TempDir::read_file("teclas2.kbd"), "");
  EXPECT_EQ(ui::modo_getch, 0);
  EXPECT_EQ(ui::Erro, 0);
  EXPECT_EQ(ui::console().win, ui::Rect{});
  EXPECT_FALSE(env.shows("x"));
  EXPECT_EQ(ui::tela.ch[0], platform::Cell{});
  ui::run_menu_discard_hook();
  EXPECT_EQ(ui::ui_state().f1_hook, nullptr);
  EXPECT_EQ(ui::ui_state().after_choice_hook, nullptr);
  EXPECT_EQ(g_hook_calls, 0);
}

}  // namespace
