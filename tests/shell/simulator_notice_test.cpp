// A complaint of the built-in simulated printer (made on its own thread) is
// shown by the main thread between two menus, and the screen comes back.
#include <gtest/gtest.h>

#include "shell/factory.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace {

using testing_support::HeadlessTest;

TEST_F(HeadlessTest, SimulatorComplaintIsShownOnceThenTheScreenComesBack) {
  ui::gotoxy(1, 1);
  ui::cputs("under");
  const std::string before = env.screen();
  shell::note_simulator_complaint("cannot save state: /x/state: No space left on device");
  env.keys.push(keys::kDown);  // an extended key, taken whole
  shell::show_simulator_notices();
  EXPECT_EQ(env.screen(), before);
  EXPECT_EQ(env.keys.pending(), 0u);
  // Nothing left to show: no key is read.
  shell::show_simulator_notices();
}

TEST_F(HeadlessTest, SimulatorComplaintNamesTheReason) {
  shell::note_simulator_complaint("cannot save state: /x/state: No space left on device");
  bool shown = false;
  // The notice waits for a key; the test looks at the screen at that moment
  // by making the key arrive later in virtual time.
  env.keys.push('x', 10);
  env.clock.at(5, [&] {
    shown = env.shows("Impressora simulada:") && env.shows("No space left on device");
  });
  shell::show_simulator_notices();
  EXPECT_TRUE(shown);
}

}  // namespace
