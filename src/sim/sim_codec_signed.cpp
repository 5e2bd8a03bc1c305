// Signed packed decimal: negative values as the ten's complement of the
// field, digit by digit, so that no width overflows a 64-bit value.
#include "sim/sim_codec.h"

namespace sim {

namespace {

// field = 0 - field, modulo 10^(2 x its bytes).
void complement(uint8_t* p, size_t nbytes) {
  int borrow = 0;
  for (size_t i = nbytes; i-- > 0;) {
    int digit[2] = {p[i] & 0x0F, p[i] >> 4};
    for (int& d : digit) {
      int v = 0 - d - borrow;
      borrow = v < 0;
      d = v < 0 ? v + 10 : v;
    }
    p[i] = uint8_t(digit[1] << 4 | digit[0]);
  }
}

uint64_t magnitude(int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

}  // namespace

void put_signed_bcd(Bytes& out, int64_t value, size_t nbytes) {
  const size_t at = out.size();
  put_bcd(out, magnitude(value), nbytes);
  if (value < 0) complement(out.data() + at, nbytes);
}

void put_signed_number10(Bytes& out, int64_t value, int decimals) {
  const size_t at = out.size();
  put_number10(out, magnitude(value), decimals);
  if (value < 0) complement(out.data() + at, 10);
}

}  // namespace sim
