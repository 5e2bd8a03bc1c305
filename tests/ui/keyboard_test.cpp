#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/reset_all.h"
#include "support/headless_fixture.h"
#include "support/not_a_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace {

const char* const kItems[] = {"[ 0 ] - Zero", "[ 1 ] - Um", "[ 2 ] - Dois", "[ 3 ] - Tres"};

// What a short session hands back: two menu choices and two field texts.
struct Session {
  int first, second;
  std::string text1, text2;
  bool operator==(const Session&) const = default;
};

Session run_session() {
  Session s;
  s.first = ui::MenuItens(6, 5, 60, 14, 15, 3, "Teste", 4, kItems, nullptr, 0);
  s.text1 = ui::Edit(2, 2, 10);
  s.second = ui::MenuItens(6, 5, 60, 14, 15, 3, "Teste", 4, kItems, nullptr, 0);
  s.text2 = ui::Edit(2, 2, 3);
  return s;
}

int exit_status_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

class KeyboardTest : public testing_support::HeadlessTest {
 protected:
  // The keystroke files are closed before their folder goes.
  ~KeyboardTest() override { platform::reset_all(); }
  static void write_file(const std::string& name, const std::string& bytes) {
    testing_support::TempDir::write_file(name, bytes);
  }
  static std::string read_file(const std::string& name) {
    return testing_support::TempDir::read_file(name);
  }

  void start(short mode) {
    ui::modo_getch = mode;
    std::string error;
    ASSERT_TRUE(ui::open_keyboard_files(mode, error)) << error;
  }

  testing_support::TempDir dir;
};

TEST_F(KeyboardTest, PlaybackRepeatsTheRecordedChoicesAndFields) {
  start(1);
  env.keys.push({keys::kDown, keys::kEnter});
  env.keys.type("ab\r");
  env.keys.push(keys::key_word_of('3'));
  env.keys.type("xyz");
  const Session recorded = run_session();
  EXPECT_EQ(recorded, (Session{1, 3, "ab", "xyz"}));
  ui::close_keyboard_files();

  // No live keys now: anything not taken from the files would throw.
  start(2);
  EXPECT_EQ(run_session(), recorded);
  // The recording is used up: the next menu gets the one ESC of the end,
  // the menu after it ends the program.
  EXPECT_EQ(ui::MenuItens(6, 5, 60, 14, 15, 3, "Teste", 4, kItems, nullptr, 0), 27);
  EXPECT_EQ(exit_status_of([] { ui::MenuItens(6, 5, 60, 14, 15, 3, "T", 4, kItems, nullptr, 0); }),
            0);
}

TEST_F(KeyboardTest, RecordingReachesTheFilesAtOnce) {
  start(1);
  env.keys.push({keys::kEsc, keys::kUp});
  ui::bioskey2(0);
  EXPECT_EQ(read_file("teclas2.kbd"), "283\n");
  // An extended key read as characters is two bytes: 0 and the scan code.
  EXPECT_EQ(ui::getch2(), 0);
  EXPECT_EQ(ui::getch2(), 0x48);
  EXPECT_EQ(read_file("teclas.kbd"), std::string("\0\x48", 2));
}

// A full disk in the middle of a recording: said once, naming the file and
// the reason; the recording ends (one with keys missing would replay out of
// step), the box's key is no part of it, and every key still reaches the
// program.
TEST_F(KeyboardTest, ARecordingThatCannotBeWrittenIsSaidOnceAndTheConsoleGoesOn) {
  start(1);
  std::string seen;  // every screen the operator was shown
  env.display.on_present = [&](const platform::CellScreen& cells) {
    for (const auto& c : cells) seen += static_cast<char>(c.ch);
  };
  env.keys.push({keys::kEsc, keys::kEnter, keys::kUp, keys::kDown});
  env.keys.type("ab");
  {
    testing_support::FileSizeLimit full(0);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(ui::bioskey2(0), keys::kEsc);
    EXPECT_TRUE(seen.find("Nao foi possivel gravar") != std::string::npos) << seen;
    EXPECT_TRUE(seen.find("teclas2.kbd:") != std::string::npos) << seen;
    EXPECT_TRUE(seen.find("File too large") != std::string::npos) << seen;
    seen.clear();
    EXPECT_EQ(ui::bioskey2(0), keys::kUp);
    EXPECT_EQ(ui::bioskey2(0), keys::kDown);
    EXPECT_EQ(ui::getch2(), 'a');
    EXPECT_EQ(ui::getch2(), 'b');
  }
  EXPECT_EQ(seen.find("Nao foi possivel gravar"), std::string::npos) << "said once only:\n" << seen;
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(read_file("teclas2.kbd"), "");
  EXPECT_EQ(read_file("teclas.kbd"), "");
}

