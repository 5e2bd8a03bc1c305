// Packed decimals: loading, arithmetic and every display format in use.
#include "info/bcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using info::bcd;

bcd from(const char* digits) {
  bcd b{};
  b = digits;
  return b;
}

bcd negated(const char* digits) {
  bcd b = from(digits);
  ~b;
  return b;
}

bcd shifted(const char* digits, int n) {
  bcd b = from(digits);
  b <<= n;
  return b;
}

std::string text(const bcd& b, const char* fmt) {
  char out[info::kBcdTextSize];
  std::memset(out, 'X', sizeof out);
  b.string(out, fmt);
  return out;
}

std::vector<int> bytes(const bcd& b) { return {b.number, b.number + info::bcdsize}; }

struct FormatRow {
  const char* name;
  bcd value;
  const char* fmt;
  const char* want;
};

// The formats the screens use, on the values that show their rules; the
// letters are looked for anywhere in the format, so their order does not
// matter ("zsv4" is "vsz4").
const FormatRow kFormats[] = {
    {"0 v2", from(""), "v2", "0000000000000000,00"},
    {"12.5 v2", from("125000"), "v2", "0000000000000012,50"},
    {"1.5 v2", from("15000"), "v2", "0000000000000001,50"},
    {"-12.5 v2", negated("125000"), "v2", "-000000000000012,50"},
    {"12345 v2", shifted("12345", 4), "v2", "0000000000012345,00"},
    {"0 vsz4", from(""), "vsz4", "0,0000"},
    {"12.5 vsz4", from("125000"), "vsz4", "12,5000"},
    {"1.5 vsz4", from("15000"), "vsz4", "1,5000"},
    {"-12.5 vsz4", negated("125000"), "vsz4", "-12,5000"},
    {"-1.5 vsz4", negated("15000"), "vsz4", "-1,5000"},
    {"12345 vsz4", shifted("12345", 4), "vsz4", "12345,0000"},
    {"letters in any order", from("15000"), "zsv4", "1,5000"},
    {"0 vpsz0", from(""), "vpsz0", "0"},
    {"12.5 vpsz0", from("125000"), "vpsz0", "12"},
    {"1.5 vpsz0", from("15000"), "vpsz0", "1"},
    {"-12.5 vpsz0", negated("125000"), "vpsz0", "-12"},
    {"12345 vpsz0", shifted("12345", 4), "vpsz0", "12.345"},
    {"1000 vpsz0", shifted("1000", 4), "vpsz0", "1.000"},
    {"999 vpsz0", shifted("999", 4), "vpsz0", "999"},
    {"1234567 vpsz0", shifted("1234567", 4), "vpsz0", "1.234.567"},
    {"-1234567 vpsz0", negated("12345670000"), "vpsz0", "-1.234.567"},
    {"0.0005 v2 drops it", from("5"), "v2", "0000000000000000,00"},
    {"rate 18,00", from("1800"), "%", "18,00%"},
    {"rate: the magnitude's last four digits", negated("99990750"), "%", "07,50%"},
    {"rate 07,50", from("12340750"), "%s", "07,50%"},
    {"one decimal", from("15000"), "vsz1", "1,5"},
    {"three decimals", from("15000"), "vsz3", "1,500"},
    {"no letters: the 20 digits", from("123"), "", "00000000000000000123"},
    // 16 significant integer digits, points and comma: the widest text,
    // 26 characters.
    {"widest", from("12345678901234560000"), "vpz", "1.234.567.890.123.456,0000"},
    // Four points leave the first cell unwritten: a blank, not the sign
    // a second time.
    {"negative, 15 integer digits", negated("1234567890123450000"), "vpsz", "-123.456.789.012.345,0000"},
    {"negative without blanking", negated("125000"), "vp2", " -000.000.000.000.012,50"},
    {"not packed decimal: a nibble above 9", [] {
       bcd b{};
       b.number[9] = 0x0C;
       return b;
     }(), "", "0000000000000000000<"},
};

TEST(BcdTest, FormatsInUse) {
  for (const FormatRow& r : kFormats) {
    SCOPED_TRACE(r.name);
    const bcd before = r.value;
    EXPECT_EQ(text(r.value, r.fmt), r.want);
    EXPECT_EQ(bytes(r.value), bytes(before)) << "string changed the number";
  }
}

struct LoadRow {
  const char* name;
  const char* digits;
  std::vector<int> want;
};

const LoadRow kLoads[] = {
    {"empty is zero", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"10000 is one", "10000", {0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0}},
    {"5 is 0.0005", "5", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05}},
    {"odd length: a lone low nibble", "123", {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x23}},
    {"25 digits: the first 20 count", "1234567890123456789099999",
     {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90}},
    // A non-digit is the digit 0 and never reaches the neighbouring nibble
    // (':' would be 10 and ' ' would be 0xF0 spread over two digits).
    {"non-digits load as 0", "1 :2-", {0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x20}},
};

TEST(BcdTest, LoadsDigitsRightAligned) {
  for (const LoadRow& r : kLoads) {
    SCOPED_TRACE(r.name);
    bcd b{};
    std::memset(b.number, 0x77, sizeof b.number);  // nothing of it may stay
    b = r.digits;
    EXPECT_EQ(bytes(b), r.want);
  }
}

TEST(BcdTest, ArithmeticIsTensComplementModuloTenToTheTwentieth) {
  bcd a = from("125000");
  a -= from("250000");  // 12.5 - 25 = -12.5
  EXPECT_EQ(bytes(a), bytes(negated("125000")));
  EXPECT_EQ(bytes(a), (std::vector<int>{0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x87, 0x50, 0x00}));
  EXPECT_TRUE(a.negative());
  ~a;
  EXPECT_EQ(bytes(a), bytes(from("125000")));

  bcd zero{};
  ~zero;
  EXPECT_EQ(bytes(zero), bytes(bcd{})) << "minus zero is zero";

  bcd self = from("42");
  const bcd& same = self;  // the same object, not a copy
  self -= same;
  EXPECT_EQ(bytes(self), bytes(bcd{}));

  // Borrow across every byte, the top one dropped.
  bcd one = from("1");
  bcd z{};
  z -= one;
  EXPECT_EQ(bytes(z), (std::vector<int>(10, 0x99)));

  // Shifts lose the top digit.
  bcd s = from("98765432109876543210");
  s <<= 1;
  EXPECT_EQ(bytes(s), (std::vector<int>{0x87, 0x65, 0x43, 0x21, 0x09, 0x87, 0x65, 0x43, 0x21, 0x00}));
  s <<= 25;
  EXPECT_EQ(bytes(s), bytes(bcd{}));
  bcd t = from("7");
  t <<= 0;
  t <<= -3;
  EXPECT_EQ(bytes(t), bytes(from("7")));
}

// The records are filled by copying reply bytes into arrays of bcd.
TEST(BcdTest, AnArrayIsFilledStraightFromReplyBytes) {
  const unsigned char reply[20] = {0, 0, 0, 0, 0, 0, 0, 0x12, 0x50, 0x00,
                                   0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x87, 0x50, 0x00};
  bcd values[2];
  std::memcpy(values, reply, sizeof reply);
  EXPECT_EQ(text(values[0], "v2"), "0000000000000012,50");
  EXPECT_EQ(text(values[1], "vsz2"), "-12,50");
}

}  // namespace
