// Code page 850: the table the terminal draws with and the keyboard reads
// back through, checked against the C library's own converter, and the DOS
// glyphs that stand for the control bytes.
#include "platform/cp850.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace {

// The code point glibc's CP850 converter gives for byte b, or 0 on failure.
char32_t reference(unsigned char b) {
  iconv_t cd = iconv_open("UTF-32LE", "CP850");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(b)};
  unsigned char out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = sizeof out;
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || ol != 0) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp850Table, UpperHalfIsTheCodePage) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char32_t want = reference(static_cast<unsigned char>(b));
    ASSERT_NE(want, 0u) << "iconv knows no CP850";
    EXPECT_EQ(cp850::kUnicode[b], want) << "byte 0x" << std::hex << b;
  }
}

TEST(Cp850Table, ControlBytesAreTheirDosGlyphs) {
  // 0x01 to 0x1F in order, then 0x7F.
  const char32_t kDos[] = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  static_assert(sizeof kDos / sizeof kDos[0] == 32, "31 glyphs and the terminator");
  for (int b = 0x01; b <= 0x1F; ++b) EXPECT_EQ(cp850::kUnicode[b], kDos[b - 1]) << "byte 0x" << std::hex << b;
  EXPECT_EQ(cp850::kUnicode[0x7F], U'⌂');
  EXPECT_EQ(cp850::kUnicode[0x00], U' ');
  for (int b = 0x20; b <= 0x7E; ++b) EXPECT_EQ(cp850::kUnicode[b], static_cast<char32_t>(b));
}

// What reaches the terminal for a cell: never a control of any kind, and
// one column wide, so the rest of the row stays where it belongs.
TEST(Cp850Table, EveryGlyphIsPrintableAndOneColumnWide) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int b = 0; b <= 0xFF; ++b) {
    const char32_t u = cp850::kUnicode[b];
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u <= 0x9F)) << "byte 0x" << std::hex << b;
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(u)), 1) << "byte 0x" << std::hex << b;
    for (unsigned char c : cp850::glyph_utf8(static_cast<uint8_t>(b)))
      EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte 0x" << std::hex << b;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST(Cp850Table, TypedTextComesBackToTheSameBytes) {
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  EXPECT_EQ(cp850::from_utf8(cp850::to_utf8(high)), high);
  for (int b = 0x80; b <= 0xFF; ++b) EXPECT_EQ(cp850::from_unicode(cp850::kUnicode[b]), b);
}

TEST(Cp850Text, FromUtf8DropsWhatTheCodePageLacks) {
  const struct {
    const char* utf8;
    const char* cp850;
  } rows[] = {
      {"Não", "N\xC6o"},
      {"€5", "5"},                         // no euro sign in CP850
      {"a\xF0\x9F\x98\x80" "b", "ab"},     // emoji
      {"a\x80" "b", "ab"},                 // stray continuation byte
      {"a\xC3", "a"},                      // cut short at the end
      {"\xE2\x94\x80\xE2\x94\x82", "\xC4\xB3"},  // box drawing
  };
  for (const auto& r : rows) EXPECT_EQ(cp850::from_utf8(r.utf8), r.cp850) << r.utf8;
}

// The copy a viewer is given: glyphs for every byte but the line ends.
TEST(Cp850Text, TextForAViewerKeepsOnlyTheLineEnds) {
  const struct {
    std::string cp850;
    const char* utf8;
  } rows[] = {
      {"L\xD6QUIDA\r\n", "LÍQUIDA\n"},
      {"a\nb\r\nc", "a\nb\nc"},
      {"a\rb", "a♪b"},                       // a CR alone is no line end
      {"\r\r\n", "♪\n"},
      {"x\r", "x♪"},
      {"\x1B[2J\x07\t\x0C", "←[2J•○♀"},     // an escape sequence stays harmless text
      {std::string("\0\x1A\x7F", 3), " →⌂"},
      {"\xC4\xB3\xB1", "─│▒"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(cp850::to_utf8_text(r.cp850), r.utf8) << r.utf8;
    // Cut into two blocks anywhere (a CR LF split between them, a CR
    // ending the first), or given a byte at a time, the text converts as
    // its whole does.
    for (size_t cut = 0; cut <= r.cp850.size(); ++cut) {
      cp850::Utf8Text t;
      std::string out;
      t.put(std::string_view(r.cp850).substr(0, cut), false, out);
      t.put(std::string_view(r.cp850).substr(cut), true, out);
      EXPECT_EQ(out, r.utf8) << "cut at " << cut;
    }
    cp850::Utf8Text t;
    std::string out;
    for (char c : r.cp850) t.put(std::string_view(&c, 1), false, out);
    t.put({}, true, out);
    EXPECT_EQ(out, r.utf8) << "a byte at a time";
  }
}

TEST(Cp850Text, LiteralsHoldCodePageBytes) {
  EXPECT_STREQ("Impressão"_cp, "Impress\xC6o");
  EXPECT_STREQ("Acréscimo"_cp, "Acr\x82scimo");
  EXPECT_STREQ("São Paulo"_cp, "S\xC6o Paulo");
  EXPECT_STREQ("Pedágio"_cp, "Ped\xA0gio");
  EXPECT_STREQ("Comando Não Executado"_cp, "Comando N\xC6o Executado");
  EXPECT_STREQ("ÇÃÕÉÊÍÓÔÚ"_cp, "\x80\xC7\xE5\x90\xD2\xD6\xE0\xE2\xE9");
}

}  // namespace
