// Playback reads no key from the terminal, yet it must end when asked to:
// a recording that loops on a command (reading X, again and again, on the
// simulator) is ended by SIGTERM, SIGINT, SIGHUP or the end of its terminal,
// before it sends the printer one more command.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/keys.h"
#include "terminal/console_process.h"
#include "tmux_session.h"

namespace {

using terminal_test::TmuxSession;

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

class PlaybackLoop : public testing::TestWithParam<PlaybackCase> {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/ecf-playback-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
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
  void TearDown() override {
    session_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void start(bool ignore_hup) {
    std::ofstream(dir_ + "/run.sh") << "ulimit -c 0\n"
                                    << (ignore_hup ? "trap '' HUP\n" : "")
                                    << "stty -g > before.txt\n"
                                    << terminal_test::shell_quote(ECF_CONSOLE_BIN)
                                    << " --simulate=paper=paper.txt 1\n"
                                    << "echo \"EXIT:$?\"\n"
                                    << "stty -g > after.txt\n"
                                    << "exec sleep 300\n";
    session_ = std::make_unique<TmuxSession>(dir_, "tmux-256color", 80, 25, "sh ./run.sh");
    ASSERT_TRUE(terminal_test::wait_poll(
        [&] {
          console_ = terminal_test::console_pid(*session_);
          return console_ > 0;
        },
        terminal_test::kPatienceMs));
  }

  int readings() {
    std::ifstream f(dir_ + "/paper.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string p = ss.str();
    int n = 0;
    for (size_t at = p.find("LEITURA X"); at != std::string::npos; at = p.find("LEITURA X", at + 1)) ++n;
    return n;
  }

  std::string read_file(const std::string& name) {
    std::ifstream f(dir_ + "/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
  pid_t console_ = -1;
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
    ASSERT_TRUE(terminal_test::wait_poll([&] { return !read_file("after.txt").empty(); }, terminal_test::kPatienceMs));
    EXPECT_EQ(read_file("after.txt"), read_file("before.txt")) << "terminal modes";
    EXPECT_EQ(session_->display("#{alternate_on}"), "0") << "back on the normal screen";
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
