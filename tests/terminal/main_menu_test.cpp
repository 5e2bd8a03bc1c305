// The console on a real terminal: the real binary under tmux, with no
// printer, from start-up through the main menu to its orderly exit.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "terminal/console_pane.h"

namespace {

using terminal_test::PaneRow;
using terminal_test::TmuxSession;

// The main menu's frame: columns 6 to 73, rows 5 to 18; items from row 7.
constexpr int kLeft = 6, kTop = 5, kRight = 73, kBottom = 18;
constexpr int kItemCol = kLeft + 3, kFirstItemRow = kTop + 2;
constexpr int kItems = 8;

// ANSI colour numbers as the pane reports them.
constexpr int kCyan = 6, kMagenta = 5, kLightGrey = 7, kWhite = 15;

const char* const kItemTexts[kItems] = {
    "[ 0 ] - Configura Porta",      "[ 1 ] - Inicializa Maquina", "[ 2 ] - Teste de Liberacao",
    "[ 3 ] - Intervencao Tecnica",  "[ 4 ] - Demonstracao",       "[ 5 ] - Dump",
    "[ 6 ] - Configuracoes",        "[ 7 ] - Sai do Programa",
};

const terminal_test::PaneCell* cell(const std::vector<PaneRow>& s, int col, int row) {
  if (row < 1 || row > static_cast<int>(s.size())) return nullptr;
  const PaneRow& r = s[static_cast<size_t>(row - 1)];
  if (col < 1 || col > static_cast<int>(r.size())) return nullptr;
  return &r[static_cast<size_t>(col - 1)];
}

std::string text_at(const std::vector<PaneRow>& s, int col, int row, int n) {
  if (row < 1 || row > static_cast<int>(s.size())) return "";
  return terminal_test::row_text(s[static_cast<size_t>(row - 1)], col, n);
}

bool main_menu_shown(const std::vector<PaneRow>& s) {
  return text_at(s, 1, kTop, 80).find("Impressoras Fiscais Com MFD") != std::string::npos &&
         text_at(s, kItemCol, kFirstItemRow + 7, 23) == kItemTexts[7];
}

// The item under the highlight bar (magenta background), or -1.
int bar_item(const std::vector<PaneRow>& s) {
  int found = -1;
  for (int i = 0; i < kItems; ++i) {
    const auto* c = cell(s, kItemCol, kFirstItemRow + i);
    if (c && c->bg == kMagenta) {
      if (found >= 0) return -1;  // two bars: a screen half drawn
      found = i;
    }
  }
  return found;
}

// The console started in a fresh tmux server, in a directory of its own.
class ConsoleSession : public terminal_test::ConsolePane {
 protected:
  // From a derived SetUp.
  void start(const char* term, int rows = 25) {
    TmuxTest::SetUp();
    if (!ready()) return;
    start_console(terminal_test::shell_quote(ECF_CONSOLE_BIN) + " --com1 ./no-such-port", "", term, rows);
  }

  // Waits until the pane satisfies `pred`; on failure shows the pane.
  ::testing::AssertionResult wait_screen(const std::function<bool(const std::vector<PaneRow>&)>& pred,
                                         const char* what, int timeout_ms = 5000) {
    std::vector<PaneRow> last;
    const bool ok = terminal_test::wait_poll(
        [&] {
          last = session_->capture();
          return pred(last);
        },
        timeout_ms);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for " << what << "; the pane shows:\n"
                                         << session_->capture_text();
  }

  // Start-up without a printer: the detection fails and its menu is left
  // with "Ignora o aviso e continua".  A notice about the absent port, if
  // the link shows one first, is dismissed with Enter.
  void reach_main_menu() {
    bool dismissed = false;
    ASSERT_TRUE(wait_screen(
        [&](const std::vector<PaneRow>& s) {
          for (const auto& row : s) {
            const std::string t = terminal_test::row_text(row);
            if (t.find("Ignora o aviso e continua") != std::string::npos) return true;
            if (!dismissed && t.find("  Ok  ") != std::string::npos) {
              session_->send_keys({"Enter"});
              dismissed = true;
            }
          }
          return main_menu_shown(s);
        },
        "the detection failure menu", 10000));
    if (!main_menu_shown(session_->capture())) session_->send_keys({"Down", "Down", "Enter"});
    ASSERT_TRUE(wait_screen(main_menu_shown, "the main menu"));
  }

  ::testing::AssertionResult bar_on(int item, const char* after) {
    return wait_screen([&](const auto& s) { return main_menu_shown(s) && bar_item(s) == item; },
                       after);
  }

};

class ConsoleUnderTmux : public ConsoleSession, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { start(GetParam()); }
};

