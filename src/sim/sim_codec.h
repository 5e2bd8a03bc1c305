// Encodings of the printer's replies: packed decimal, dates, counter words,
// fixed-width texts; and the digit fields of the console's payloads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// `value` as `nbytes` of packed decimal, most significant digits first.
// Digits that do not fit are dropped from the top, as a register of fixed
// width would.
void put_bcd(Bytes& out, uint64_t value, size_t nbytes);
uint64_t get_bcd(const uint8_t* p, size_t nbytes);

// A 20-digit number with four decimals (the 10-byte values of the tables)
// from a value with `decimals` places (2 for cents, 3 for thousandths).
void put_number10(Bytes& out, uint64_t value, int decimals);

// The same for a signed value: a negative one (change given from a form's
// day total) as the ten's complement over the field's digits, as the
// printer keeps it (-0,50 in 7 bytes is 99 99 99 99 99 99 50).
void put_signed_bcd(Bytes& out, int64_t value, size_t nbytes);
void put_signed_number10(Bytes& out, int64_t value, int decimals);

// One byte of two digits, as the date and time fields use.
inline uint8_t bcd_byte(unsigned v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

void put_word(Bytes& out, unsigned v);  // 16 bits, low byte first
// `s` cut or padded with `pad` to exactly `width` bytes.
void put_text(Bytes& out, std::string_view s, size_t width, char pad = ' ');
std::string fixed(std::string_view s, size_t width, char pad = ' ');

// A field of ASCII digits; false when it is empty or holds anything else.
bool parse_digits(std::string_view s, uint64_t& out);
// A non-fiscal totalizer's code: two digits, or "#" and one digit.
bool totalizer_code(std::string_view s, uint64_t& out);
// A two-digit year of a date range: 80 to 99 are 1980 to 1999, the rest
// 2000 to 2079.
int full_year(unsigned yy);
std::string_view trim(std::string_view s);
std::string upper(std::string_view s);

// "1.234,56" style amount of a value with `decimals` places.
std::string money(int64_t value, int decimals = 2);
std::string zero_pad(uint64_t v, int width);

// Code page 850 bytes as UTF-8 (control bytes other than LF are dropped,
// and so is an ESC with the byte after it), for the paper file.
std::string cp850_to_utf8(std::string_view s);

}  // namespace sim
