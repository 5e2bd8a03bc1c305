#include "platform/key_decoder.h"

#include <cstdlib>

#include "platform/cp850.h"
#include "platform/keys.h"

namespace platform {

namespace {

// A sequence longer than this is not a key; it is read to its end anyway.
constexpr int kMaxSequenceBytes = 64;

constexpr int kShiftTab = 0x0F00;

// The keypad with Num Lock, as the keyboard service reports it: digits
// with the keypad's own scan codes, so menus can tell them apart.
constexpr int kKeypadDigit[10] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                  0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};

bool is_final_byte(int b) { return b >= 0x40 && b <= 0x7E; }

// The key of "ESC [ n ~" (xterm, rxvt, screen, the Linux console).
int tilde_key(int n) {
  switch (n) {
    case 1: case 7: return keys::kHome;
    case 2: return keys::kIns;
    case 3: return keys::kDel;
    case 4: case 8: return keys::kEnd;
    case 5: return keys::kPgUp;
    case 6: return keys::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return keys::function_key(n - 10);
    case 17: case 18: case 19: case 20: case 21: return keys::function_key(n - 11);
    case 23: case 24: return keys::function_key(n - 12);
    default: return KeyDecoder::kSwallowed;
  }
}

// The key of a final letter shared by "ESC [" and "ESC O" forms.
int letter_key(int b) {
  switch (b) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return keys::kRight;
    case 'D': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'P': return keys::kF1;
    case 'Q': return keys::function_key(2);
    case 'R': return keys::function_key(3);
    case 'S': return keys::function_key(4);
    default: return KeyDecoder::kSwallowed;
  }
}

// Ctrl with a punctuation key: the characters 0x1C..0x1F and their keys.
int ctrl_punctuation(uint8_t b) {
  switch (b) {
    case 0x1C: return 0x2B1C;  // Ctrl+Backslash
    case 0x1D: return 0x1B1D;  // Ctrl+]
    case 0x1E: return 0x071E;  // Ctrl+^
    default: return 0x0C1F;    // Ctrl+_
  }
}

}  // namespace

int esc_delay_from_env(const char* value) {
  if (!value || !*value) return kDefaultEscDelayMs;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0) return kDefaultEscDelayMs;
  return ms > kEscDelayLimitMs ? kEscDelayLimitMs : static_cast<int>(ms);
}

int ByteSource::next(int timeout_ms) {
  if (back_ >= 0) {
    const int b = back_;
    back_ = -1;
    return b;
  }
  return read_byte(timeout_ms);
}

KeyDecoder::KeyDecoder(int esc_delay_ms)
    : esc_delay_(esc_delay_ms < 0 ? 0 : esc_delay_ms > kEscDelayLimitMs ? kEscDelayLimitMs : esc_delay_ms),
      sequence_byte_ms_(esc_delay_ > kSequenceByteMs ? esc_delay_ : kSequenceByteMs) {}

int KeyDecoder::read(ByteSource& src, int timeout_ms) {
  const int b = src.next(timeout_ms);
  if (b < 0) return kNoKey;
  switch (b) {
    case 0x1B: return after_esc(src);
    case 0x0D: {
      // Some terminals end a line with CR LF: one Enter, not two.
      const int n = src.next(0);
      if (n >= 0 && n != 0x0A) src.unget(static_cast<uint8_t>(n));
      return keys::kEnter;
    }
    case 0x0A: return keys::kEnter;
    case 0x08:
    case 0x7F: return keys::kBackspace;
    case 0x09: return keys::kTab;
    case 0x00: return kSwallowed;  // Ctrl+Space: no key of the keyboard service
    default: break;
  }
  if (b >= 0x1C && b <= 0x1F) return ctrl_punctuation(static_cast<uint8_t>(b));
  if (b < 0x80) return keys::key_word_of(static_cast<uint8_t>(b));  // Ctrl+letter too
  return utf8(static_cast<uint8_t>(b), src);
}

int KeyDecoder::after_esc(ByteSource& src) {
  const int b = src.next(esc_delay_);
  if (b < 0) return keys::kEsc;
  if (b == '[') return control_sequence(src);
  if (b == 'O') return single_shift(src);
  if (b == 0x1B) {  // ESC pressed twice: the second begins the next key
    src.unget(0x1B);
    return keys::kEsc;
  }
  if (b >= 0x80) {  // Alt with a non-ASCII character: no such key word
    utf8(static_cast<uint8_t>(b), src);
    return kSwallowed;
  }
  if (b == 0x09) return kShiftTab;  // the Linux console's Shift+Tab
  if (b < 0x20 || b == 0x7F) return kSwallowed;  // Alt+Enter, Alt+Backspace ...
  return keys::alt_key_word(static_cast<uint8_t>(b));
}

