// BIOS key words: scan code * 256 + character.  The menus and the keystroke
// recordings compare these values, so every key source (terminal decoder,
// scripted test keys, playback) must give exactly these.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace keys {

constexpr int kEnter = 0x1C0D;
constexpr int kEsc = 0x011B;
constexpr int kBackspace = 0x0E08;
constexpr int kTab = 0x0F09;
constexpr int kF1 = 0x3B00;
constexpr int kUp = 0x4800;
constexpr int kDown = 0x5000;
constexpr int kLeft = 0x4B00;
constexpr int kRight = 0x4D00;
constexpr int kPgUp = 0x4900;
constexpr int kPgDn = 0x5100;
constexpr int kHome = 0x4700;
constexpr int kEnd = 0x4F00;
constexpr int kIns = 0x5200;
constexpr int kDel = 0x5300;

// F1..F12 (n from 1).
int function_key(int n);

// The US-layout scan code of a character key (shifted and control
// characters included); 0 for characters with no key of their own
// (CP850 letters beyond ASCII typed through the terminal).
uint8_t scan_code_of(uint8_t ch);

// Key word of a character typed on the keyboard.
inline int key_word_of(uint8_t ch) { return scan_code_of(ch) * 256 + ch; }

// Alt+letter or Alt+digit: the scan code with a zero character; 0 when the
// character has no Alt form.
int alt_key_word(uint8_t ch);

// The key words of a string typed character by character (a test helper
// and the playback of typed text).
std::vector<int> typed(std::string_view cp850_text);

}  // namespace keys
