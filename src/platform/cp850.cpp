#include "platform/cp850.h"

#include <cstring>

namespace cp850 {

namespace {

// The lower control range drawn as the DOS glyphs, so that a control byte
// that came from the printer or a file is shown, never acted on.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

struct Table {
  char32_t u[256];
  constexpr Table() : u{} {
    for (int i = 0; i < 32; ++i) u[i] = kLow[i];
    for (int i = 32; i < 127; ++i) u[i] = static_cast<char32_t>(i);
    u[127] = 0x2302;
    for (int i = 0; i < 128; ++i) u[128 + i] = detail::kHigh[i];
  }
};

constexpr Table kTable{};

// Every byte's glyph already encoded, padded to four bytes so that it is
// copied in one move whatever its length.
struct Encoded {
  char b[4];
  uint8_t len;
};
struct EncodedTable {
  Encoded e[256];
  constexpr EncodedTable() : e{} {
    for (int i = 0; i < 256; ++i) {
      const char32_t cp = kTable.u[i];
      Encoded& x = e[i];
      if (cp < 0x80) {
        x.b[0] = static_cast<char>(cp);
        x.len = 1;
      } else if (cp < 0x800) {
        x.b[0] = static_cast<char>(0xC0 | (cp >> 6));
        x.b[1] = static_cast<char>(0x80 | (cp & 0x3F));
        x.len = 2;
      } else {
        x.b[0] = static_cast<char>(0xE0 | (cp >> 12));
        x.b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        x.b[2] = static_cast<char>(0x80 | (cp & 0x3F));
        x.len = 3;
      }
    }
  }
};
constexpr EncodedTable kEncoded{};

// Three bytes are enough because the table holds nothing above U+FFFF. U+00E7 becomes C3 A7,
// U+2502 becomes E2 94 82.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// An array cannot be initialised from another array, so ROW spells out eight elements at a time,
// up to index 255.
const char32_t kUnicode[256] = {
#define ROW(n) kTable.u[n], kTable.u[n + 1], kTable.u[n + 2], kTable.u[n + 3], \
               kTable.u[n + 4], kTable.u[n + 5], kTable.u[n + 6], kTable.u[n + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

int from_unicode(char32_t cp) {
  // Typed text: plain ASCII maps to itself, control characters included
  // (Enter, Backspace, ESC are keys, not glyphs).
  if (cp < 0x80) return static_cast<int>(cp);
  // The index in the upper half gives the byte: U+00E7 is found at 7, so the result is 0x87.
  for (int i = 0; i < 128; ++i)
    if (detail::kHigh[i] == cp) return 0x80 + i;
  return -1;
}

std::string glyph_utf8(uint8_t b) {
  std::string s;
  append_utf8(s, kTable.u[b]);
  return s;
}

std::string from_utf8(std::string_view in) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    // The lead byte's high bits give the length; a stray continuation byte matches none of them
    // and gets 0.
    std::size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3
                                                        : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > in.size()) {  // malformed: skip the byte
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto bk = static_cast<unsigned char>(in[i + k]);
      if ((bk & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (bk & 0x3F);
    }
    // After a bad continuation only the lead byte is skipped, so what follows is read afresh: C3
    // 41 loses C3 and keeps 'A'.
    i += ok ? len : 1;
    if (!ok) continue;
    const int b = from_unicode(cp);
    // A well-formed character that CP850 lacks, such as U+20AC, is dropped whole.
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

std::string to_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() * 2);
  for (unsigned char b : in) append_utf8(out, kTable.u[b]);
  return out;
}

std::string to_utf8_text(std::string_view in) {
  std::string out;
  Utf8Text().put(in, true, out);
  return out;
}

void Utf8Text::put(std::string_view in, bool last, std::string& out) {
  // Room for the longest glyph of every byte, and the padding of the last.
  const std::size_t at = out.size();
  out.resize(at + 3 * (in.size() + 1) + 1);
  char* const start = out.data();
  char* p = start + at;
  std::size_t i = 0;
  if (cr_) {
    cr_ = false;
    if (in.empty() && !last) {
      cr_ = true;
    } else if (in.empty() || in[0] != '\n') {
      std::memcpy(p, kEncoded.e[0x0D].b, 4);  // a CR alone is no line end
      p += kEncoded.e[0x0D].len;
    }
  }
  for (; i < in.size(); ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b == '\n') {
      *p++ = '\n';
      continue;
    }
    if (b == '\r') {
      if (i + 1 < in.size()) {
        if (in[i + 1] == '\n') continue;  // CR LF: the LF makes the line end
      } else if (!last) {
        cr_ = true;  // the next block says
        break;
      }
    }
    const Encoded& e = kEncoded.e[b];
    std::memcpy(p, e.b, 4);
    p += e.len;
  }
  out.resize(static_cast<std::size_t>(p - start));
}

}  // namespace cp850
