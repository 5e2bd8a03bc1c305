/*
 * Converts between integers and the forms the printer uses: packed decimal, low-byte-first words,
 * padded text and formatted amounts, and turns code page 850 into UTF-8. The put functions append
 * to the caller's buffer, so the order of calls fixes the layout of a reply. The functions keep no
 * state between calls.
 */
#include "sim/sim_codec.h"

#include <cctype>

namespace sim {

void put_bcd(Bytes& out, uint64_t value, size_t nbytes) {
  size_t at = out.size();
  out.resize(at + nbytes, 0);
  // Fills the new bytes from the last to the first, two digits a turn: 12345 in 3 bytes writes 45,
  // 23, then 01.
  for (size_t i = nbytes; i-- > 0;) {
    unsigned lo = value % 10;
    value /= 10;
    unsigned hi = value % 10;
    value /= 10;
    out[at + i] = uint8_t(hi << 4 | lo);
  }
}

// Expects decimal nibbles; fields of up to 9 bytes, 18 digits, fit the result.
uint64_t get_bcd(const uint8_t* p, size_t nbytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < nbytes; ++i) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 0x0F);
  return v;
}

void put_number10(Bytes& out, uint64_t value, int decimals) {
  // At most one loop runs. With 2 decimals, 1250 becomes 125000, read as 12.5000; places beyond
  // four are cut off, not rounded.
  for (int d = decimals; d < 4; ++d) value *= 10;
  for (int d = decimals; d > 4; --d) value /= 10;
  put_bcd(out, value, 10);
}

void put_word(Bytes& out, unsigned v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

std::string fixed(std::string_view s, size_t width, char pad) {
  std::string r(s.substr(0, width));
  r.resize(width, pad);
  return r;
}

void put_text(Bytes& out, std::string_view s, size_t width, char pad) {
  std::string f = fixed(s, width, pad);
  out.insert(out.end(), f.begin(), f.end());
}

bool parse_digits(std::string_view s, uint64_t& out) {
  // Nineteen digits always fit in 64 bits, while twenty might overflow. The output is written only
  // on success.
  if (s.empty() || s.size() > 19) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + unsigned(c - '0');
  }
  out = v;
  return true;
}

// Strips NUL bytes as well as spaces. The result points into the caller's text, which must outlive
// it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string r(s);
  // The cast matters: toupper is undefined for negative values, which bytes above 0x7F become
  // where char is signed.
  for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// A number longer than the width is kept whole: 12345 at width 4 stays 12345.
std::string zero_pad(uint64_t v, int width) {
  std::string s = std::to_string(v);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s;
}

std::string money(int64_t value, int decimals) {
  bool neg = value < 0;
  uint64_t v = neg ? uint64_t(-value) : uint64_t(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string ip = std::to_string(v / scale);
  std::string grouped;
  for (size_t i = 0; i < ip.size(); ++i) {
    // A dot goes in wherever the digits still to come are a multiple of three, so 1234567 gives
    // 1.234.567.
    if (i > 0 && (ip.size() - i) % 3 == 0) grouped += '.';
    grouped += ip[i];
  }
  std::string r = neg ? "-" : "";
  r += grouped;
  if (decimals > 0) {
    r += ',';
    // Padding keeps leading zeros of the fraction: 1205 prints as 12,05.
    r += zero_pad(v % scale, decimals);
  }
  return r;
}

namespace {
// The upper half of code page 850, each entry the UTF-8 of its glyph.
constexpr const char* kHigh[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "ø", "£", "Ø", "×", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "®", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "Á", "Â", "À", "©", "╣", "║", "╗", "╝", "¢", "¥", "┐",
    "└", "┴", "┬", "├", "─", "┼", "ã", "Ã", "╚", "╔", "╩", "╦", "╠", "═", "╬", "¤",
    "ð", "Ð", "Ê", "Ë", "È", "ı", "Í", "Î", "Ï", "┘", "┌", "█", "▄", "¦", "Ì", "▀",
    "Ó", "ß", "Ô", "Ò", "õ", "Õ", "µ", "þ", "Þ", "Ú", "Û", "Ù", "ý", "Ý", "¯", "´",
    "\u00AD", "±", "‗", "¾", "¶", "§", "÷", "¸", "°", "¨", "·", "¹", "³", "²", "■", "\u00A0",
};
}  // namespace

std::string cp850_to_utf8(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) {
      // If ESC is the last byte, the index passes the end and the loop simply stops.
      ++i;  // a printer control sequence: ESC and its argument byte
    } else if (c >= 0x80) {
      r += kHigh[c - 0x80];
    } else if (c >= 0x20 && c != 0x7F) {
      r += char(c);
    } else if (c == '\n') {
      r += '\n';
    }
  }
  return r;
}

}  // namespace sim
