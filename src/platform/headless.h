// The test backends: a display that only counts, keys from a script, and a
// launcher that records what it was asked to start.  The cell screen itself
// is read from the console (ui/console.h).
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/virtual_clock.h"

namespace platform {

// Thrown when the program asks for a key the script does not have: the
// test ends there instead of hanging.
struct KeysExhausted {};

class HeadlessDisplay : public Display {
 public:
  void present(const CellScreen& cells, int col, int row) override {
    ++presents;
    cursor_col = col;
    cursor_row = row;
    if (on_present) on_present(cells);
  }
  void beep() override { ++beeps; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }

  int presents = 0;
  int beeps = 0;
  int suspends = 0;
  int resumes = 0;
  int cursor_col = 0;
  int cursor_row = 0;
  // Lets a test see what the user was shown, and when.
  std::function<void(const CellScreen&)> on_present;
};

// Keys typed by the test.  A key may be given a virtual time at which it is
// pressed; until then it is not waiting.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(Clock& clock) : clock_(clock) {}

  void push(int key_word, uint64_t at_ms = 0) { keys_.push_back({at_ms, key_word}); }
  void push(const std::vector<int>& words) {
    for (int w : words) push(w);
  }
  // CP850 text typed key by key.
  void type(std::string_view text);
  size_t pending() const { return keys_.size(); }
  void clear() { keys_.clear(); }

  int read_key(int timeout_ms) override;
  bool key_waiting() override;
  bool wait_key(int timeout_ms) override;
  // Watches the descriptor (real time) until the next scripted key is due.
  Woken wait_key_or_writable(int fd, int timeout_ms) override;

 private:
  struct Key {
    uint64_t at;
    int word;
  };
  Clock& clock_;
  std::deque<Key> keys_;
};

class RecordingLauncher : public Launcher {
 public:
  int run(const std::vector<std::string>& argv, std::string& error) override {
    calls.push_back(argv);
    // What the program would have found in the file it was given, read
    // while it "runs": a viewer's copy is gone once run() has returned.
    std::string text;
    if (!argv.empty()) {
      std::ifstream f(argv.back(), std::ios::binary);
      std::ostringstream s;
      s << f.rdbuf();
      text = s.str();
    }
    shown.push_back(std::move(text));
    if (fail) {
      error = "not found";
      return -1;
    }
    return 0;
  }
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> shown;  // the last argument's file, one per call
  bool fail = false;
};

}  // namespace platform
