// Playback reads no key from the terminal, yet it must end when asked to:
// a recording that loops on a command (reading X, again and again, on the
// simulator) is ended by SIGTERM, SIGINT, SIGHUP or the end of its terminal,
// before it sends the printer one more command.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/keys.h"
#include "terminal/console_pane.h"

namespace {

// How many readings X the recording asks for: far more than a case lets run.
constexpr int kLoops = 2000;

enum class End { Signal, TerminalClosed, TerminalClosedUnderNohup };

enum class Recording {
  Readings,   // reading X again and again: the printer is busy all along
  MenusOnly,  // in and out of the hub: nothing goes to the printer, the
              // only keys read are recorded ones
};

struct PlaybackCase {
  const char* name;
  Recording recording;
  End end;
  int sig;
};

void PrintTo(const PlaybackCase& c, std::ostream* os) { *os << c.name; }

class PlaybackLoop : public terminal_test::ConsolePane, public testing::WithParamInterface<PlaybackCase> {
 protected:
  void SetUp() override {
    ConsolePane::SetUp();
    if (!ready()) return;
    std::ofstream words(dir_ + "/teclas2.kbd");
    if (GetParam().recording == Recording::Readings) {
      // The main menu's 4 (Demonstracao), the hub's 3 (Relatorios Fiscais),
      // then 0 (reading X) for ever; each reading's status display takes a
      // character key, Enter.
      words << keys::key_word_of('4') << "\n" << keys::key_word_of('3') << "\n";
      for (int i = 0; i < kLoops; ++i) words << keys::key_word_of('0') << "\n";
      std::ofstream(dir_ + "/teclas.kbd") << std::string(kLoops, '\r');
    } else {
      for (int i = 0; i < kLoops; ++i) words << keys::key_word_of('4') << "\n" << keys::kEsc << "\n";
      std::ofstream(dir_ + "/teclas.kbd") << "";
    }
  }
  void start(bool ignore_hup) {
    start_console(terminal_test::shell_quote(ECF_CONSOLE_BIN) + " --simulate=paper=paper.txt 1",
                  ignore_hup ? "trap '' HUP\n" : "");
  }

  int readings() const {
    const std::string p = read_file("paper.txt");
    int n = 0;
    for (size_t at = p.find("LEITURA X"); at != std::string::npos; at = p.find("LEITURA X", at + 1)) ++n;
    return n;
  }
};

TEST_P(PlaybackLoop, EndsWhenAskedAndSendsNothingMore) {
  const PlaybackCase& c = GetParam();
  start(c.end == End::TerminalClosedUnderNohup);
  if (c.recording == Recording::Readings) {
    // The loop is running: readings reach the paper one after another.
    ASSERT_TRUE(terminal_test::wait_poll([&] { return readings() >= 3; }, 20000))
        << "readings: " << readings() << "\n" << session_->capture_text();
  } else {
    ASSERT_TRUE(terminal_test::wait_poll(
        [&] { return session_->capture_text().find("Demonstracao") != std::string::npos; }, 20000))
        << session_->capture_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  if (c.end == End::Signal) {
    ASSERT_EQ(kill(console_, c.sig), 0);
    ASSERT_TRUE(terminal_test::wait_poll(
        [&] { return session_->capture_text().find("EXIT:" + std::to_string(128 + c.sig)) != std::string::npos; },
        terminal_test::kPatienceMs))
        << session_->capture_text();
    expect_terminal_back();
  } else {
    session_->kill_window();
    ASSERT_TRUE(terminal_test::wait_poll([&] { return !terminal_test::alive(console_); }, terminal_test::kPatienceMs))
        << "the playback outlived its terminal";
  }
  // Nothing more reaches the printer once the console has gone (the
  // simulator ran inside it), and the recording was far from its end.
  const int at_end = readings();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(readings(), at_end);
  EXPECT_LT(at_end, kLoops);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PlaybackLoop,
    testing::Values(
        PlaybackCase{"ReadingsSigterm", Recording::Readings, End::Signal, SIGTERM},
        PlaybackCase{"ReadingsSigint", Recording::Readings, End::Signal, SIGINT},
        PlaybackCase{"ReadingsSighup", Recording::Readings, End::Signal, SIGHUP},
        PlaybackCase{"ReadingsTerminalClosed", Recording::Readings, End::TerminalClosed, 0},
        PlaybackCase{"ReadingsTerminalClosedUnderNohup", Recording::Readings, End::TerminalClosedUnderNohup, 0},
        PlaybackCase{"MenusSigterm", Recording::MenusOnly, End::Signal, SIGTERM},
        PlaybackCase{"MenusSigint", Recording::MenusOnly, End::Signal, SIGINT},
        PlaybackCase{"MenusTerminalClosedUnderNohup", Recording::MenusOnly, End::TerminalClosedUnderNohup, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
