// What a viewer started by the console was given: a private copy of the
// saved file under the file's own name, in UTF-8, removed once the viewer
// has ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/cp850.h"
#include "platform/headless.h"

namespace testing_support {

// Call `i` of `l` ran `program` on such a copy of `name`, whose bytes were
// `cp850`.
inline ::testing::AssertionResult viewed_copy(const platform::RecordingLauncher& l, size_t i,
                                              const std::string& program, const std::string& name,
                                              const std::string& cp850) {
  if (i >= l.calls.size()) return ::testing::AssertionFailure() << "no viewer call " << i;
  const auto& argv = l.calls[i];
  if (argv.size() != 2 || argv[0] != program)
    return ::testing::AssertionFailure() << "argv " << ::testing::PrintToString(argv);
  const std::filesystem::path copy = argv[1];
  if (copy.filename() != name || copy == name || !copy.is_absolute())
    return ::testing::AssertionFailure() << copy << " is not a copy of " << name;
  if (std::filesystem::exists(copy)) return ::testing::AssertionFailure() << copy << " was left behind";
  if (l.shown[i] != cp850::to_utf8_text(cp850))
    return ::testing::AssertionFailure() << "the viewer was shown:\n" << l.shown[i];
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
