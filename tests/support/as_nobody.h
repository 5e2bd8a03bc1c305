// A case about what a plain user may not do (write into a read-only
// folder, replace a file it cannot touch): root may do it all, and CI runs
// as root.  There the case runs in a child that has first become nobody,
// owner of the case's folder; any other user runs it as itself.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// `body` gives "" when the case passed, otherwise what went wrong.
inline void expect_passes_as_a_plain_user(const std::filesystem::path& dir,
                                          const std::function<std::string()>& body) {
  if (geteuid() != 0) {
    EXPECT_EQ(body(), "");
    return;
  }
  testing::FLAGS_gtest_death_test_style = "fast";
  EXPECT_EXIT(
      {
        const uid_t nobody = 65534;
        if (chown(dir.c_str(), nobody, nobody) != 0 || setgroups(0, nullptr) != 0 ||
            setgid(nobody) != 0 || setuid(nobody) != 0) {
          std::fprintf(stderr, "cannot become nobody\n");
          std::_Exit(2);
        }
        const std::string failure = body();
        std::fprintf(stderr, "%s\n", failure.empty() ? "passed" : failure.c_str());
        std::_Exit(failure.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "passed");
}

}  // namespace testing_support
