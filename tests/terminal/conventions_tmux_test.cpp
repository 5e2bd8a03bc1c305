// What users of serial terminal tools expect of the console: the device as
// a plain argument, named where the printer is not found; the screen in the
// middle of a larger terminal; Ctrl+C at a menu to leave; the new protocol
// from the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "terminal/tmux_session.h"

namespace {

using terminal_test::PaneRow;
using terminal_test::row_text;
using terminal_test::shell_quote;
using terminal_test::TmuxSession;

class ConventionsUnderTmux : public terminal_test::TmuxTest {
 protected:
  void start(const std::string& args, int cols, int rows) {
    start_in_pane(shell_quote(ECF_CONSOLE_BIN) + " " + args, "", "tmux-256color", rows, cols);
  }

  // The row and column (from 0) where `text` is shown, once it is.
  bool find(const std::string& text, int& row, int& col) {
    return terminal_test::wait_poll(
        [&] {
          const std::vector<PaneRow> s = session_->capture();
          for (size_t r = 0; r < s.size(); ++r) {
            const std::string t = row_text(s[r]);
            const size_t at = t.find(text);
            if (at == std::string::npos) continue;
            row = static_cast<int>(r);
            // Columns, not bytes: the frame and shade glyphs are several
            // bytes each in UTF-8.
            col = 0;
            for (size_t i = 0; i < at; ++i)
              if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) ++col;
            return true;
          }
          return false;
        },
        10000);
  }
};

// `ecf-console PATH` opens PATH as COM1, and the box that says no printer
// answered names it; on a 120 x 40 terminal the 80 x 25 screen sits in the
// middle (20 columns and 7 rows in); Ctrl+C at that menu leaves with the
// status of an interrupt.
TEST_F(ConventionsUnderTmux, DeviceArgumentCentredScreenAndCtrlC) {
  if (!ready()) return;
  start("./no-such-port", 120, 40);
  int row = -1, col = -1;
  // A notice that the port is absent may come first: Enter dismisses it.
  if (find("  Ok  ", row, col) && session_->capture_text().find("Ignora o aviso") == std::string::npos)
    session_->send_keys({"Enter"});
  ASSERT_TRUE(find("Nao foi possivel detetar a impressora em COM1", row, col))
      << session_->capture_text();
  // At 80 x 25 the text starts on row 6, column 11.
  EXPECT_EQ(row, 6 + 7);
  EXPECT_EQ(col, 11 + 20);
  ASSERT_TRUE(find("Dispositivo: ./no-such-port", row, col)) << session_->capture_text();
  session_->send_keys({"C-c"});
  EXPECT_EQ(exit_status(), 130) << session_->capture_text();
}

}  // namespace
