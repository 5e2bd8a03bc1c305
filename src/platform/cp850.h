// Code page 850: the one text encoding inside the console.
//
// Every text the program holds — screen cells, payloads, files — is CP850,
// one byte per character, so that field widths and payload lengths count
// what the printer counts.  Only the terminal backend speaks UTF-8: it draws
// each CP850 byte as its glyph and turns typed UTF-8 back into CP850.
//
// Accented literals are written in UTF-8 in the source and converted at
// compile time with the `_cp` literal:  "Comando Não Executado"_cp  yields a
// `const char*` to the CP850 bytes (0xC6 for ã).  A character that CP850
// lacks is a compile error, never a silent '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp850 {

// Unicode code point of each CP850 byte.  0x01..0x1F and 0x7F map to the
// DOS glyphs (☺ ☻ ♥ ... ⌂); 0x00 maps to a blank.
extern const char32_t kUnicode[256];

// The CP850 byte of a code point, or -1 when CP850 has no such character.
int from_unicode(char32_t cp);

// UTF-8 encoding of the glyph of byte b (never a control character).
std::string glyph_utf8(uint8_t b);

// Whole-text conversions.  from_utf8 drops what CP850 lacks (and malformed
// sequences); to_utf8 turns every byte, control bytes included, into a
// printable glyph.
std::string from_utf8(std::string_view utf8);
std::string to_utf8(std::string_view cp850);
// A text file for a viewer or an editor: every byte its glyph as to_utf8
// gives it, except the line ends (LF, and CR LF, which becomes LF), so
// that the lines stay lines and no control byte reaches the terminal.
std::string to_utf8_text(std::string_view cp850);

// The same conversion a block at a time, for a file of any size without
// holding it: a CR that ends a block waits for the next block's first byte
// (is it CR LF?).  Blocks given in turn convert as their whole would.
class Utf8Text {
 public:
  // Appends the conversion of `block` to `out`; `last`: nothing follows.
  void put(std::string_view block, bool last, std::string& out);

 private:
  bool cr_ = false;  // the byte before this block was a CR
};

namespace detail {

// The upper half of the table, duplicated as constexpr data for the
// compile-time literal converter below.
inline constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// constexpr, not consteval: it is only ever reached from convert(), which
// is consteval itself, and clang 14 refuses a consteval call inside a
// consteval function template's body.
constexpr int encode_one(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

template <std::size_t N>
struct Cp850Text {
  char bytes[N]{};  // zero-terminated; never longer than the UTF-8 source
  std::size_t size = 0;
};

template <Utf8Literal S>
consteval auto convert() {
  Cp850Text<sizeof(S.bytes)> out{};
  std::size_t i = 0;
  const std::size_t n = sizeof(S.bytes) - 1;  // without the terminator
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(S.bytes[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      len = 3;
    } else {
      throw "CP850 literal: character outside the code page";
    }
    for (std::size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(S.bytes[i + k]) & 0x3F);
    const int b = encode_one(cp);
    if (b < 0) throw "CP850 literal: character outside the code page";
    out.bytes[out.size++] = static_cast<char>(b);
    i += len;
  }
  out.bytes[out.size] = 0;
  return out;
}

template <Utf8Literal S>
struct Holder {
  static constexpr auto value = convert<S>();
};

}  // namespace detail

}  // namespace cp850

// "Impressão"_cp -> const char* to CP850 bytes with static storage.
template <cp850::detail::Utf8Literal S>
constexpr const char* operator""_cp() {
  return cp850::detail::Holder<S>::value.bytes;
}
