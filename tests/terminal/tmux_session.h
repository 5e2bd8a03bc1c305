// A real terminal for the tests: a detached tmux session on a server of its
// own (its own socket, so the user's sessions are never touched), driven
// with send-keys and read with capture-pane.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"

extern "C" char** environ;

namespace terminal_test {

// One character cell of the pane: the character and its effective colours
// in the 16-colour ANSI numbering (bold on a dark colour counts as bright,
// as terminals with 8 colours show it).
struct PaneCell {
  char32_t ch = U' ';
  int fg = 7;
  int bg = 0;
};
using PaneRow = std::vector<PaneCell>;

namespace detail {

struct Pen {
  int fg = -1, bg = -1;  // -1: the terminal's default
  bool bold = false, reverse = false;
  void sgr(const std::vector<int>& p) {
    if (p.empty()) *this = Pen{};
    for (size_t i = 0; i < p.size(); ++i) {
      const int c = p[i];
      if (c == 0) *this = Pen{};
      else if (c == 1) bold = true;
      else if (c == 22) bold = false;
      else if (c == 7) reverse = true;
      else if (c == 27) reverse = false;
      else if (c >= 30 && c <= 37) fg = c - 30;
      else if (c == 39) fg = -1;
      else if (c >= 40 && c <= 47) bg = c - 40;
      else if (c == 49) bg = -1;
      else if (c >= 90 && c <= 97) fg = c - 90 + 8;
      else if (c >= 100 && c <= 107) bg = c - 100 + 8;
      else if ((c == 38 || c == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (c == 38 ? fg : bg) = p[i + 2];
        i += 2;
      } else if ((c == 38 || c == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        i += 4;
      }
    }
  }
  PaneCell cell(char32_t ch) const {
    int f = fg < 0 ? 7 : fg;
    int b = bg < 0 ? 0 : bg;
    if (bold && f < 8) f += 8;
    if (reverse) std::swap(f, b);
    return PaneCell{ch, f, b};
  }
};

inline void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace detail

// Parses `capture-pane -p -e` output: UTF-8 text with SGR sequences whose
// state runs on from one line to the next.
inline std::vector<PaneRow> parse_pane(const std::string& s) {
  std::vector<PaneRow> rows(1);
  detail::Pen pen;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params;
      int n = -1;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
        if (s[j] == ';') {
          params.push_back(n < 0 ? 0 : n);
          n = -1;
        } else {
          n = (n < 0 ? 0 : n * 10) + (s[j] - '0');
        }
        ++j;
      }
      if (n >= 0) params.push_back(n);
      if (j < s.size() && s[j] == 'm') pen.sgr(params);
      i = j + 1;
      continue;
    }
    if (b == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    char32_t cp = b;
    size_t len = 1;
    if (b >= 0xF0) { cp = b & 0x07; len = 4; }
    else if (b >= 0xE0) { cp = b & 0x0F; len = 3; }
    else if (b >= 0xC0) { cp = b & 0x1F; len = 2; }
    for (size_t k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    rows.back().push_back(pen.cell(cp));
    i += len;
  }
  return rows;
}

// UTF-8 of a row's characters from column `col` (1-based) on, `n` of them
// (-1: to the end).
inline std::string row_text(const PaneRow& row, int col = 1, int n = -1) {
  std::string out;
  for (int c = col - 1; c < static_cast<int>(row.size()) && (n < 0 || c < col - 1 + n); ++c)
    detail::append_utf8(out, row[static_cast<size_t>(c)].ch);
  return out;
}

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command and returns what it printed on stdout.
inline std::string run_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

// How long a test waits for what the console must do, on a machine that
// may be running the whole suite in parallel: a wait ends as soon as its
// condition holds, so a generous bound costs a passing run nothing and keeps
// a loaded machine from failing a sound one.  How fast the console is lives
// in bench/, not here.
inline constexpr int kPatienceMs = 30000;

// Every wait of these tests is for something the console must do; none
// proves that something does not happen, so no bound is shorter than
// kPatienceMs.
inline bool wait_poll(const std::function<bool()>& done, int timeout_ms) {
  timeout_ms = std::max(timeout_ms, kPatienceMs);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

class TmuxSession {
 public:
  // Starts `command` (a shell command line) in `dir`, in a cols x rows
  // window whose TERM is `term`.
  TmuxSession(const std::string& dir, const std::string& term, int cols, int rows,
              const std::string& command) {
    static int serial = 0;
    socket_ = "ecf-term-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    const std::string conf = dir + "/tmux.conf";
    if (FILE* f = std::fopen(conf.c_str(), "w")) {
      std::fprintf(f, "set -g default-terminal \"%s\"\nset -g escape-time 0\n", term.c_str());
      std::fclose(f);
    }
    conf_ = conf;
    start_watchdog();
    tmux("new-session -d -s ecf -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
         shell_quote(dir) + " " + shell_quote(command));
    socket_path_ = display("#{socket_path}");
  }
  ~TmuxSession() {
    tmux("kill-server");
    // The server leaves its socket behind.
    if (!socket_path_.empty()) unlink(socket_path_.c_str());
    if (watchdog_pipe_ >= 0) close(watchdog_pipe_);  // the watchdog ends
    if (watchdog_ > 0) {
      int status = 0;
      while (waitpid(watchdog_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string capture_text() { return tmux("capture-pane -p -t ecf"); }
  std::vector<PaneRow> capture() { return parse_pane(tmux("capture-pane -p -e -t ecf")); }
  // A tmux format about the pane, e.g. #{alternate_on}.
  std::string display(const std::string& format) {
    std::string s = tmux("display-message -p -t ecf " + shell_quote(format));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Closes the window, as a user closes a terminal: its pty goes away.
  void kill_window() { tmux("kill-window -t ecf"); }
  // tmux key names (Down, Enter, Escape) or literal text.
  void send_keys(const std::vector<std::string>& keys) {
    std::string args = "send-keys -t ecf";
    for (const auto& k : keys) {
      args += ' ';
      args += shell_quote(k);
    }
    tmux(args);
  }

 private:
  std::string tmux(const std::string& args) {
    // A UTF-8 client, whatever the test's environment; never the user's
    // own server or configuration.
    return run_output("env -u TMUX LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " -f " + shell_quote(conf_) +
                      " " + args + " 2>/dev/null");
  }
  // The tmux server is a daemon: a test process killed by a time-out (or
  // by anything else) would leave it running, with the console in its
  // pane.  A small shell waits on a pipe whose only writer is this
  // process; when the process ends, however it ends, the pipe reads end
  // of file and the shell ends the server.
  void start_watchdog() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string kill_server = "env -u TMUX tmux -L " + socket_ + " kill-server 2>/dev/null";
    std::string script = "read x; " + kill_server + "; exit 0";
    std::vector<char*> argv{const_cast<char*>("sh"), const_cast<char*>("-c"), script.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);  // a dup keeps no close-on-exec
    pid_t pid = -1;
    if (posix_spawnp(&pid, "sh", &fa, nullptr, argv.data(), environ) == 0) watchdog_ = pid;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[0]);
    watchdog_pipe_ = fds[1];
  }

  std::string socket_;
  std::string socket_path_;
  std::string conf_ = "/dev/null";
  pid_t watchdog_ = -1;
  int watchdog_pipe_ = -1;
};

// A test with a tmux session of its own (session_, started by the test)
// and a scratch folder (dir_) that goes with it; skipped where tmux is not
// installed.  A derived SetUp calls this one first and stops when the test
// is skipped or has failed.
class TmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    scratch_.emplace("ecf-term-");
    ASSERT_TRUE(scratch_->ok()) << scratch_->error();
    dir_ = scratch_->path().string();
  }
  void TearDown() override {
    session_.reset();
    scratch_.reset();
  }
  bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

  // Starts `console` (a shell command line, assignments first if any) in
  // the pane, from the scratch folder, after the shell lines in `prelude`.
  // The script notes the terminal's modes before the console and after it
  // (before.txt, after.txt) and prints "EXIT:<status>" when the console
  // ends; the pane then stays, for the checks that follow.  The console
  // runs as console.sh's own process, which writes its pid (console.pid,
  // whole or not at all) and then becomes the console: a test signals
  // that pid and no other process of the pane.
  void start_in_pane(const std::string& console, const std::string& prelude = "",
                     const std::string& term = "tmux-256color", int rows = 25, int cols = 80) {
    std::ofstream(dir_ + "/console.sh") << "echo $$ > console.pid.part && mv console.pid.part console.pid\n"
                                        << "exec env " << console << "\n";
    std::ofstream(dir_ + "/run.sh") << "ulimit -c 0\n"
                                    << prelude << "stty -g > before.txt\n"
                                    << "sh ./console.sh\n"
                                    << "echo \"EXIT:$?\"\n"
                                    << "stty -g > after.txt\n"
                                    << "exec sleep 300\n";
    session_ = std::make_unique<TmuxSession>(dir_, term, cols, rows, "sh ./run.sh");
  }

  // Waits for the run script's "EXIT:<status>" line; the status, or -1.
  int exit_status() {
    int status = -1;
    wait_poll(
        [&] {
          const std::string t = session_->capture_text();
          const size_t at = t.find("EXIT:");
          if (at == std::string::npos) return false;
          status = std::atoi(t.c_str() + at + 5);
          return true;
        },
        kPatienceMs);
    return status;
  }

  // The console's pid, as its script wrote it: waits until it has.
  pid_t console_pid() {
    pid_t pid = -1;
    wait_poll(
        [&] {
          std::ifstream f(dir_ + "/console.pid");
          return static_cast<bool>(f >> pid) && pid > 0;
        },
        kPatienceMs);
    return pid;
  }

  // A file of the scratch folder, empty when there is none.
  std::string read_file(const std::string& name) const { return testing_support::read_file(dir_ + "/" + name); }

  std::optional<testing_support::ScratchDir> scratch_;
  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

// A test that drives the real console in a tmux pane (80 x 25,
// xterm-256color) against the console's own simulated printer, from the
// scratch folder.  When the console ends the pane shows "EXIT:<status>" and
// stays, for the checks that follow.
class SimulatedConsole : public TmuxTest {
 protected:

  // Starts the console with `--simulate=<simulate>`, after the shell lines
  // in `prelude`; paths in it are taken from the scratch folder
  // (paper=paper.txt: see paper()).
  void start(const std::string& simulate, const std::string& prelude = "") {
    start_in_pane(shell_quote(ECF_CONSOLE_BIN) + " " + shell_quote("--simulate=" + simulate), prelude,
                  "xterm-256color");
  }

  // Waits until the pane shows `text` (or, with shown = false, no longer
  // shows it); 0 ms: the fixture's wait_ms_.
  ::testing::AssertionResult wait_for(const std::string& text, bool shown = true, int timeout_ms = 0) {
    std::string last;
    if (wait_poll(
            [&] {
              last = session_->capture_text();
              return (last.find(text) != std::string::npos) == shown;
            },
            timeout_ms > 0 ? timeout_ms : wait_ms_))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\" to be "
                                         << (shown ? "shown" : "gone") << "; the pane shows:\n"
                                         << last;
  }

  // Waits for a status display: the status bytes and the verdict under
  // them, which the console draws before it shows the screen again (while
  // it waits for the key that closes it); `pane`: the pane as it was then.
  ::testing::AssertionResult status_display(std::string& pane) {
    if (wait_poll(
            [&] {
              pane = session_->capture_text();
              return pane.find("ACK ") != std::string::npos && pane.find("Executado") != std::string::npos;
            },
            wait_ms_))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for a status display; the pane shows:\n" << pane;
  }

  // One command: its keys (the command is sent with the last), then its
  // status display, which must say the printer executed it, closed here
  // with Enter, and the menu titled `back` shown again.  The menu's title
  // stays visible under the status display: the menu is back when the
  // display has gone.
  void command(const std::vector<std::string>& keys, const std::string& back) {
    session_->send_keys(keys);
    std::string s;
    ASSERT_TRUE(status_display(s));
    EXPECT_EQ(s.find("Comando Não Executado"), std::string::npos) << "refused:\n" << s;
    EXPECT_NE(s.find("Comando Executado"), std::string::npos) << s;
    session_->send_keys({"Enter"});
    ASSERT_TRUE(wait_for("ACK ", false));
    ASSERT_TRUE(wait_for(back));
  }

  // What the simulated printer has printed so far (with paper=paper.txt).
  std::string paper() const { return read_file("paper.txt"); }

  int wait_ms_ = 8000;
};

}  // namespace terminal_test
