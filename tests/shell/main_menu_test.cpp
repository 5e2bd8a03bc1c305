#include <map>
#include <string>
#include <vector>

#include "link/detect.h"
#include "link/link.h"
#include "platform/cp850.h"
#include "platform/keys.h"
#include "shell/factory.h"
#include "shell/shell_fixture.h"
#include "support/fake_printer.h"
#include "ui/console.h"
#include "ui/newmenu.h"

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

namespace {

// Start-up and item 0 over an in-memory printer.
class StartUp : public shell_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fake = &testing_support::FakePrinter::install(env.clock);
    // A printer on every port but COM4, answering each whole probe (its
    // 7 bytes may come in more than one write).
    fake->on_frame = [this](const std::vector<uint8_t>& bytes) {
      size_t& n = sent[fake->path];
      n += bytes.size();
      if (n % 7 == 0 && fake->path != "/dev/ttyS3") fake->arrive_after(5, {0x06, 0x00, 0x00});
    };
  }
  void TearDown() override {
    comm::reset_link(nullptr);
    TempDirTest::TearDown();
  }
  testing_support::FakePrinter* fake = nullptr;
  std::map<std::string, size_t> sent;  // bytes written, by port
};

TEST_F(StartUp, OpensCom1ChecksThePrinterTakesTheOlderProtocolAndDrawsTheBackdrop) {
  comm::protocolFull = 1;  // as a previous run may have left it
  EXPECT_THROW(shell::main_program(), platform::KeysExhausted);  // waiting in the main menu
  EXPECT_EQ(comm::protocolFull, 0);
  EXPECT_EQ(fake->opened, std::vector<std::string>{"/dev/ttyS0"});
  EXPECT_EQ(sent["/dev/ttyS0"], 7u);  // one probe

  // The backdrop is what the menu saved and puts back: a frame over
  // columns 1 to 79, rows 1 to 24, white on cyan, with its shadow refused.
  auto saved = [](int col, int row) { return ui::tela.ch[static_cast<size_t>((row - 1) * 80 + col - 1)]; };
  EXPECT_EQ(saved(1, 1), (platform::Cell{0xDA, 0x3F}));
  EXPECT_EQ(saved(2, 1), (platform::Cell{0xC4, 0x3F}));
  EXPECT_EQ(saved(79, 1), (platform::Cell{0xBF, 0x3F}));
  EXPECT_EQ(saved(1, 24), (platform::Cell{0xC0, 0x3F}));
  EXPECT_EQ(saved(79, 24), (platform::Cell{0xD9, 0x3F}));
  EXPECT_EQ(saved(40, 12), (platform::Cell{' ', 0x3F}));

  // The main menu over it: its frame at columns 6 to 73, rows 5 to 18, the
  // bar on item 0, the service items greyed.
  EXPECT_EQ(ui::cell_at(6, 5), (platform::Cell{0xDA, 0x3F}));
  EXPECT_EQ(ui::cell_at(73, 18), (platform::Cell{0xD9, 0x3F}));
  EXPECT_EQ(ui::row_text(6).substr(8, 21), "VERSAO 2.00 - MAIO/03");
  EXPECT_EQ(ui::row_text(7).substr(8, 23), "[ 0 ] - Configura Porta");
  EXPECT_EQ(ui::cell_at(9, 7).attr, 0x5F);
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(ui::cell_at(9, row).attr, 0x37) << row;
  EXPECT_EQ(ui::cell_at(9, 11).attr, 0x3F);
}

// Item 0: the port menu, then the printer check again on the port chosen;
// where no printer answers, its failure menu is shown.
TEST_F(StartUp, ItemZeroChecksThePrinterAgainOnTheNewPort) {
  struct Case {
    const char* name;
    int port_key;
    std::vector<int> more;  // keys for the failure menu, if shown
    std::string path;
  };
  const Case cases[] = {
      {"a printer on COM2", keys::key_word_of('1'), {}, "/dev/ttyS1"},
      {"none on COM4: ignore the notice", keys::key_word_of('3'), {keys::key_word_of('2')},
       "/dev/ttyS3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    comm::init_com();
    sent.clear();
    env.keys.push({keys::key_word_of('0'), c.port_key});
    env.keys.push(c.more);
    shell::main_menu_pass();
    EXPECT_EQ(env.keys.pending(), 0u);
    EXPECT_EQ(fake->path, c.path);
    EXPECT_EQ(sent[c.path], 7u);  // one probe there
  }
}

}  // namespace
