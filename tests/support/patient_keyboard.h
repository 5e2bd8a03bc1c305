// Keys handed over one at a time, only when the program reads one, and
// never reported as waiting.  On real time a reply that takes more than
// 100 ms opens the wait window, which empties the keyboard of keys already
// waiting: a script typed ahead would be eaten by a slow machine.  The
// screen each key answers may be looked at before the key goes (a status
// display stays until something is drawn over it, so every refusal is
// seen).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/keys.h"
#include "ui/console.h"

namespace testing_support {

class PatientKeyboard : public platform::Keyboard {
 public:
  PatientKeyboard() = default;
  explicit PatientKeyboard(const std::vector<int>& words) {
    for (int w : words) push(w);
  }

  void type(std::string_view text) {
    for (int w : keys::typed(text)) push(w);
  }
  void push(int word) { keys_.push_back({word, false}); }
  // A key whose screen before_key is told to keep.
  void push_marked(int word) { keys_.push_back({word, true}); }
  size_t pending() const { return keys_.size(); }

  // Called with the screen before each key is handed over, and whether the
  // key was marked.
  std::function<void(const std::string& screen, bool marked)> before_key;

  // The whole screen, row by row.
  static std::string screen() {
    std::string s;
    for (int r = 1; r <= platform::kRows; ++r) s += ui::row_text(r) + "\n";
    return s;
  }

  int read_key(int timeout_ms) override {
    if (keys_.empty()) {
      if (timeout_ms < 0) throw platform::KeysExhausted{};
      return kTimeout;
    }
    const Key k = keys_.front();
    if (before_key) before_key(screen(), k.marked);
    keys_.pop_front();
    return k.word;
  }
  bool key_waiting() override { return false; }
  bool wait_key(int) override {
    if (keys_.empty()) throw platform::KeysExhausted{};
    return true;
  }

 private:
  struct Key {
    int word;
    bool marked;
  };
  std::deque<Key> keys_;
};

}  // namespace testing_support
