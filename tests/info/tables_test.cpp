// The readings of one reply each: what each sends, what it shows where,
// and that a reply that does not come shows nothing of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "info/cmdinfo_tables.h"
#include "info/info_fixture.h"
#include "info/screen_check.h"
#include "platform/cp850.h"

namespace {

using namespace info_test;

Bytes money(unsigned hi, unsigned lo) {
  return {0, 0, 0, 0, bcd(hi / 100), bcd(hi % 100), bcd(lo)};
}

struct Shown {
  int col, row;  // on the screen
  std::string text;
};

struct ReadingCase {
  const char* name;
  int (*run)();
  Bytes payload;
  Bytes data;
  std::vector<Shown> shown;
  std::vector<std::string> absent;  // texts that must not be on the screen
  int keys_before_status;
};

Bytes rates(uint8_t count) {
  Bytes d = {count};
  for (unsigned k = 0; k < 16; ++k) {
    d.push_back(bcd(k + 1));
    d.push_back(bcd(k * 5));
  }
  return d;
}

// 30 values of 7 bytes (value k shows k as its last digits) and 9 more.
Bytes partials() {
  Bytes d;
  for (unsigned k = 0; k < 30; ++k) {
    Bytes m = money(1000 + k, k);
    d.insert(d.end(), m.begin(), m.end());
  }
  for (int i = 0; i < 9; ++i) d.push_back(0x99);
  return d;
}

Bytes partials_full() {
  Bytes d;
  for (unsigned k = 0; k < 61; ++k) {
    Bytes m = money(2000 + k, k);
    d.insert(d.end(), m.begin(), m.end());
  }
  for (uint8_t b : {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78}) d.push_back(b);
  return d;
}

std::string value(unsigned hi, unsigned lo) {
  char b[32];
  std::snprintf(b, sizeof b, "00000000%04u,%02u", hi, lo);
  return b;
}

std::vector<ReadingCase> cases() {
  std::vector<ReadingCase> c;
  c.push_back({"RecSeq", info::RecSeq, {0x1B, 0x1E}, {0x00, 0x12, 0x34},
               {{18, 9, "SEQUENCIAL: 001234"}}, {}, 1});
  // A byte that is not packed decimal shows in hexadecimal.
  c.push_back({"RecSubtot", info::RecSubtot, {0x1B, 0x1D}, {0x00, 0x00, 0x00, 0x01, 0x23, 0x4A, 0x56},
               {{18, 9, "SUBTOTAL: 00000001234A,56"}}, {}, 1});
  c.push_back({"RecSeqOnTheNewProtocolFrame", info::RecSeq, {0x1B, 0x1E}, {0x98, 0x76, 0x54},
               {{18, 9, "SEQUENCIAL: 987654"}}, {}, 1});
  c.push_back({"RatesNone", info::Rec_Aliq, {0x1B, 0x1A}, rates(0),
               {{16, 4, "Número de Alíquotas programadas: 00"_cp}, {16, 5, std::string(49, ' ')},
                {16, 6, std::string(49, ' ')}},
               {"ALIQ"}, 1});
  {
    ReadingCase r{"RatesSixteen", info::Rec_Aliq, {0x1B, 0x1A}, rates(16),
                  {{16, 4, "Número de Alíquotas programadas: 16"_cp}}, {}, 1};
    for (int k = 0; k < 16; ++k) {
      char b[32];
      std::snprintf(b, sizeof b, "ALIQ%02d = %02d,%02d%%", k + 1, k + 1, (k * 5) % 100);
      r.shown.push_back({16, 6 + k, b});
    }
    c.push_back(r);
  }
  // Seventeen counted: the reply has sixteen, and nothing lands below them.
  c.push_back({"RatesSeventeen", info::Rec_Aliq, {0x1B, 0x1A}, rates(17),
               {{16, 4, "Número de Alíquotas programadas: 17"_cp}, {16, 21, "ALIQ16 = 16,75%"},
                {16, 22, std::string(49, ' ')}, {16, 23, std::string(49, ' ')}},
               {"ALIQ17"}, 1});
  {
    ReadingCase r{"RecTp", info::RecTp, {0x1B, 0x1B}, partials(), {}, {"99999"}, 1};
    r.shown.push_back({2, 2, "  TOTALIZADORES  PARCIAIS"});
    for (unsigned k = 0; k < 16; ++k) {
      char b[24];
      std::snprintf(b, sizeof b, "TP%02u =          ", k + 1);
      r.shown.push_back({2, 5 + int(k), b + value(1000 + k, k)});
    }
    r.shown.push_back({42, 5, "ISENÇÃO:        "_cp + value(1016, 16)});
    r.shown.push_back({42, 6, "NÃO INCIDÊNCIA: "_cp + value(1017, 17)});
    r.shown.push_back({42, 7, "SUBSTITUIÇÃO:   "_cp + value(1018, 18)});
    for (unsigned k = 0; k < 9; ++k)
      r.shown.push_back({42, 9 + int(k), "#" + std::to_string(k + 1) + " =            " + value(1019 + k, 19 + k)});
    r.shown.push_back({42, 19, "SANGRIA:        " + value(1028, 28)});
    r.shown.push_back({42, 20, "SUPRIMENTO:     " + value(1029, 29)});
    c.push_back(r);
  }
  {
    // The second page is what stays; the first is checked in its own test.
    ReadingCase r{"RecTp2", info::RecTp2, {0x1B, 'W'}, partials_full(), {}, {"PROXIMA"}, 2};
    r.shown.push_back({2, 2, "  TOTALIZADORES  NAO FISCAIS"});
    for (unsigned k = 0; k < 28; ++k) {
      char b[24];
      std::snprintf(b, sizeof b, "TPNF%02u =          ", k + 1);
      r.shown.push_back({k < 20 ? 2 : 42, k < 20 ? 4 + int(k) : 4 + int(k) - 20,
                         b + value(2028 + k, 28 + k)});
    }
    const char* rot[] = {"SANGRIA:          ", "SUPRIMENTO:       ", "DESCONTOS NF:     ",
                         "ACRESCIMOS NF:    ", "CANCELAMENTOS NF: "};
    for (unsigned k = 0; k < 5; ++k)
      r.shown.push_back({42, 13 + int(k), rot[k] + value(2056 + k, 56 + k)});
    r.shown.push_back({40, 18, "GRANDE TOTAL:   1234567890123456,78"});
    c.push_back(r);
  }
  return c;
}

class Reading : public InfoPrinterTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(Reading, SendsItsReadAndShowsTheReplyWhereItBelongs) {
  const ReadingCase& c = GetParam();
  replies.push_back(answer(c.data));
  // One key per page but the last: the reading stops waiting for that one,
  // with the last page on the screen and before the status display.
  for (int i = 0; i < c.keys_before_status - 1; ++i) env.keys.push(keys::kEnter);
  EXPECT_THROW(c.run(), platform::KeysExhausted);
  ASSERT_EQ(payloads(), std::vector<Bytes>{c.payload});
  for (const Shown& s : c.shown) EXPECT_EQ(at(s.col, s.row, s.text.size()), s.text) << s.col << "," << s.row;
  for (const std::string& a : c.absent) EXPECT_FALSE(env.shows(a)) << a;
}

INSTANTIATE_TEST_SUITE_P(Replies, Reading, ::testing::ValuesIn(cases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InfoPrinterTest, RecTp2ShowsTheFiscalPageFirstAndWaitsForAKeyOnEach) {
  replies.push_back(answer(partials_full()));
  EXPECT_THROW(info::RecTp2(), platform::KeysExhausted);
  EXPECT_EQ(at(2, 5, 31), "TP01 =          " + value(2000, 0));
  EXPECT_EQ(at(2, 20, 31), "TP16 =          " + value(2015, 15));
  const char* rot[] = {"ISENÇÃO ICMS:       "_cp, "NÃO INCIDÊNCIA ICMS:"_cp, "SUBSTITUIÇÃO ICMS:  "_cp,
                       "ISENÇÃO ISS:        "_cp, "NÃO INCIDÊNCIA ISS: "_cp, "SUBSTITUIÇÃO ISS:   "_cp,
                       "DESCONTOS ICMS:     ",    "ACRESCIMOS ICMS:    ",    "CANCELAMENTOS ICMS  ",
                       "DESCONTOS ISS:     ",     "ACRESCIMOS ISS:    ",     "CANCELAMENTOS ISS  "};
  for (unsigned k = 0; k < 12; ++k) {
    const std::string s = rot[k] + value(2016 + k, 16 + k);
    EXPECT_EQ(at(42, 5 + int(k), s.size()), s) << k;
  }
  EXPECT_EQ(at(42, 21, 28), "TECLE ALGO PARA PROXIMA TELA");
}

// Two keys after the pages, then the status display's own.
TEST_F(InfoPrinterTest, RecTp2EndsOnTheStatusDisplaysKey) {
  replies.push_back(answer(partials_full()));
  press({keys::kEnter, keys::kEnter, keys::typed("s")[0]});
  EXPECT_EQ(info::RecTp2(), 's');
  EXPECT_TRUE(env.shows("  ACK 00 00"));
  EXPECT_EQ(env.keys.pending(), 0u);
}

// A refusal shows no reply: the status display says NAK at once.
struct FailedCase {
  const char* name;
  int (*run)();
  std::string not_shown;
};

class RefusedReading : public InfoPrinterTest, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(RefusedReading, ShowsOnlyTheRefusal) {
  replies.push_back({NAK});
  press({keys::kEnter});
  EXPECT_EQ(GetParam().run(), '\r');
  EXPECT_TRUE(env.shows("NAK"));
  EXPECT_FALSE(env.shows(GetParam().not_shown));
  EXPECT_EQ(env.keys.pending(), 0u);
}

// The operator gives up on a reply that stopped: its bytes are not shown.
TEST_P(RefusedReading, AGivenUpReplyIsNotShown) {
  replies.push_back({ACK, 0x12});
  // The wait window's retry prompt, answered N, then the status display.
  env.keys.push(keys::typed("N")[0], 3'600'000);
  env.keys.push(keys::kEnter, 3'600'000);
  GetParam().run();
  EXPECT_TRUE(env.shows("Comando Abortado"));
  EXPECT_FALSE(env.shows(GetParam().not_shown));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedReading,
    ::testing::Values(FailedCase{"RecSeq", info::RecSeq, "SEQUENCIAL"},
                      FailedCase{"RecSubtot", info::RecSubtot, "SUBTOTAL:"},
                      FailedCase{"Rec_Aliq", info::Rec_Aliq, "programadas"},
                      FailedCase{"RecTp", info::RecTp, "PARCIAIS"},
                      FailedCase{"RecTp2", info::RecTp2, "TOTALIZADORES"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
