// A coupon typed in the real console, on a real terminal, against the
// built-in simulated printer: from the main menu through the hub and the
// coupon menu to the end of the closing; the simulator's paper shows it.
//
// Keys go in one command at a time: each batch fills a dialogue's fields,
// and the next is sent only once the status display of the command before
// has been seen, so no key is typed while a reply is awaited (a wait window
// empties the keyboard, as the console always has).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/coupon_scenario.h"
#include "tmux_session.h"

namespace {

class CouponUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void SetUp() override {
    SimulatedConsole::SetUp();
    if (ready()) start("paper=paper.txt");
  }

  // One command of the coupon menu, the menu back after it.
  void command(const std::vector<std::string>& keys) {
    SimulatedConsole::command(keys, "Comandos do Cupom Fiscal");
  }
};

TEST_F(CouponUnderTmux, CouponTypedInTheConsoleIsPrinted) {
  // The simulated printer answers the probe: start-up goes straight to the
  // main menu.
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));

  for (const auto& c : testing_support::coupon_commands()) {
    SCOPED_TRACE(c.what);
    command(c.keys);
    if (HasFatalFailure()) return;
  }

  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Sai do Programa"));
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("EXIT:0"));

  const std::string p = paper();
  for (const std::string& line : testing_support::coupon_paper_lines())
    EXPECT_NE(p.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << p;
}

}  // namespace
