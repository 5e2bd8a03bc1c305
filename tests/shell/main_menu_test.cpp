#include <string>
#include <vector>

#include "platform/cp850.h"
#include "platform/keys.h"
#include "shell/factory.h"
#include "shell/shell_fixture.h"
#include "ui/console.h"

namespace {

using shell_test::TempDirTest;

using MainMenuTest = TempDirTest;

TEST_F(MainMenuTest, ShowsItsTitleVersionAndItems) {
  // No key: the menu is left waiting, as the operator sees it.
  EXPECT_THROW(shell::main_menu_pass(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Impressoras Fiscais Com MFD"));
  EXPECT_TRUE(env.shows("VERSAO 2.00 - MAIO/03"));
  EXPECT_TRUE(env.shows("[ 0 ] - Configura Porta"));
  EXPECT_TRUE(env.shows("[ 7 ] - Sai do Programa"));
  EXPECT_TRUE(env.shows("[ 3 ] - Intervencao Tecnica"));
  EXPECT_FALSE(env.shows("~"));
}

// Keys with no action: the pass reads exactly the menu's key and returns
// (an action that read anything more would run out of keys), leaving the
// screen as it found it.
TEST_F(MainMenuTest, KeysWithoutAnActionDoNothing) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"ESC", {keys::kEsc}},
      {"B", {keys::key_word_of('B')}},
      {"F1", {keys::kF1}},
      {"1", {keys::key_word_of('1')}},
      {"2", {keys::key_word_of('2')}},
      {"3", {keys::key_word_of('3')}},
      {"8", {keys::key_word_of('8')}},
      {"Enter on a greyed item", {keys::kDown, keys::kEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::cputs("underneath");
    const std::string before = env.screen();
    env.keys.push(c.keys);
    EXPECT_NO_THROW(shell::main_menu_pass());
    EXPECT_EQ(env.keys.pending(), 0u);
    EXPECT_EQ(env.screen(), before);
  }
}

TEST_F(MainMenuTest, TheFirstPassCreatesTheLocalFiles) {
  env.keys.push(keys::kEsc);
  shell::main_menu_pass();
  EXPECT_TRUE(std::filesystem::is_regular_file("config.dat"));
  EXPECT_TRUE(std::filesystem::is_regular_file("cadastro.dat"));
  EXPECT_EQ(std::filesystem::file_size("config.dat"), 0u);
  EXPECT_EQ(std::filesystem::file_size("cadastro.dat"), 0u);
}

TEST_F(MainMenuTest, ItemSevenEndsTheProgramWithStatus0AndAClearScreen) {
  env.keys.push(keys::key_word_of('7'));
  int status = -1;
  try {
    shell::main_menu_pass();
  } catch (const platform::ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ui::cell_at(40, 12).attr, 0x0F);  // white on black
  EXPECT_FALSE(env.shows("Impressoras"));
}

TEST_F(MainMenuTest, ItemFourOpensTheHubAndEscComesBack) {
  env.keys.push({keys::key_word_of('4'), keys::kEsc});
  shell::main_menu_pass();
  EXPECT_EQ(env.keys.pending(), 0u);
  // Left waiting in the hub: its title and items are on the screen.
  env.keys.push(keys::key_word_of('4'));
  EXPECT_THROW(shell::main_menu_pass(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Demonstracao"));
  EXPECT_TRUE(env.shows("[ A ] - FitA Detalhe"));
  EXPECT_TRUE(env.shows("[ 7 ] - Impressão de Cheque"_cp));
}

TEST_F(MainMenuTest, ItemSixAsksTheThreeQuestions) {
  env.keys.push({keys::key_word_of('6'), keys::key_word_of('1'), keys::key_word_of('1'),
                 keys::key_word_of('1')});
  shell::main_menu_pass();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(comm::protocolFull, 1);
  EXPECT_EQ(read_file("config.dat"), "\x01  ");
}

}  // namespace