int KeyDecoder::control_sequence(ByteSource& src) {
  int b = src.next(sequence_byte_ms_);
  if (b < 0) return kSwallowed;  // Alt+[ has no key word
  if (b == '[') {                // the Linux console's F1..F5: ESC [ [ A..E
    b = src.next(sequence_byte_ms_);
    if (b >= 'A' && b <= 'E') return keys::function_key(b - 'A' + 1);
    if (b >= 0 && (b < 0x20 || b > 0x7E)) src.unget(static_cast<uint8_t>(b));
    return kSwallowed;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  bool odd = false;  // private marker or intermediate byte: a report, not a key
  for (int n = 0;; ++n) {
    if (b >= '0' && b <= '9') {
      if (params[count] < 10000) params[count] = params[count] * 10 + (b - '0');
    } else if (b == ';' || b == ':') {
      if (count < 3) ++count;
    } else if (b >= 0x3C && b <= 0x3F) {
      odd = true;
    } else if (b == '$' && !odd && count == 0) {
      break;  // rxvt's Shift+Home ... (ESC [ 7 $): the '$' ends the key
    } else if (b >= 0x20 && b <= 0x2F) {
      odd = true;
    } else if (is_final_byte(b)) {
      break;
    } else {
      // A control byte (ESC included) or a non-ASCII byte cuts the sequence
      // short: what was read is dropped, the byte is the next key.
      src.unget(static_cast<uint8_t>(b));
      return kSwallowed;
    }
    if (n > kMaxSequenceBytes) odd = true;
    b = src.next(sequence_byte_ms_);
    if (b < 0) return kSwallowed;
  }
  if (odd) return kSwallowed;
  // rxvt ends its modified keys with '$' (Shift), '^' (Ctrl) or '@' (both).
  if (b == '~' || b == '$' || b == '^' || b == '@') return tilde_key(params[0]);
  if (b >= 'a' && b <= 'd') return letter_key(b - 'a' + 'A');  // rxvt's Shift+arrows
  if (b == 'Z') return kShiftTab;
  // A cursor position report (ESC [ row ; col R) is not F3.
  if (b == 'R' && count > 0 && params[0] != 1) return kSwallowed;
  return letter_key(b);
}

int KeyDecoder::single_shift(ByteSource& src) {
  int b = src.next(sequence_byte_ms_);
  if (b < 0) return keys::alt_key_word('O');
  // Older xterms put a modifier between O and the letter (ESC O 5 P).
  for (int n = 0; (b >= '0' && b <= '9') || b == ';'; ++n) {
    b = src.next(sequence_byte_ms_);
    if (b < 0 || n > kMaxSequenceBytes) return kSwallowed;
  }
  if (b >= 'p' && b <= 'y') return kKeypadDigit[b - 'p'];
  switch (b) {
    case 'M': return keys::kEnter;  // keypad Enter
    case 'j': return 0x372A;        // keypad *
    case 'k': return 0x4E2B;        // keypad +
    case 'm': return 0x4A2D;        // keypad -
    case 'n': return 0x532E;        // keypad .
    case 'o': return 0x352F;        // keypad /
    case 'a': return keys::kUp;     // rxvt's Ctrl+arrows
    case 'b': return keys::kDown;
    case 'c': return keys::kRight;
    case 'd': return keys::kLeft;
    default: break;
  }
  if (b < 0x20 || b > 0x7E) {  // cut short: the byte is the next key
    src.unget(static_cast<uint8_t>(b));
    return kSwallowed;
  }
  return letter_key(b);
}

int KeyDecoder::utf8(uint8_t lead, ByteSource& src) {
  int len = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return kSwallowed;  // a stray continuation byte or an invalid lead
  }
  for (int k = 1; k < len; ++k) {
    const int c = src.next(sequence_byte_ms_);
    if (c < 0) return kSwallowed;
    if ((c & 0xC0) != 0x80) {  // the character was cut short: c is the next key
      src.unget(static_cast<uint8_t>(c));
      return kSwallowed;
    }
    cp = (cp << 6) | static_cast<char32_t>(c & 0x3F);
  }
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return kSwallowed;
  const int b = cp850::from_unicode(cp);
  // What CP850 lacks is dropped: the fields hold CP850 bytes only.
  if (b < 0x80) return kSwallowed;
  return b;
}

}  // namespace platform
