// The payment-form, voucher and department tables read one register each:
// what lands in fp, rcb and dep, what each page shows where, the page keys,
// and a reply that does not end well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "info/cmdinfo_records.h"
#include "info/cmdinfo_tables.h"
#include "info/info_fixture.h"
#include "info/screen_check.h"

namespace {

using namespace info_test;

// Turns a record into the reply data that would produce it. An array passed by reference keeps its
// type, so sizeof covers all its elements and not just a pointer.
template <typename T>
Bytes bytes_of(const T& t) {
  const auto* p = reinterpret_cast<const uint8_t*>(&t);
  return Bytes(p, p + sizeof t);
}

// A packed decimal holding `units` and `frac` ten-thousandths.
info::bcd packed(unsigned long long units, unsigned frac = 0) {
  info::bcd b{};
  char s[32];
  // The digits are read with four implied decimals, so frac must stay below 10000 and needs its
  // leading zeros: 1 and 100 give "10100", which is 1,01; without the padding "1100" would mean
  // 0,11.
  std::snprintf(s, sizeof s, "%llu%04u", units, frac);
  b = s;
  return b;
}

// Screen position of a place inside the tables' framed window (its inner
// area starts at column 11, row 2).
std::string at_win(int col, int row, size_t len) { return ui::row_text(row + 1).substr(size_t(col + 9), len); }

class Tables : public InfoPrinterTest {
 protected:
  void SetUp() override {
    InfoPrinterTest::SetUp();
    // fp, rcb and dep are globals that outlive a test, so each test starts from a reset.
    info::reset_info();
  }
};

// A table whose every line can be told apart: form n is worth (n - 1) * 10 + 1 and a quarter, so
// form 20 shows 191,25. Forms 2 and 5 are the odd ones.
info::formapgto forms() {
  info::formapgto f{};
  for (int n = 0; n < 52; ++n) {
    char d[17];
    std::snprintf(d, sizeof d, "FORMA %02d ABCDEFG", n + 1);
    // The name is exactly 16 characters and fills the field, so the terminator in d[16] is not
    // copied.
    std::memcpy(f.descr[n], d, 16);
    f.valor[n] = packed(unsigned(n) * 10 + 1, 2500);
  }
  f.descr[4][3] = 0x0A;  // a control byte in a name shows as a dot
  // Form 2 gave change: negative.
  f.valor[1] = packed(3, 2500);
  // Called for its effect on the object: it flips the sign in place, and the result is not needed.
  ~f.valor[1];
  return f;
}

TEST_F(Tables, FormsPagesShowEachFormBesideItsNumber) {
  const info::formapgto f = forms();
  replies.push_back(answer(bytes_of(f)));
  // PAGE UP on the first page stays there; ESC then ends the call and comes back as 27.
  for (int k : {keys::kPgUp, keys::kEsc}) env.keys.push(k);
  EXPECT_EQ(info::RecebeFormas(), 27);
  ASSERT_EQ(payloads(), std::vector<Bytes>{Bytes({0x1B, '#', 32})});
  EXPECT_EQ(std::memcmp(&info::fp, &f, sizeof f), 0);
  EXPECT_EQ(at_win(1, 1, 32), "Utilize PAGE UP, PAGE DOWN e ESC");
  // The blank line under the hint puts form n of this page on row n + 2: form 5 on row 7, form 20
  // on row 22.
  EXPECT_EQ(at_win(1, 2, 49), std::string(49, ' '));
  EXPECT_EQ(at_win(1, 3, 46), "01         FORMA 01 ABCDEFG0000000000000001,25");
  // The minus takes the place of a leading zero, so the amount stays 19 columns wide.
  EXPECT_EQ(at_win(1, 4, 46), "02         FORMA 02 ABCDEFG-000000000000003,25");
  EXPECT_EQ(at_win(12, 7, 16), "FOR.A 05 ABCDEFG");
  EXPECT_EQ(at_win(1, 22, 46), "20         FORMA 20 ABCDEFG0000000000000191,25");
  // Window column 1 is screen column 11 and window row 3 is screen row 4. The name, at window
  // column 12, has the value colour; the line number has the template's.
  EXPECT_EQ(ui::cell_at(11 + 11, 4).attr, kValue);
  EXPECT_EQ(ui::cell_at(11, 4).attr, kTemplate);
}

// The keys pressed before the closing ESC, and the forms that the page left on screen must list.
struct FormsPage {
  const char* name;
  std::vector<int> keys;
  int first, last;
};

class FormsPaging : public Tables, public ::testing::WithParamInterface<FormsPage> {};

TEST_P(FormsPaging, ShowsTheFormsOfThePage) {
  replies.push_back(answer(bytes_of(forms())));
  for (int k : GetParam().keys) env.keys.push(k);
  env.keys.push(keys::kEsc);
  EXPECT_EQ(info::RecebeFormas(), 27);
  const int first = GetParam().first, last = GetParam().last;
  for (int n = first; n <= last; ++n) {
    char want[64];
    std::snprintf(want, sizeof want, "%02d         FORMA %02d ABCDEFG0000000000000%03d,25", n, n, (n - 1) * 10 + 1);
    // The negative amount of form 2 and the dot in the name of form 5 do not fit the pattern.
    if (n == 2 || n == 5) continue;
    EXPECT_EQ(at_win(1, 3 + n - first, 46), want) << n;
  }
  // Only the last page is short: its 12 forms end on row 14, and row 15 must hold nothing left
  // from the page before.
  if (last - first + 1 < 20) {
    EXPECT_EQ(at_win(1, 3 + last - first + 1, 49), std::string(49, ' '));
  }
  // Compares two truths: the hint is there on the first page and absent from the others.
  EXPECT_EQ(at_win(1, 1, 49).find("Utilize") != std::string::npos, first == 1);
}

// Paging stops at both ends: a third and fourth PAGE DOWN stay on forms 41 to 52, a second PAGE UP
// stays on 1 to 20.
INSTANTIATE_TEST_SUITE_P(
    Keys, FormsPaging,
    ::testing::Values(FormsPage{"First", {}, 1, 20},
                      FormsPage{"Second", {keys::kPgDn}, 21, 40},
                      FormsPage{"Third", {keys::kPgDn, keys::kPgDn}, 41, 52},
                      FormsPage{"PastTheThird", {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn}, 41, 52},
                      FormsPage{"BackToTheFirst", {keys::kPgDn, keys::kPgUp, keys::kPgUp}, 1, 20},
                      FormsPage{"OtherKeyRedraws", {keys::kPgDn, keys::kEnter}, 21, 40}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Tables, VouchersShowTheirCounterInDecimal) {
  info::receb r[50]{};
  for (int n = 0; n < 50; ++n) {
    // The first counter is the largest that two bytes hold. The others are multiples of three,
    // stored low byte first: voucher 41 has 40 * 3 = 120.
    const unsigned cnf = n == 0 ? 65535u : unsigned(n) * 3;
    r[n].CNF[0] = uint8_t(cnf & 0xFF);
    r[n].CNF[1] = uint8_t(cnf >> 8);
    char d[20];
    std::snprintf(d, sizeof d, "COMPROVANTE %02d XYZ", n + 1);
    // Eighteen characters and the terminator make up the 19 bytes of the field.
    std::memcpy(r[n].descricao, d, 19);
    r[n].valor = packed(unsigned(n), 100 * unsigned(n));
  }
  replies.push_back(answer(bytes_of(r)));
  for (int k : {keys::kPgDn, keys::kPgDn, keys::kEsc}) env.keys.push(k);
  EXPECT_EQ(info::RecebeCNF(), 27);
  ASSERT_EQ(payloads(), std::vector<Bytes>{Bytes({0x1B, '#', 33})});
  EXPECT_EQ(std::memcmp(info::rcb, r, sizeof r), 0);
  EXPECT_EQ(at_win(1, 1, 45), "TOT  CONT -----DESCRICAO----- VALOR ACUMULADO");
  // The third page: vouchers 41 to 50, no hint.
  EXPECT_EQ(at_win(1, 2, 49), "41   0120      COMPROVANTE 41 0000000000000040,40");
  EXPECT_EQ(at_win(1, 11, 49), "50   0147      COMPROVANTE 50 0000000000000049,49");
  EXPECT_EQ(at_win(1, 12, 49), std::string(49, ' '));
  EXPECT_FALSE(env.shows("Utilize"));
}

TEST_F(Tables, VouchersFirstPageEndsWithTheHintBelowTheList) {
  info::receb r[50]{};
  r[0].CNF[0] = 0xFF;
  r[0].CNF[1] = 0xFF;
  replies.push_back(answer(bytes_of(r)));
  env.keys.push(keys::kEsc);
  info::RecebeCNF();
  // Counters are padded to four digits, but a five-digit one shows whole.
  EXPECT_EQ(at_win(1, 2, 10), "01   65535");
  // The heading takes row 1, so voucher 20 falls on row 21 and the hint goes below it.
  EXPECT_EQ(at_win(1, 21, 2), "20");
  EXPECT_EQ(at_win(1, 22, 32), "Utilize PAGE UP, PAGE DOWN e ESC");
}

TEST_F(Tables, DepartmentsShowQuantitiesWithFourDecimals) {
  info::departamento d[20]{};
  for (int k = 0; k < 20; ++k) {
    char s[11];
    std::snprintf(s, sizeof s, "DEPTO %02d..", k + 1);
    std::memcpy(d[k].descricao, s, 10);
    d[k].valor = packed(unsigned(k) * 100, 5000);
    d[k].quantidade = packed(unsigned(k), 0);
  }
  d[0].quantidade = packed(1, 5000);
  d[2].quantidade = packed(2, 2500);
  ~d[2].quantidade;
  // The twelve integer digits alone fill the twelve columns checked below, so the decimals are not
  // seen there.
  d[3].quantidade = packed(123456789012ULL, 1);  // wider than the line
  replies.push_back(answer(bytes_of(d)));
  env.keys.push(keys::typed("x")[0]);
  // This table has a single page: a key that is not ESC also ends it and is returned to the
  // caller.
  EXPECT_EQ(info::RecebeDeptos(), 'x');
  ASSERT_EQ(payloads(), std::vector<Bytes>{Bytes({0x1B, '#', 34})});
  EXPECT_EQ(std::memcmp(info::dep, d, sizeof d), 0);
  EXPECT_EQ(at_win(1, 1, 55), "DEP  DESCRICAO-----    VALOR ACUMULADO-------QUANTIDADE");
  EXPECT_EQ(at_win(1, 2, 51), "01   DEPTO 01..        0000000000000000,50   1,5000");
  EXPECT_EQ(at_win(1, 3, 51), "02   DEPTO 02..        0000000000000100,50   1,0000");
  // Quantities are aligned left without leading zeros, unlike the amounts; the blanks after them
  // are part of the check.
  EXPECT_EQ(at_win(46, 4, 12), "-2,2500     ");
  EXPECT_EQ(at_win(46, 5, 12), "123456789012");
  EXPECT_EQ(at_win(1, 6, 2), "05");
  EXPECT_EQ(at_win(46, 6, 12), "4,0000      ");
  EXPECT_EQ(at_win(1, 21, 2), "20");
}

TEST_F(Tables, DepartmentsShowAZeroQuantity) {
  // Twenty departments of 30 bytes each: a 10-byte name and two 10-byte packed numbers. Zero must
  // print as a number, not as a blank.
  replies.push_back(answer(Bytes(600, 0)));
  env.keys.push(keys::kEsc);
  info::RecebeDeptos();
  EXPECT_EQ(at_win(46, 2, 12), "0,0000      ");
}

// A reply that does not end well shows why and nothing of the table, and
// the table keeps its last reading.
struct Failure {
  const char* name;
  Bytes reply;      // what the printer sends
  bool give_up;     // the operator answers N at the time-out prompt
  uint8_t protocol; // protocolFull
  const char* why;
};

class TableFailure : public Tables, public ::testing::WithParamInterface<Failure> {};

TEST_P(TableFailure, ShowsWhyAndKeepsTheTable) {
  const Failure& f = GetParam();
  comm::protocolFull = f.protocol;
  // A mark from an earlier reading. The first data byte is habilitada and the second is this one,
  // so even the two bytes of the halfway reply would overwrite it if they were stored directly.
  info::fp.descr[0][0] = 'K';
  replies.push_back(f.reply);
  // Late enough on the test's clock for the time-out prompt to be up before N is pressed; ENTER
  // then closes the message.
  const uint64_t later = 3'600'000;
  if (f.give_up) env.keys.push(keys::typed("N")[0], later);
  env.keys.push(keys::kEnter, later);
  for (auto run : {info::RecebeFormas}) EXPECT_EQ(run(), 27);
  EXPECT_TRUE(env.shows("Leitura interrompida no passo:"));
  EXPECT_TRUE(env.shows(f.why)) << env.screen();
  EXPECT_FALSE(env.shows("Utilize"));
  EXPECT_EQ(info::fp.descr[0][0], 'K');
}

// An ACK, n data bytes and the tail. With 1925 and {0, 0, 1, 0} the whole forms table arrives,
// followed by two status bytes and return code 1, so only the code tells that it failed.
Bytes long_reply(size_t n, Bytes tail) {
  Bytes r(1 + n, 'F');
  r[0] = ACK;
  for (uint8_t b : tail) r.push_back(b);
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TableFailure,
    ::testing::Values(Failure{"Nak", {NAK}, false, 0, "NAK"},
                      Failure{"StopsHalfway", {ACK, 'F', 'O'}, true, 0, "abortado"},
                      Failure{"Silence", {}, true, 0, "abortado"},
                      // Under the new protocol the code says it was refused.
                      Failure{"ReturnCode", long_reply(1925, {0, 0, 1, 0}), false, 1, "RETORNO_"}),
    [](const auto& row) { return std::string(row.param.name); });

// The same rule for the other two tables.
TEST_F(Tables, VouchersAndDepartmentsRefusedShowNothing) {
  // Each call takes one NAK and one ENTER, the key that closes its message.
  replies.push_back({NAK});
  replies.push_back({NAK});
  env.keys.push(keys::kEnter);
  env.keys.push(keys::kEnter);
  EXPECT_EQ(info::RecebeCNF(), 27);
  EXPECT_FALSE(env.shows("TOT  CONT"));
  EXPECT_EQ(info::RecebeDeptos(), 27);
  EXPECT_FALSE(env.shows("DEP  DESCRICAO"));
  EXPECT_TRUE(env.shows("NAK"));
}

}  // namespace
