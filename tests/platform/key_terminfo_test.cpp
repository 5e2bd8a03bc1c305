// Every key that the terminals in use say they send (their terminfo
// entries: xterm, tmux, screen, the Linux console, rxvt) gives the key word
// the menus and fields expect.
#include <curses.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keys.h"

// Last: it defines a macro for every capability name.
#include <term.h>

namespace {

using platform::KeyDecoder;

class StringSource : public platform::ByteSource {
 public:
  explicit StringSource(std::string s) : s_(std::move(s)) {}
  bool done() const { return pos_ >= s_.size() && !has_pushback(); }

 protected:
  int read_byte(int) override { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_++]) : -1; }

 private:
  std::string s_;
  size_t pos_ = 0;
};

std::vector<int> decode(const std::string& bytes) {
  StringSource src(bytes);
  KeyDecoder dec;
  std::vector<int> words;
  while (!src.done()) {
    const int w = dec.read(src, 0);
    if (w == KeyDecoder::kNoKey) break;
    if (w != KeyDecoder::kSwallowed) words.push_back(w);
  }
  return words;
}

std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B) {
      out += "\\E";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

struct Cap {
  std::string name;
  int word;
};

// Each capability and the key word it stands for.  Modified cursor keys
// (Shift, Alt, Ctrl and their mixes: kUP, kUP3 ... kUP7) give the plain key.
std::vector<Cap> capabilities() {
  std::vector<Cap> caps = {
      {"kcuu1", keys::kUp},   {"kcud1", keys::kDown}, {"kcub1", keys::kLeft}, {"kcuf1", keys::kRight},
      {"khome", keys::kHome}, {"kend", keys::kEnd},   {"kpp", keys::kPgUp},   {"knp", keys::kPgDn},
      {"kich1", keys::kIns},  {"kdch1", keys::kDel},  {"kbs", keys::kBackspace},
      {"kent", keys::kEnter}, {"kcbt", 0x0F00},       {"kcbt2", 0x0F00},
      {"kri", keys::kUp},     {"kind", keys::kDown},
      // The keypad in application mode, Num Lock's digits and operators.
      {"ka1", 0x4737}, {"ka2", 0x4838}, {"ka3", 0x4939}, {"kb1", 0x4B34}, {"kb3", 0x4D36},
      {"kc1", 0x4F31}, {"kc2", 0x5032}, {"kc3", 0x5133}, {"kpZRO", 0x5230}, {"kpADD", 0x4E2B},
      {"kpSUB", 0x4A2D}, {"kpMUL", 0x372A}, {"kpDIV", 0x352F}, {"kpDOT", 0x532E},
  };
  for (int n = 1; n <= 12; ++n) caps.push_back({"kf" + std::to_string(n), keys::function_key(n)});
  const Cap kModified[] = {{"kUP", keys::kUp},    {"kDN", keys::kDown},  {"kLFT", keys::kLeft},
                           {"kRIT", keys::kRight}, {"kHOM", keys::kHome}, {"kEND", keys::kEnd},
                           {"kIC", keys::kIns},   {"kDC", keys::kDel},   {"kPRV", keys::kPgUp},
                           {"kNXT", keys::kPgDn}};
  for (const Cap& m : kModified) {
    caps.push_back(m);
    for (int mod = 3; mod <= 7; ++mod) caps.push_back({m.name + std::to_string(mod), m.word});
  }
  return caps;
}

class TerminfoKeys : public testing::TestWithParam<const char*> {};

TEST_P(TerminfoKeys, EveryKeyTheTerminalSendsGivesItsWord) {
  int err = 0;
  ASSERT_EQ(setupterm(GetParam(), 1, &err), OK) << "no terminfo entry " << GetParam();
  int checked = 0;
  for (const Cap& cap : capabilities()) {
    const char* s = tigetstr(cap.name.c_str());
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) continue;  // no such key there
    ++checked;
    EXPECT_EQ(decode(s), std::vector<int>{cap.word}) << GetParam() << " " << cap.name << " = " << printable(s);
  }
  del_curterm(cur_term);
  EXPECT_GE(checked, 20) << "the entry lists its keys";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoKeys,
                         testing::Values("xterm", "xterm-256color", "tmux-256color", "screen",
                                         "screen-256color", "linux", "rxvt-unicode-256color"),
                         [](const auto& row) {
                           std::string n = row.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
