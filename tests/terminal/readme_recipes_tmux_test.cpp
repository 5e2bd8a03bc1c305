// The README's practice recipes, keyed as it says, in the real console on a
// real terminal against its simulated printer: the Z of the day kept in a
// state file and the next day started with tomorrow's clock; the new
// protocol from the command line, whose status window names a refusal. (The
// detail tape from the shipped FITA.INI is the detail-tape terminal case.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using terminal_test::shell_quote;
using terminal_test::TmuxSession;

class ReadmeRecipes : public terminal_test::SimulatedConsole {
 protected:
  // The console started as the README's line starts it (scripts/run.sh
  // passes its arguments on), from the scratch folder.
  void run(const std::vector<std::string>& args) {
    std::string line = shell_quote(ECF_CONSOLE_BIN);
    for (const std::string& a : args) {
      line += ' ';
      line += shell_quote(a);
    }
    std::ofstream(dir_ + "/run.sh") << "ulimit -c 0\n" << line << "\n"
                                    << "echo \"EXIT:$?\"\n"
                                    << "exec sleep 300\n";
    session_ = std::make_unique<TmuxSession>(dir_, "xterm-256color", 80, 25, "sh ./run.sh");
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  }
  void step(const std::vector<std::string>& keys, const std::string& next) {
    session_->send_keys(keys);
    ASSERT_TRUE(wait_for(next));
  }
  // The status window of the command just sent: whether it says the
  // command was executed; then Enter closes it, and the menu `back` shows
  // again once the window has gone.
  bool answered(const std::string& back) {
    EXPECT_TRUE(wait_for("ACK "));
    const std::string s = session_->capture_text();
    if (std::getenv("ECF_DEBUG_PANE")) std::cerr << s;
    session_->send_keys({"Enter"});
    EXPECT_TRUE(wait_for("ACK ", false));
    EXPECT_TRUE(wait_for(back));
    if (s.find("Comando Executado") != std::string::npos &&
        s.find("Comando Não Executado") == std::string::npos)
      return true;
    std::cerr << s;
    return false;
  }
  void leave() {
    session_->send_keys({"Escape"});
    ASSERT_TRUE(wait_for("Sai do Programa"));
    session_->send_keys({"7"});
    ASSERT_TRUE(wait_for("EXIT:0"));
  }
  static std::string tomorrow() {
    std::time_t t = std::time(nullptr) + 24 * 3600;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%F", &tm);
    return buf;
  }
};

TEST_F(ReadmeRecipes, TheZOfTheDayThenTheNextDay) {
  if (!ready()) return;
  wait_ms_ = 10000;
  run({"--simulate=state=treino.state"});
  step({"4"}, "Demonstracao");
  step({"3"}, "Emite Reducao Z");
  step({"2"}, "Altera Data?");
  step({"0"}, "Pressione [S] para prosseguir");
  // Keys typed within the warning's first second are dropped, so that
  // type-ahead never answers it, and nothing on screen says when that second
  // is over: the key goes 2.5 s after the warning was seen, which leaves the
  // console 1.5 s to take up its wait even on a loaded machine.
  ::usleep(2'500'000);
  session_->send_keys({"s"});
  EXPECT_TRUE(answered("Emite Reducao Z"));
  // The day is closed: the coupon is refused.
  step({"Escape"}, "Demonstracao");
  step({"1"}, "Abre Cupom Fiscal");
  session_->send_keys({"0", "0"});
  EXPECT_FALSE(answered("Abre Cupom Fiscal"));
  step({"Escape"}, "Demonstracao");
  leave();
  ASSERT_TRUE(std::filesystem::exists(dir_ + "/treino.state"));

  // The next day, the same fiscal memory: the coupon opens.
  session_.reset();
  run({"--simulate=state=treino.state,clock=" + tomorrow() + " 08:00"});
  step({"4"}, "Demonstracao");
  step({"1"}, "Abre Cupom Fiscal");
  session_->send_keys({"0", "0"});
  EXPECT_TRUE(answered("Abre Cupom Fiscal"));
  step({"Escape"}, "Demonstracao");
  leave();
}

TEST_F(ReadmeRecipes, TheNewProtocolFromTheCommandLineNamesARefusal) {
  if (!ready()) return;
  run({"--simulate", "--new-protocol"});
  step({"4"}, "Demonstracao");
  step({"1"}, "Abre Cupom Fiscal");
  // A sale with no coupon open: refused, and the return code says why.
  session_->send_keys({"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "350",
                       "Enter", "p", "Enter"});
  ASSERT_TRUE(wait_for("RETORNO_"));
  EXPECT_FALSE(answered("Abre Cupom Fiscal"));
  step({"Escape"}, "Demonstracao");
  leave();
}

}  // namespace
