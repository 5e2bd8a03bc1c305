// Escape in the real console, on a real terminal, against the built-in
// simulated printer: the key that leaves everything else never sends a
// command or saves a setting, a form never shows the last command's STATUS
// box, and a text field typed with arrows sends what it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/coupon_scenario.h"
#include "tmux_session.h"

namespace {

class EscapeUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void SetUp() override {
    SimulatedConsole::SetUp();
    if (ready())
      start_in_pane(terminal_test::shell_quote(ECF_CONSOLE_BIN) +
                        " --simulate=paper=paper.txt --trace trace.txt",
                    "", "xterm-256color");
  }

  // One Escape, then what the screen must show after it.
  void escape(const std::string& then) {
    session_->send_keys({"Escape"});
    ASSERT_TRUE(wait_for(then));
  }
  // A key after Escapes that changed nothing on the screen: a digit right
  // after an Escape would be read as Alt and that digit, so an "8" (which
  // the main menu ignores, alone or with Alt) goes first.
  void after_escapes(const std::string& key) { session_->send_keys({"8", key}); }

  // The frames sent so far, as the trace has them.
  size_t frames_sent() const {
    const std::string t = read_file("trace.txt");
    size_t n = 0;
    for (size_t at = t.find(" TX 0000 "); at != std::string::npos; at = t.find(" TX 0000 ", at + 1)) ++n;
    return n;
  }
};

TEST_F(EscapeUnderTmux, EscapeAfterAnyEntrySendsAndSavesNothing) {
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  const std::string config = read_file("config.dat");

  // Main entry 6, then Escape three times: the settings stay as they were.
  session_->send_keys({"6"});
  ASSERT_TRUE(wait_for("Horario de Verao?"));
  escape("Sai do Programa");
  ASSERT_TRUE(wait_for("Horario de Verao?", false));
  escape("Sai do Programa");
  escape("Sai do Programa");
  EXPECT_EQ(read_file("config.dat"), config);

  // A whole coupon, then coupon entry 7 and Escape four times.
  after_escapes("4");
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));
  for (const auto& c : testing_support::coupon_commands()) {
    SCOPED_TRACE(c.what);
    command(c.keys, "Comandos do Cupom Fiscal");
    if (HasFatalFailure()) return;
  }
  const std::string paper_before = paper();
  const size_t sent_before = frames_sent();
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("CPF do Consumidor:"));
  escape("Comandos do Cupom Fiscal");
  ASSERT_TRUE(wait_for("CPF do Consumidor:", false));
  escape("Demonstracao");
  escape("Sai do Programa");
  escape("Sai do Programa");

  // Coupon entry E (the payment forms), then Escape three times.
  after_escapes("4");
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));
  session_->send_keys({"E"});
  ASSERT_TRUE(wait_for("Numero:02"));
  session_->send_keys({"Escape"});  // ends the list; the list is shown
  ASSERT_TRUE(wait_for("Numero:02", false));
  escape("Confirma?");
  escape("Comandos do Cupom Fiscal");
  ASSERT_TRUE(wait_for("Confirma?", false));

  EXPECT_EQ(frames_sent(), sent_before) << read_file("trace.txt");
  EXPECT_EQ(paper(), paper_before);
  EXPECT_EQ(paper().find("CANCELADO"), std::string::npos);

  // The next form shows no STATUS box of the coupon's last command.
  session_->send_keys({"C"});
  ASSERT_TRUE(wait_for("Unidade de Medida:"));
  EXPECT_EQ(session_->capture_text().find("ACK "), std::string::npos) << session_->capture_text();
  escape("Comandos do Cupom Fiscal");

  escape("Demonstracao");
  escape("Sai do Programa");
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("EXIT:0"));
}

TEST_F(EscapeUnderTmux, ATextFieldTypedWithArrowsSendsWhatItShows) {
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));
  session_->send_keys({"0"});
  ASSERT_TRUE(wait_for("Informa CGC/CPF do Consumidor?"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("CPF do Consumidor:"));
  session_->send_keys({"123", "Left", "45", "Home", "End", "6"});
  ASSERT_TRUE(wait_for("CPF do Consumidor:123456 "));
  session_->send_keys({"Enter", "Enter", "Enter", "Enter"});
  std::string s;
  ASSERT_TRUE(status_display(s));
  // ESC, 0, then the document as shown: nothing of the arrow keys.
  EXPECT_NE(read_file("trace.txt").find("1B 00 31 32 33 34 35 36"), std::string::npos)
      << read_file("trace.txt");
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("ACK ", false));
}

}  // namespace
