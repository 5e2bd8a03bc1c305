// Opening the console's own files: never blocked by what is under the name,
// never used unless it is a regular file.
#include "platform/local_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/not_a_file.h"
#include "support/temp_dir.h"

namespace {

using platform::FileAccess;

const FileAccess kAccesses[] = {FileAccess::Read, FileAccess::Update, FileAccess::Replace,
                                FileAccess::ReplaceUpdate, FileAccess::Append,
                                FileAccess::AppendExisting};

// Every way of opening, on everything that is not a file: refused at once
// with a reason, and the thing left as it was.  A FIFO without a writer
// (for reading) or a reader (for writing) would hold a plain open() for
// ever: this case would not end.
TEST(LocalFile, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
  for (const auto& kind : testing_support::kNotAFile) {
    for (FileAccess a : kAccesses) {
      SCOPED_TRACE(std::string(kind.name) + " access " + std::to_string(static_cast<int>(a)));
      testing_support::TempDir dir;
      kind.make("config.dat");
      const platform::LocalFile lf = platform::open_local_file("config.dat", a);
      EXPECT_EQ(lf.f, nullptr);
      if (lf.f) std::fclose(lf.f);
      EXPECT_FALSE(lf.missing);
      const bool is_dir = std::string(kind.name) == "directory";
      EXPECT_EQ(lf.reason, is_dir ? std::strerror(EISDIR) : platform::kNotARegularFile);
      EXPECT_TRUE(kind.still_there("config.dat"));
    }
  }
}

// A FIFO with a process at its other end opens, and is still refused.
TEST(LocalFile, AFifoWithAPeerIsRefusedToo) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo("leiturax.txt", 0644), 0);
  const int peer = ::open("leiturax.txt", O_RDWR | O_NONBLOCK);  // both ends at once
  ASSERT_GE(peer, 0);
  for (FileAccess a : kAccesses) {
    const platform::LocalFile lf = platform::open_local_file("leiturax.txt", a);
    EXPECT_EQ(lf.f, nullptr);
    EXPECT_EQ(lf.reason, platform::kNotARegularFile);
  }
  ::close(peer);
}

struct RegularCase {
  const char* name;
  FileAccess access;
  const char* before;   // nullptr: no file
  const char* write;    // written through the stream
  const char* after;    // nullptr: still no file
  bool opens;
};

class LocalFileRegular : public testing::TestWithParam<RegularCase> {};

TEST_P(LocalFileRegular, OpensAsTheStdioModeWould) {
  const RegularCase& c = GetParam();
  testing_support::TempDir dir;
  if (c.before) testing_support::TempDir::write_file("real.dat", c.before);
  // Reached through a symbolic link, as a user may keep the file elsewhere.
  std::filesystem::create_symlink("real.dat", "f.dat");
  platform::LocalFile lf = platform::open_local_file("f.dat", c.access);
  ASSERT_EQ(lf.f != nullptr, c.opens) << lf.reason;
  if (lf.f) {
    std::fputs(c.write, lf.f);
    EXPECT_EQ(std::fclose(lf.f), 0);
  } else {
    EXPECT_TRUE(lf.missing);
  }
  if (c.after) {
    EXPECT_EQ(testing_support::read_file("real.dat"), c.after);
  } else {
    EXPECT_FALSE(std::filesystem::exists("real.dat"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LocalFileRegular,
    testing::Values(RegularCase{"ReadMissing", FileAccess::Read, nullptr, "", nullptr, false},
                    RegularCase{"UpdateMissing", FileAccess::Update, nullptr, "", nullptr, false},
                    RegularCase{"UpdateInPlace", FileAccess::Update, "abcdef", "XY", "XYcdef", true},
                    RegularCase{"ReplaceEmpties", FileAccess::Replace, "abcdef", "XY", "XY", true},
                    RegularCase{"ReplaceCreates", FileAccess::Replace, nullptr, "XY", "XY", true},
                    RegularCase{"ReplaceUpdateCreates", FileAccess::ReplaceUpdate, nullptr, "Z", "Z", true},
                    RegularCase{"AppendAtTheEnd", FileAccess::Append, "abc", "XY", "abcXY", true}),
    [](const auto& row) { return std::string(row.param.name); });

// The descriptor is blocking again (stdio does not expect EAGAIN) and is
// not passed to the viewer the console starts.
TEST(LocalFile, TheStreamIsBlockingAndClosedOnExec) {
  testing_support::TempDir dir;
  platform::LocalFile lf = platform::open_local_file("banco.txt", FileAccess::Replace);
  ASSERT_NE(lf.f, nullptr);
  const int fd = fileno(lf.f);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  std::fclose(lf.f);
}

}  // namespace
