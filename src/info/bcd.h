// Packed decimal numbers as the printer sends them.
//
// A bcd is 20 decimal digits in 10 bytes, two per byte, high nibble first,
// byte 0 holding the two most significant digits; the last four digits are
// the fraction (the value 1 is 00 00 00 00 00 00 00 01 00 00).  Negative
// values are the ten's complement over the 20 digits: a first byte of 0x90
// or more is negative.
//
// It is a plain value with no state beyond its bytes: arrays of it inside
// the register records are filled straight from the reply bytes, so its
// size and layout are fixed (checked below) and it has no constructor of
// its own.  Results wrap modulo 10^20; nothing reports an error.
#pragma once

#include <cstdint>
#include <type_traits>

namespace info {

constexpr int bcdsize = 10;   // bytes
constexpr int bcdponto = 2;   // bytes of fraction (four digits)

// Room for every text `string` can write: 26 characters and the zero.
constexpr int kBcdTextSize = 27;

class bcd {
 public:
  unsigned char number[bcdsize];

  // Loads the last 20 characters' worth of decimal digits, right-aligned:
  // "10000" is 1, "5" is 0.0005; only the first 20 characters count.  A
  // character that is not a decimal digit loads as the digit 0.
  void operator=(const char* s);
  void operator-=(const bcd& b);
  // Negates in place (ten's complement).
  void operator~();
  // Multiplies by 10 per step, modulo 10^20 (n <= 0 does nothing).
  void operator<<=(int n);

  // Writes the display text into out (at least kBcdTextSize bytes) under
  // the format letters in fmt, tested for presence in any order:
  //   %  the last four digits as a rate, dd,dd% (nothing else applies)
  //   s  leading zeros blanked (the units digit and decimals stay)
  //   v  decimal comma before the last four digits
  //   p  thousands points among the significant integer digits
  //   z  leading blanks and zeros stripped (one digit stays before a comma)
  //   0 1 2 3  keep no, one, two or three decimals
  // The number is unchanged afterwards.
  void string(char* out, const char* fmt) const;

  bool negative() const { return number[0] >= 0x90; }
};

static_assert(sizeof(bcd) == bcdsize, "a bcd is exactly the printer's 10 bytes");
static_assert(std::is_trivially_copyable_v<bcd> && std::is_standard_layout_v<bcd>,
              "arrays of bcd are filled straight from reply bytes");

}  // namespace info