TEST_P(ConsoleUnderTmux, MainMenuBarKeysAndExit) {
  reach_main_menu();
  const auto s = session_->capture();

  // Title, version line and the box-drawing frame where the menu puts them.
  EXPECT_NE(text_at(s, kLeft, kTop, 68).find("Impressoras Fiscais Com MFD"), std::string::npos);
  EXPECT_EQ(text_at(s, kItemCol, kTop + 1, 21), "VERSAO 2.00 - MAIO/03");
  EXPECT_EQ(text_at(s, kLeft, kTop, 1), "┌");
  EXPECT_EQ(text_at(s, kRight, kTop, 1), "┐");
  EXPECT_EQ(text_at(s, kLeft, kBottom, 1), "└");
  EXPECT_EQ(text_at(s, kRight, kBottom, 1), "┘");
  EXPECT_EQ(text_at(s, kLeft, kTop + 6, 1), "│");
  EXPECT_EQ(text_at(s, kLeft + 1, kBottom, 1), "─");
  EXPECT_EQ(text_at(s, 1, 1, 1), "▒") << "the menu's backdrop of medium shade";

  // The items, the greyed ones in light grey, the others white, on cyan;
  // the bar on the first.
  for (int i = 0; i < kItems; ++i) {
    EXPECT_EQ(text_at(s, kItemCol, kFirstItemRow + i, 27).find(kItemTexts[i]), 0u) << "item " << i;
    const auto* c = cell(s, kItemCol + 8, kFirstItemRow + i);
    ASSERT_NE(c, nullptr);
    if (i == 0) continue;
    EXPECT_EQ(c->bg, kCyan) << "item " << i;
    EXPECT_EQ(c->fg, (i >= 1 && i <= 3) ? kLightGrey : kWhite) << "item " << i;
  }
  EXPECT_EQ(bar_item(s), 0);
  EXPECT_EQ(cell(s, kItemCol, kFirstItemRow)->fg, kWhite);

  // Down and Up move the bar, wrapping at both ends; on a greyed item the
  // bar's text stays light grey.
  session_->send_keys({"Down"});
  ASSERT_TRUE(bar_on(1, "Down"));
  EXPECT_EQ(cell(session_->capture(), kItemCol, kFirstItemRow + 1)->fg, kLightGrey);
  session_->send_keys({"Up"});
  ASSERT_TRUE(bar_on(0, "Up"));
  session_->send_keys({"Up"});
  ASSERT_TRUE(bar_on(7, "Up from the first item"));
  session_->send_keys({"Down"});
  ASSERT_TRUE(bar_on(0, "Down from the last item"));

  // B and ESC end the menu call without an action: the main menu comes
  // back, its bar on the first item again.
  session_->send_keys({"Down"});
  ASSERT_TRUE(bar_on(1, "Down"));
  session_->send_keys({"B"});
  ASSERT_TRUE(bar_on(0, "B"));
  session_->send_keys({"Down"});
  ASSERT_TRUE(bar_on(1, "Down"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(bar_on(0, "ESC"));

  // Item 7 leaves with status 0 and the terminal as it was.
  session_->send_keys({"7"});
  EXPECT_EQ(exit_status(), 0) << session_->capture_text();
  expect_terminal_back();
}

// A terminal with 16 colours, and one with 8 where white is bold grey.
INSTANTIATE_TEST_SUITE_P(Terms, ConsoleUnderTmux, testing::Values("tmux-256color", "screen"),
                         [](const auto& row) {
                           std::string n = row.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// Every way out gives the terminal back: a termination signal through the
// orderly exit (status 128 + signal), a crash through the fatal handler.
class ConsoleEndedBySignal : public ConsoleSession, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { start("tmux-256color"); }
};

TEST_P(ConsoleEndedBySignal, LeavesTheTerminalAsItWas) {
  const int sig = GetParam();
  reach_main_menu();
  ASSERT_EQ(kill(console_, sig), 0);
  const int status = exit_status();
  if (sig == SIGSEGV || sig == SIGABRT)
    EXPECT_NE(status, 0);  // killed (or, under a sanitizer, its report and exit)
  else
    EXPECT_EQ(status, 128 + sig);
  expect_terminal_back();
}

INSTANTIATE_TEST_SUITE_P(Signals, ConsoleEndedBySignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT),
                         [](const auto& row) { return std::string(sigabbrev_np(row.param)); });

// The usual default terminal, 80 x 24, is one line short: the notice says
// so and how to leave, and its keys leave as the exit entry does.
class ConsoleTooSmall : public ConsoleSession, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { start("tmux-256color", 24); }
};

TEST_P(ConsoleTooSmall, NoticeSaysHowToLeaveAndItsKeysLeave) {
  ASSERT_TRUE(wait_screen(
      [](const auto& s) {
        return !s.empty() && terminal_test::row_text(s[0]).find("Terminal pequeno demais: 80 x 24.") == 0 &&
               s.size() >= 5 && terminal_test::row_text(s[4]).find("Esc, q ou Ctrl+C: sai do programa.") == 0;
      },
      "the too-small notice"));
  session_->send_keys({"x"});  // nothing else acts
  session_->send_keys({GetParam()});
  EXPECT_EQ(exit_status(), 0) << session_->capture_text();
  expect_terminal_back();
}

INSTANTIATE_TEST_SUITE_P(Keys, ConsoleTooSmall, testing::Values("Escape", "q", "C-c"),
                         [](const auto& row) {
                           std::string n = row.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
