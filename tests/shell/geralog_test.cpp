#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "shell/geralog.h"
#include "shell/shell_fixture.h"
#include "support/not_a_file.h"
#include "ui/console.h"

namespace {

using shell_test::TempDirTest;

// A well-formed line of "banco.txt": 72 bytes of fields, then CR LF.
std::string line(int i) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%013d %-29s FF %07d %08d %08d\r\n", i,
                ("Item " + std::to_string(i)).c_str(), 1000, 1234, 0);
  return buf;
}

using ItemListing = TempDirTest;

TEST_F(ItemListing, PagesOfTwentyWaitForAKeyBeforeLines0And20And40) {
  std::string file;
  for (int i = 0; i < 45; ++i) file += line(i);
  ASSERT_EQ(file.size(), 45u * 74u);
  write_file("banco.txt", file);

  // Two keys get as far as the second page and no further.
  env.keys.push({keys::kEnter, keys::kEnter});
  EXPECT_THROW(shell::LeBdItens(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("0039 0000000000039 Item 39"));
  EXPECT_FALSE(env.shows("0040 "));

  ui::reset_console();
  env.keys.push({keys::kEnter, keys::kEnter, keys::kEnter});
  shell::LeBdItens();
  EXPECT_EQ(env.keys.pending(), 0u);
  // The last page, unheld: lines 40 to 44 from the window's first row.
  EXPECT_EQ(ui::row_text(2).substr(1, 77), "0040 " + line(40).substr(0, 72));
  EXPECT_TRUE(env.shows("0044 0000000000044 Item 44"));
  EXPECT_FALSE(env.shows("0039 "));
}

TEST_F(ItemListing, AMissingFileListsNothingAndWaitsForNoKey) {
  EXPECT_NO_THROW(shell::LeBdItens());
}

// Something under the name that is not a file is said, naming it; the
// box waits for a key (here the script has none), then nothing is listed.
TEST_F(ItemListing, WhatIsNotAFileIsSaidAndNeverRead) {
  for (const auto& kind : testing_support::kNotAFile) {
    SCOPED_TRACE(kind.name);
    ui::reset_console();
    kind.make("banco.txt");
    EXPECT_THROW(shell::LeBdItens(), platform::KeysExhausted);
    EXPECT_TRUE(env.shows("banco.txt:"));
    EXPECT_TRUE(env.shows(std::string(kind.name) == "directory" ? "Is a directory" : "not a regular file"));
    EXPECT_TRUE(kind.still_there("banco.txt"));
    ui::reset_console();
    env.keys.push(keys::kEnter);
    shell::LeBdItens();
    EXPECT_EQ(env.keys.pending(), 0u);
    EXPECT_FALSE(env.shows("0000 "));
    std::filesystem::remove("banco.txt");
  }
}

TEST_F(ItemListing, ARaggedFileNeverShowsMoreThanItsRecords) {
  // Record 0 is a short line, record 1 holds control bytes, and the file
  // ends with a part of a record that is not listed.
  std::string rec0 = "SHORT\r\n";
  rec0 += std::string(74 - rec0.size(), 'Z');
  std::string rec1 = line(1);
  rec1[20] = '\0';
  rec1[21] = '\x07';
  rec1[22] = '\x1b';
  rec1[23] = '\n';
  write_file("banco.txt", rec0 + rec1 + "TAIL-NOT-A-RECORD");

  env.keys.push(keys::kEnter);
  shell::LeBdItens();
  EXPECT_EQ(ui::row_text(2).substr(1, 77), "0000 SHORT" + std::string(67, ' '));
  // The line end inside record 1 ends it; the bytes before it that are not
  // text are blanks, never controls acted on by the console.
  EXPECT_EQ(ui::row_text(3).substr(1, 24), "0001 0000000000001 Item ");
  EXPECT_EQ(ui::row_text(3).substr(25, 53), "1" + std::string(52, ' '));
  EXPECT_FALSE(env.shows("TAIL"));
  EXPECT_FALSE(env.shows("Z"));
  EXPECT_EQ(env.display.beeps, 0);
}

}  // namespace