// The key that met the full disk was an extended one, read as characters:
// its second byte still goes to the caller after the box, and the screen
// under the box (a menu's, whose own saved screen is not touched) is back.
TEST_F(KeyboardTest, AFailedRecordingOfAnExtendedKeyKeepsItsSecondByteAndTheScreen) {
  start(1);
  ui::savescr();  // as a menu does before it draws
  ui::gotoxy(5, 5);
  ui::cputs("MENU");
  const auto before = ui::console().cells;
  env.keys.push({keys::kUp, keys::kEnter});
  {
    testing_support::FileSizeLimit full(0);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(ui::getch2(), 0);
    EXPECT_EQ(ui::getch2(), 0x48);
  }
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_TRUE(ui::console().cells == before) << env.screen();
  ui::rstscr();  // the menu's own saved screen: the blank one
  EXPECT_FALSE(env.shows("MENU")) << env.screen();
}

TEST_F(KeyboardTest, KeysWithAScanCodeAbove127RecordAndReplayAsTheSameWord) {
  start(1);
  const int f12 = keys::function_key(12);
  env.keys.push(f12);
  const short recorded = ui::bioskey2(0);
  ui::close_keyboard_files();
  start(2);
  EXPECT_EQ(ui::bioskey2(0), recorded);
  EXPECT_EQ(static_cast<uint16_t>(recorded), f12);
}

TEST_F(KeyboardTest, PausesAfterEveryKey) {
  env.keys.push({keys::kEsc, keys::key_word_of('a')});
  const uint64_t t0 = env.clock.now_ms();
  ui::bioskey2(0);
  EXPECT_EQ(env.clock.now_ms() - t0, 50u);
  ui::getch2();
  EXPECT_EQ(env.clock.now_ms() - t0, 60u);
}

// Playback: the read that meets the end of a file still returns (255 for a
// character, ESC for a key word); the call after it ends the program.
struct EndCase {
  const char* name;
  std::string words;  // teclas2.kbd
  std::vector<short> expected;
};

class PlaybackEnd : public KeyboardTest, public testing::WithParamInterface<EndCase> {};

TEST_P(PlaybackEnd, KeyWordsEndAtTheDocumentedCall) {
  write_file("teclas.kbd", "");
  write_file("teclas2.kbd", GetParam().words);
  start(2);
  for (short want : GetParam().expected) EXPECT_EQ(ui::bioskey2(0), want);
  EXPECT_EQ(exit_status_of([] { ui::bioskey2(0); }), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlaybackEnd,
    testing::Values(EndCase{"Empty", "", {283}},
                    EndCase{"OneKey", "7181\n", {7181, 283}},
                    EndCase{"BlankLines", "\n\n18432\n\n-30720\n", {18432, -30720, 283}},
                    // The last number runs into the end of the file: that
                    // read already met the end, so the next call ends.
                    EndCase{"NoFinalLineFeed", "7181\n18432", {7181, 18432}},
                    // Not a number: taken as the end rather than read again
                    // and again by a menu that would never get a key.
                    EndCase{"NotANumber", "283\nabc\n283\n", {283, 283}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(KeyboardTest, CharactersEndAtTheDocumentedCall) {
  struct Case {
    std::string bytes;
    std::vector<unsigned char> expected;
  };
  for (const Case& c : {Case{"", {255}}, Case{"ab", {'a', 'b', 255}},
                        Case{std::string("\0\x48", 2), {0, 0x48, 255}}}) {
    SCOPED_TRACE(c.bytes.size());
    ui::close_keyboard_files();
    write_file("teclas.kbd", c.bytes);
    write_file("teclas2.kbd", "");
    start(2);
    for (unsigned char want : c.expected) EXPECT_EQ(ui::getch2(), want);
    EXPECT_EQ(exit_status_of([] { ui::getch2(); }), 0);
  }
}

TEST_F(KeyboardTest, LiveModeNeedsNoFiles) {
  std::string error;
  EXPECT_TRUE(ui::open_keyboard_files(0, error));
  env.keys.push(keys::kEnter);
  EXPECT_EQ(ui::bioskey2(0), keys::kEnter);
  EXPECT_FALSE(std::filesystem::exists("teclas.kbd"));
  EXPECT_FALSE(std::filesystem::exists("teclas2.kbd"));
}

TEST_F(KeyboardTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
  std::string error;
  EXPECT_FALSE(ui::open_keyboard_files(2, error));
  EXPECT_NE(error.find("teclas.kbd"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  std::filesystem::create_directory("teclas2.kbd");
  error.clear();
  EXPECT_FALSE(ui::open_keyboard_files(1, error));
  EXPECT_NE(error.find("teclas2.kbd"), std::string::npos) << error;
}

// Recording and playback alike refuse what is not a file under either
// name, at once, naming it: a FIFO would have held the start in open().
TEST_F(KeyboardTest, WhatIsNotAFileIsRefusedForRecordingAndPlayback) {
  for (const auto& kind : testing_support::kNotAFile) {
    for (const char* name : {"teclas.kbd", "teclas2.kbd"}) {
      for (short mode : {1, 2}) {
        SCOPED_TRACE(std::string(kind.name) + " " + name + " mode " + std::to_string(mode));
        write_file("teclas.kbd", "a");
        write_file("teclas2.kbd", "7181\n");
        std::filesystem::remove(name);
        kind.make(name);
        std::string error;
        EXPECT_FALSE(ui::open_keyboard_files(mode, error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(kind.still_there(name));
        std::filesystem::remove(name);
      }
    }
  }
}

}  // namespace
