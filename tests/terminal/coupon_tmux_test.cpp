// A coupon typed in the real console, on a real terminal, against the
// built-in simulated printer: from the main menu through the hub and the
// coupon menu to the end of the closing; the simulator's paper shows it.
//
// Keys go in one command at a time: each batch fills a dialogue's fields,
// and the next is sent only once the status display of the command before
// has been seen, so no key is typed while a reply is awaited (a wait window
// empties the keyboard, as the console always has).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using terminal_test::TmuxSession;

class CouponUnderTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/ecf-coupon-term-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ + "/run.sh") << "ulimit -c 0\n"
                                    << terminal_test::shell_quote(ECF_CONSOLE_BIN)
                                    << " --simulate=paper=paper.txt\n"
                                    << "echo \"EXIT:$?\"\n"
                                    << "exec sleep 300\n";
    session_ = std::make_unique<TmuxSession>(dir_, "xterm-256color", 80, 25, "sh ./run.sh");
  }
  void TearDown() override {
    session_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Waits until the pane shows `text` (or, with shown = false, no longer
  // shows it).
  ::testing::AssertionResult wait_for(const std::string& text, bool shown = true,
                                      int timeout_ms = 8000) {
    std::string last;
    if (terminal_test::wait_poll(
            [&] {
              last = session_->capture_text();
              return (last.find(text) != std::string::npos) == shown;
            },
            timeout_ms))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\" to be "
                                         << (shown ? "shown" : "gone") << "; the pane shows:\n"
                                         << last;
  }

  // One command: the keys of its fields (the command is sent with the
  // last), then its status display, closed here with Enter, and the coupon
  // menu back.
  void command(const std::vector<std::string>& keys) {
    session_->send_keys(keys);
    ASSERT_TRUE(wait_for("ACK "));
    const std::string s = session_->capture_text();
    EXPECT_EQ(s.find("Comando Não Executado"), std::string::npos) << "refused:\n" << s;
    EXPECT_NE(s.find("Comando Executado"), std::string::npos) << s;
    session_->send_keys({"Enter"});
    // The menu's title stays visible under the status display: the menu is
    // back when the display has gone.
    ASSERT_TRUE(wait_for("ACK ", false));
    ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));
  }

  std::string paper() const {
    std::ifstream f(dir_ + "/paper.txt");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(CouponUnderTmux, CouponTypedInTheConsoleIsPrinted) {
  // The simulated printer answers the probe: start-up goes straight to the
  // main menu.
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"1"});
  ASSERT_TRUE(wait_for("Comandos do Cupom Fiscal"));

  command({"0", "0"});  // open, without the consumer's CPF
  command({"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "350", "Enter", "p",
           "Enter"});
  command({"1", "0000000000002", "Cafe torrado", "Enter", "ff", "1", "Enter", "1250", "Enter", "v",
           "50", "Enter"});
  command({"4", "dp1000", "Enter"});  // closing with a 10 % discount
  command({"5", "01", "2000", "Enter", "Pago no caixa 3", "M-s"});
  command({"6", "Volte sempre!", "M-s"});

  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Sai do Programa"));
  session_->send_keys({"7"});
  ASSERT_TRUE(wait_for("EXIT:0"));

  const std::string p = paper();
  for (const char* line : {"CUPOM FISCAL", "7891234567890 Banana prata", "0000000000002 Cafe torrado",
                           "DESCONTO", "17,10", "Dinheiro", "20,00", "Pago no caixa 3", "2,90",
                           "Volte sempre!"}) {
    EXPECT_NE(p.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << p;
  }
}

}  // namespace
