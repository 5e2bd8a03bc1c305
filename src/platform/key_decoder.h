// Turns the bytes a terminal sends into BIOS key words.
//
// The decoder knows what xterm, tmux/screen, rxvt and the Linux console send
// for the keys the menus and fields use: printable ASCII (with its US scan
// code), UTF-8 characters (as their CP850 byte, scan code 0), Enter, Tab,
// Backspace, ESC, Alt+letter, Ctrl+letter, F1..F12, the arrows, Home, End,
// Page Up/Down, Ins, Del and the keypad in application mode.  Modified keys
// (Ctrl+Up ...) give the plain key.  Anything else that starts with ESC is
// read to its end and dropped, so that an unknown sequence never turns into
// a run of stray keys.
//
// It reads from an injectable byte source, so the tests drive it with byte
// strings and the terminal drives it with its file descriptor.
#pragma once

#include <cstdint>

namespace platform {

// How long a lone ESC waits for the rest of a sequence before it counts as
// the ESC key.  Longer makes ESC sluggish; shorter splits sequences that
// arrive over a slow link.
constexpr int kDefaultEscDelayMs = 25;
// Once a sequence has begun, each later byte is waited for at least this
// long (or the ESC delay, if longer), so a short ESC delay does not cut
// sequences that cross a slow link.
constexpr int kSequenceByteMs = 50;
// ESCDELAY may ask for a longer delay (a slow remote link), up to this.
constexpr int kEscDelayLimitMs = 1000;

// The ESC delay given by the ESCDELAY variable's value (milliseconds):
// the default when unset or not a plain number, never above
// kEscDelayLimitMs.
int esc_delay_from_env(const char* value);

// Where the decoder takes its bytes.  One byte may be put back: the decoder
// needs it when a byte ends one key and begins the next (ESC ESC, a control
// byte in the middle of a sequence).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, waiting up to timeout_ms (negative: no limit); -1 when
  // none came in time.
  int next(int timeout_ms);
  void unget(uint8_t b) { back_ = b; }
  bool has_pushback() const { return back_ >= 0; }

 protected:
  virtual int read_byte(int timeout_ms) = 0;

 private:
  int back_ = -1;
};

class KeyDecoder {
 public:
  static constexpr int kNoKey = -1;     // no byte came within the time
  static constexpr int kSwallowed = 0;  // bytes came, but they make no key

  explicit KeyDecoder(int esc_delay_ms = kDefaultEscDelayMs);

  // Reads one key.  The first byte is awaited up to timeout_ms (negative:
  // no limit); the rest of a sequence is taken with short waits of its own.
  // Returns the key word, kSwallowed, or kNoKey.
  int read(ByteSource& src, int timeout_ms);

  int esc_delay() const { return esc_delay_; }

 private:
  int after_esc(ByteSource& src);
  int control_sequence(ByteSource& src);
  int single_shift(ByteSource& src);
  int utf8(uint8_t lead, ByteSource& src);

  int esc_delay_;
  int sequence_byte_ms_;  // the wait for each later byte of a sequence
};

}  // namespace platform
