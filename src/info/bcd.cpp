// Packed decimal arithmetic and display text.
#include "info/bcd.h"

#include <cstring>

namespace info {

namespace {

constexpr int kDigits = 2 * bcdsize;

int digit_at(const unsigned char* num, int i) {
  const unsigned char b = num[i / 2];
  return i % 2 == 0 ? b >> 4 : b & 0x0F;
}

void set_digit(unsigned char* num, int i, int d) {
  unsigned char& b = num[i / 2];
  b = i % 2 == 0 ? static_cast<unsigned char>((b & 0x0F) | (d << 4))
                 : static_cast<unsigned char>((b & 0xF0) | (d & 0x0F));
}

// a -= b digit by digit from the last, the borrow out of the first dropped.
void subtract(unsigned char* a, const unsigned char* b) {
  int borrow = 0;
  for (int i = kDigits - 1; i >= 0; --i) {
    int d = digit_at(a, i) - digit_at(b, i) - borrow;
    borrow = 0;
    while (d < 0) {
      d += 10;
      borrow = 1;
    }
    // A nibble above 9 (not packed decimal) is brought back to a digit
    // here rather than spilling into its neighbour.
    set_digit(a, i, d % 10);
  }
}

bool has(const char* fmt, char letter) { return std::strchr(fmt, letter) != nullptr; }

}  // namespace

void bcd::operator=(const char* s) {
  std::memset(number, 0, sizeof number);
  int len = static_cast<int>(std::strlen(s));
  if (len > kDigits) len = kDigits;
  for (int k = 0; k < len; ++k) {
    const char ch = s[len - 1 - k];
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : 0;
    set_digit(number, kDigits - 1 - k, d);
  }
}

void bcd::operator-=(const bcd& b) {
  // b may be this very number.
  const bcd copy = b;
  subtract(number, copy.number);
}

void bcd::operator~() {
  bcd zero{};
  subtract(zero.number, number);
  *this = zero;
}

void bcd::operator<<=(int n) {
  if (n > kDigits) n = kDigits;
  for (; n > 0; --n) {
    for (int i = 0; i < kDigits - 1; ++i) set_digit(number, i, digit_at(number, i + 1));
    set_digit(number, kDigits - 1, 0);
  }
}

void bcd::string(char* out, const char* fmt) const {
  // Sized for the widest step (the points write up to index 27 and read up
  // to index 22), not for the 27-byte result; zeroed so that whatever the
  // points step reads past the end is defined.
  char T[32] = {};
  char W[32] = {};

  // 1. Digits, the sign in place of the first (then 0) digit.
  bcd v = *this;
  const bool neg = v.negative();
  if (neg) ~v;
  for (int i = 0; i < kDigits; ++i) T[i] = static_cast<char>('0' + digit_at(v.number, i));
  if (neg) T[0] = '-';

  // 2. A rate: the last four digits, nothing else.
  if (has(fmt, '%')) {
    const char r[] = {T[16], T[17], ',', T[18], T[19], '%', 0};
    std::memcpy(out, r, sizeof r);
    return;
  }

  // 3. Leading zeros blanked, the sign moved up to the first digit kept.
  if (has(fmt, 's')) {
    int i = 0;
    if (T[0] == '-') {
      T[0] = ' ';
      i = 1;
    }
    while (i < 15 && T[i] == '0') T[i++] = ' ';
    if (neg) T[i - 1] = '-';
  }

  // 4. The decimal comma before the last four digits.
  if (has(fmt, 'v')) {
    std::memmove(T + 17, T + 16, 5);  // four digits and the zero
    T[16] = ',';
  }

  // 5. Thousands points, among the significant digits only.
  if (has(fmt, 'p')) {
    int first = 16;
    for (int i = 0; i <= 15; ++i) {
      if (T[i] != ' ' && T[i] != '-') {
        first = i;
        break;
      }
    }
    std::memcpy(W, T, sizeof W);
    int k = 27;
    int group = 0;
    for (int j = 22; j >= 0; --j) {
      if (j < 15 && ++group == 3) {
        group = 0;
        if (j >= first) T[k--] = '.';
      }
      T[k--] = W[j];
    }
    // Fewer points than five leave cells at the left that received
    // nothing; they are blanks, never a second copy of a sign that sat in
    // the first one ("--123.456...").
    for (; k >= 0; --k) T[k] = ' ';
  }

  // 6. Strip what leads the first significant character.
  const char* t = T;
  if (has(fmt, 'z')) {
    int j = 0;
    while (j < 20 && (T[j] == ' ' || T[j] == '0')) ++j;
    if (T[j] == ',' && j > 0) --j;
    t = T + j;
  }

  // 7. Decimal places.
  int len = static_cast<int>(std::strlen(t));
  if (has(fmt, '0')) len -= 5;
  if (has(fmt, '1')) len -= 3;
  if (has(fmt, '2')) len -= 2;
  if (has(fmt, '3')) len -= 1;
  if (len < 0) len = 0;
  if (len > kBcdTextSize - 1) len = kBcdTextSize - 1;
  std::memcpy(out, t, static_cast<size_t>(len));
  out[len] = 0;
}

}  // namespace info
