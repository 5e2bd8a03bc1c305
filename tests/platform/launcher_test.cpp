// Starting a viewer: argv straight to execvp, the terminal handed over and
// taken back, and a failure to start told apart from a failing program.
#include "platform/launcher_posix.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/headless.h"

namespace {

struct RunCase {
  const char* name;
  std::vector<std::string> argv;
  int status;
};

const RunCase kRuns[] = {
    {"success", {"true"}, 0},
    {"failure", {"false"}, 1},
    {"exit_code", {"sh", "-c", "exit 7"}, 7},
    // No shell in between: spaces and ; stay inside the one argument.
    {"argument_kept_whole", {"sh", "-c", "test \"$0\" = 'a b;c'", "a b;c"}, 0},
    {"killed_by_signal", {"sh", "-c", "kill -TERM $$"}, 128 + 15},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LauncherRuns : public testing::TestWithParam<RunCase> {};

TEST_P(LauncherRuns, ReturnsTheChildsStatusAroundASuspendedDisplay) {
  platform::HeadlessDisplay display;
  platform::PosixLauncher launcher(&display);
  std::string error;
  EXPECT_EQ(launcher.run(GetParam().argv, error), GetParam().status) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(display.suspends, 1);
  EXPECT_EQ(display.resumes, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, LauncherRuns, testing::ValuesIn(kRuns),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Launcher, ProgramNotFoundIsAnErrorWithItsReason) {
  platform::HeadlessDisplay display;
  platform::PosixLauncher launcher(&display);
  std::string error;
  EXPECT_EQ(launcher.run({"ecf-no-such-viewer"}, error), -1);
  EXPECT_NE(error.find("ecf-no-such-viewer"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(display.resumes, 1) << "the screen comes back after a failed start too";
}

TEST(Launcher, EmptyArgvIsRefused) {
  platform::PosixLauncher launcher(nullptr);
  std::string error;
  EXPECT_EQ(launcher.run({}, error), -1);
  EXPECT_FALSE(error.empty());
}

// A Ctrl+C typed into the viewer reaches the whole foreground group; the
// console must outlive it.
TEST(Launcher, InterruptDuringTheChildDoesNotEndTheConsole) {
  // The child's viewer sends SIGINT and SIGQUIT to its parent, then ends with 4.
  const int status = testing_support::run_child({"launcher-interrupt"});
  ASSERT_TRUE(WIFEXITED(status)) << "console killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
