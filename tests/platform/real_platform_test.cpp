// Start-up of the real machine refuses to run without a terminal.
#include "platform/real_platform.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child_process.h"

namespace {

TEST(RealPlatform, RedirectedInputIsRefusedWithAClearMessage) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The child's standard input is /dev/null; the reason comes back on the pipe.
  const int status = testing_support::run_child({"redirected-input", std::to_string(report[1])});
  close(report[1]);
  char buf[256] = {};
  const ssize_t n = read(report[0], buf, sizeof buf - 1);
  close(report[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "start must fail";
  const std::string error(buf, n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_NE(error.find("terminal"), std::string::npos) << error;
}

TEST(RealPlatform, StopWithoutStartIsHarmless) {
  platform::stop_real_platform();
  EXPECT_FALSE(platform::termination_requested());
}

}  // namespace
