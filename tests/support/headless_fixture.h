// A fresh console on test backends: blank cell screen, scripted keys,
// virtual time, a launcher that records argv, and an exit that throws
// platform::ProgramExit instead of ending the test process.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/virtual_clock.h"
#include "ui/console.h"
#include "ui/ui_state.h"

namespace testing_support {

class Headless {
 public:
  Headless();
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  platform::VirtualClock clock;
  platform::ScriptedKeyboard keys{clock};
  platform::HeadlessDisplay display;
  platform::RecordingLauncher launcher;

  // Whole screen as 25 lines of CP850 text.
  std::string screen() const;
  // Whether some row of the screen contains `text` (CP850).
  bool shows(const std::string& text) const;
};

class HeadlessTest : public ::testing::Test {
 protected:
  Headless env;
};

}  // namespace testing_support
