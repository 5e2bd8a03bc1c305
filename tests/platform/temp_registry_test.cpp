// What the program leaves on disk when it ends in the middle of its work
// (the orderly exit runs no local destructor, a crash runs nothing but its
// handler), and the file helpers that keep the old file whole: the append in
// place and the save through a new file.
#include "platform/temp_registry.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "child_process.h"
#include "platform/file_beside.h"
#include "support/file_size_limit.h"
#include "support/not_a_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The names in a folder, its sub-folders' with a slash.
std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> r;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    r.insert(std::filesystem::relative(e.path(), dir).string());
  return r;
}

struct Ending {
  const char* name;
  std::string how;  // "exit", or the signal's number
};

class EndInTheMiddle : public testing::TestWithParam<Ending> {};

// A dump's new file, the viewer's copy and its folder, an append to an old
// file and one to a new file, all in the middle of their work: after the
// end only the old file is there, byte for byte, with the one file that was
// renamed into place.
TEST_P(EndInTheMiddle, LeavesNoTemporaryAndCutsTheAppendsBack) {
  TempDir dir;
  std::filesystem::create_directory("tmp");
  TempDir::write_file("rvmesa.txt", "OLD RECORD\r\n");
  const int status = testing_support::run_child({"leftovers", dir.path().string(), GetParam().how});
  if (GetParam().how == "exit") {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), std::stoi(GetParam().how));
  }
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"kept.txt", "rvmesa.txt", "tmp"}));
  EXPECT_EQ(TempDir::read_file("rvmesa.txt"), "OLD RECORD\r\n");
}

INSTANTIATE_TEST_SUITE_P(Endings, EndInTheMiddle,
                         testing::Values(Ending{"Exit", "exit"}, Ending{"Segv", std::to_string(SIGSEGV)},
                                         Ending{"Abrt", std::to_string(SIGABRT)},
                                         Ending{"Bus", std::to_string(SIGBUS)}),
                         [](const auto& row) { return std::string(row.param.name); });

class FileHelpers : public testing::Test {
 protected:
  TempDir dir;
};

TEST_F(FileHelpers, AnAppendKeptAddsToTheOldFileAndIsNoLongerUndone) {
  TempDir::write_file("r.txt", "OLD");
  platform::FileAppend a = platform::open_append("r.txt");
  ASSERT_NE(a.f, nullptr) << a.reason;
  EXPECT_FALSE(a.created);
  EXPECT_EQ(a.length, 3);
  std::fputs("NEW", a.f);
  // Unbuffered: what was written is in the file before the close.
  EXPECT_EQ(TempDir::read_file("r.txt"), "OLDNEW");
  std::string why;
  ASSERT_TRUE(platform::keep_append(a, why)) << why;
  platform::remove_tracked_temporaries();
  EXPECT_EQ(TempDir::read_file("r.txt"), "OLDNEW");
}

TEST_F(FileHelpers, AnAppendUndoneLeavesTheOldFileOrNone) {
  TempDir::write_file("r.txt", "OLD");
  platform::FileAppend a = platform::open_append("r.txt");
  ASSERT_NE(a.f, nullptr);
  std::fputs("NEW", a.f);
  platform::undo_append(a);
  EXPECT_EQ(TempDir::read_file("r.txt"), "OLD");

  platform::FileAppend b = platform::open_append("novo.txt");
  ASSERT_NE(b.f, nullptr);
  EXPECT_TRUE(b.created);
  std::fputs("NEW", b.f);
  platform::undo_append(b);
  EXPECT_FALSE(std::filesystem::exists("novo.txt"));
}

TEST_F(FileHelpers, AnAppendToWhatIsNotAFileIsRefused) {
  for (const auto& kind : testing_support::kNotAFile) {
    SCOPED_TRACE(kind.name);
    TempDir inner;
    kind.make("r.txt");
    platform::FileAppend a = platform::open_append("r.txt");
    EXPECT_EQ(a.f, nullptr);
    EXPECT_FALSE(a.reason.empty());
    EXPECT_TRUE(kind.still_there("r.txt"));
  }
}

// A file renamed into place is no temporary any more; one removed by its
// owner is forgotten too (a later file of that name is not touched).
TEST_F(FileHelpers, WhatWasRenamedOrRemovedIsNoLongerTracked) {
  platform::FileBeside fb = platform::create_beside("r.txt");
  ASSERT_NE(fb.f, nullptr);
  std::fclose(fb.f);
  std::string why;
  ASSERT_TRUE(platform::rename_over(fb.path, "r.txt", why)) << why;
  platform::FileBeside other = platform::create_beside("s.txt");
  ASSERT_NE(other.f, nullptr);
  std::fclose(other.f);
  platform::remove_quietly(other.path);
  TempDir::write_file(other.path, "someone else's");
  platform::remove_tracked_temporaries();
  EXPECT_TRUE(std::filesystem::exists("r.txt"));
  EXPECT_EQ(TempDir::read_file(other.path), "someone else's");
}

TEST_F(FileHelpers, AReplacedFileKeepsItsPermissionsAndLeavesNothingBeside) {
  TempDir::write_file("config.dat", "old");
  ::chmod("config.dat", 0640);
  std::string why;
  ASSERT_TRUE(platform::replace_file("config.dat", "new", 3, why)) << why;
  EXPECT_EQ(TempDir::read_file("config.dat"), "new");
  struct stat st {};
  ASSERT_EQ(::stat("config.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names_in("."), (std::set<std::string>{"config.dat"}));
}

TEST_F(FileHelpers, AFullDiskKeepsTheOldFileAndSaysWhy) {
  TempDir::write_file("config.dat", "old");
  const std::string big(8192, 'x');
  std::string why;
  bool ok;
  {
    testing_support::FileSizeLimit full(4096);
    ASSERT_TRUE(full.ok());
    ok = platform::replace_file("config.dat", big.data(), big.size(), why);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(why, std::strerror(EFBIG));
  EXPECT_EQ(TempDir::read_file("config.dat"), "old");
  EXPECT_EQ(names_in("."), (std::set<std::string>{"config.dat"}));
}

}  // namespace
