// The twelve pages of the older printers' image, from an image in which
// every field shown holds a value of its own: each value at its place, and
// each page whole against the screen a reviewed run drew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "info/cmdinfo_records.h"
#include "info/cmdinfo_screens.h"
#include "info/screen_check.h"
#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace {

using namespace info_test;
using Bytes = std::vector<uint8_t>;

// Pads to two digits with a zero, so two(7) is "07". The expected texts, the numbered names and
// the golden file names are all built with it.
std::string two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Where a stored field is and what it shows on which page.
struct Field {
  const char* name;
  // Points straight into the global image (info::info, info::fp, info::rcb or info::dep), so
  // writing through it changes what show_info draws.
  uint8_t* at;
  // SetUp copies exactly this many bytes with no check against the field's size, so the list must
  // fit. An empty list writes nothing: either another entry fills the same field, or the field
  // keeps its reset value.
  Bytes bytes;
  // Also the number of page-down presses that show() needs to get there.
  int page;
  Cell shown;
};

// A packed decimal of 20 digits with four decimals holding `hundredths`
// hundredths; a negative one as the ten's complement over the 20 digits.
Bytes packed(long long hundredths) {
  // Times 100 turns hundredths into the four decimals stored: 150 becomes 15000, which ends the
  // ten bytes as 01 50 00.
  unsigned long long m = static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths) * 100;
  std::string d(20, '0');
  for (int i = 19; i >= 0 && m; --i, m /= 10) d[static_cast<size_t>(i)] = char('0' + m % 10);
  if (hundredths < 0) {
    // Nines' complement first, then the loop below adds one. For -1 the digits end in 0100, then
    // 9899, then 9900, so the bytes are nine times 99 and a 00.
    for (char& c : d) c = char('0' + 9 - (c - '0'));
    for (int i = 19; i >= 0; --i) {
      // The first digit below 9 takes the carry and ends the loop; each 9 passed on the way turns
      // to 0. A negative input has a nonzero digit, so its complement is not all nines and the
      // carry finds a place.
      if (d[static_cast<size_t>(i)] < '9') {
        ++d[static_cast<size_t>(i)];
        break;
      }
      d[static_cast<size_t>(i)] = '0';
    }
  }
  Bytes b;
  for (size_t i = 0; i < 20; i += 2) b.push_back(static_cast<uint8_t>((d[i] - '0') << 4 | (d[i + 1] - '0')));
  return b;
}

// The literals are split after \x1B because a hex escape swallows every hex digit that follows,
// and E and F are hex digits. The expected rows hold neither the ESC nor the letter after it.
const std::string kCliche = std::string("\x1B" "ELOJA DO TESTE\x1B" "F\n") + "RUA UM, 2\nCENTRO\nQUARTA\n\xFF";

// Used twice: SetUp writes the bytes into the image, and EveryValueAtItsPlace looks for the shown
// texts. Both come from the same entry, so a changed value needs its bytes and its text changed
// together.
std::vector<Field> fields() {
  info::Info& i = info::info;
  std::vector<Field> f = {
      {"serie", i.serie, text_bytes("SO0210000065432"), 1, {29, 1, "SO0210000065432"}},
      {"versao", i.versao, {0x02, 0x04}, 1, {29, 2, "02,04"}},
      {"tipo", i.tipo, {0x00, 0x01, 0x00}, 1, {29, 3, "BILHETE DE PASSAGEM +GAVETA +GUILHOTINA"}},
      {"flag_eprom", i.flag_eprom, {0x01}, 1, {29, 4, "conectada"}},
      {"flag_it", i.flag_it, {0x55}, 1, {29, 5, "Em operacao normal"}},
      {"cont_red", i.cont_red, {0x12, 0x34}, 1, {29, 7, "1234"}},
      {"cont_it", i.cont_it, {0x00, 0x07}, 1, {29, 8, "0007"}},
      {"cont_troca", i.cont_troca, {0x00, 0x03}, 1, {29, 9, "0003"}},
      {"data", i.data, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 1, {29, 11, "01/02/03 04:05:06 "}},
      {"CGC", i.CGC, text_bytes("12.345.678/0001-95"), 1, {29, 12, "12.345.678/0001-95"}},
      {"IE", i.IE, text_bytes("123.456.789.110"), 1, {29, 13, "123.456.789.110"}},
      {"loja", i.loja, {0x00, 0x42}, 1, {29, 14, "0042"}},
      {"caixa", i.caixa, {0x12, 0x34}, 1, {29, 15, "1234"}},
      {"cliche", i.cliche, text_bytes(kCliche), 1, {10, 17, "LOJA DO TESTE", kValue, true}},
      {"cliche", i.cliche, {}, 1, {10, 18, "RUA UM, 2", kValue, true}},
      {"cliche", i.cliche, {}, 1, {10, 19, "CENTRO", kValue, true}},

      {"alipro", &i.alipro, {17}, 2, {23, 3, "17"}},
      {"flagiss", i.flagiss, {0x40, 0x00}, 2, {12, 7, "ISS"}},
      {"isencao", i.isencao, {0, 0, 0, 0, 0, 0x10, 0x01}, 2, {57, 6, "000000000010,01"}},
      {"naoincidencia", i.naoincidencia, {0, 0, 0, 0, 0, 0x20, 0x02}, 2, {57, 7, "000000000020,02"}},
      {"substituicao", i.substituicao, {0, 0, 0, 0, 0, 0x30, 0x03}, 2, {57, 8, "000000000030,03"}},
      {"acrescimos", i.acrescimos, {0, 0, 0, 0, 0, 0x40, 0x04}, 2, {57, 10, "000000000040,04"}},
      {"desc", i.desc, {0, 0, 0, 0, 0, 0x50, 0x05}, 2, {57, 11, "000000000050,05"}},
      {"canc", i.canc, {0, 0, 0, 0, 0, 0x60, 0x06}, 2, {57, 12, "000000000060,06"}},
      {"GT", i.GT, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}, 2, {57, 14, "1122334455667788,99"}},

      {"sangria", i.sangria, {0, 0, 0, 0, 0x01, 0x00, 0x00}, 3, {13, 14, "000000000100,00"}},
      {"suprimento", i.suprimento, {0, 0, 0, 0, 0x02, 0x00, 0x50}, 3, {13, 15, "000000000200,50"}},

      {"coo", i.coo, {0x00, 0x12, 0x34}, 4, {33, 1, "001234"}},
      {"cns", i.cns, {0x00, 0x05, 0x67}, 4, {33, 2, "000567"}},
      {"cupcan", i.cupcan, {0x00, 0x08}, 4, {33, 3, "0008"}},
      {"cont_item", i.cont_item, {0x00, 0x09}, 4, {33, 4, "0009"}},
      {"moeda", i.moeda, text_bytes("R$"), 4, {33, 5, "R$$"}},
      {"minlig", i.minlig, {0x53, 0x21}, 4, {33, 6, "5321"}},
      {"minimp", i.minimp, {0x03, 0x12}, 4, {33, 7, "0312"}},
      {"valorpago", i.valorpago, {0, 0, 0, 0, 0x00, 0x20, 0x00}, 4, {33, 8, "000000000020,00"}},
      {"dataultred", i.dataultred, {0x23, 0x12, 0x26, 0x23, 0x59, 0x00}, 4, {33, 9, "23/12/26 23:59:00 "}},
      {"datamov", i.datamov, {0x24, 0x12, 0x26}, 4, {33, 10, "24/12/26 "}},
      {"flagtrunc", i.flagtrunc, {0x00}, 4, {33, 11, "Trunca"}},
      {"contbil", i.contbil, {0x00, 0x00, 0x77}, 4, {33, 12, "000077"}},
  };
  for (int k = 0; k < 16; ++k) {
    const auto u = static_cast<unsigned>(k);
    f.push_back({"aliquotas", i.aliquotas[k], {bcd(u + 1), 0x50}, 2, {6, 6 + k, two(k + 1) + ",50"}});
    // Adding 10 keeps the totals' digits apart from the rates'. For k = 0 the bytes end in 10 00
    // 01, shown as 1000,01 behind eight zeros.
    f.push_back({"tributados", i.tributados[k], {0, 0, 0, 0, bcd(u + 10), 0x00, 0x01}, 2,
                 {18, 6 + k, "00000000" + two(k + 10) + "00,01"}});
    // Rate 2 is left out because flagiss holds 0x40, which makes row 7 read ISS; that entry stands
    // above and also writes the bytes.
    if (k != 1) f.push_back({"flagiss", i.flagiss, {}, 2, {12, 6 + k, "ICMS"}});
  }
  for (int k = 0; k < 9; ++k) {
    const auto u = static_cast<unsigned>(k);
    const std::string d = "TOTALIZADOR NAO " + two(k + 1) + "X";
    f.push_back({"cnsi", i.cnsi[k], {0x00, bcd(u + 1)}, 3, {6, 3 + k, "00" + two(k + 1)}});
    f.push_back({"descrnsi", i.descrnsi[k], text_bytes(d), 3, {11, 3 + k, d}});
    f.push_back({"tpnsai", i.tpnsai[k], {0, 0, 0, 0, 0, bcd(u + 1), 0x99}, 3, {31, 3 + k, "0000000000" + two(k + 1) + ",99"}});
  }
  // Twenty forms to a page from row 3: n = 45 is on page 5 + 2 = 7, at row 3 + 5 = 8.
  for (int n = 0; n < 52; ++n) {
    const int page = 5 + n / 20;
    const int row = 3 + n % 20;
    const std::string d = "FORMA PAGTO " + two(n + 1) + "ZZ";
    f.push_back({"fp.descr", info::fp.descr[n], text_bytes(d), page, {12, row, d}});
    // Odd forms carry change given: negative.
    const long long v = n % 2 ? -(n * 100 + 25) : n * 100 + 50;
    char t[32];
    // The sign takes one of the sixteen places before the comma, so both forms are equally wide.
    // Negating before the division keeps the decimals positive: -125 gives 1 and 25.
    if (v < 0) std::snprintf(t, sizeof t, "-%015lld,%02lld", -v / 100, -v % 100);
    else std::snprintf(t, sizeof t, "%016lld,%02lld", v / 100, v % 100);
    f.push_back({"fp.valor", info::fp.valor[n].number, packed(v), page, {28, row, t}});
  }
  for (int n = 0; n < 50; ++n) {
    const int page = 8 + n / 20;
    const int row = 2 + n % 20;
    // The first entry takes the largest 16-bit number. The others are multiples of 7 up to 343,
    // which passes 255, so the high byte is tested with small values too.
    const unsigned cnf = n == 0 ? 65535u : unsigned(n * 7);
    const std::string d = "COMPROVANTE NF " + two(n + 1) + "QQ";
    char c[8];
    // Four is a minimum width: 7 prints as 0007, but 65535 keeps its five digits.
    std::snprintf(c, sizeof c, "%04u", cnf);
    // Binary with the low byte first, unlike the packed decimal counters above: 343 is stored as
    // 57 01.
    f.push_back({"rcb.CNF", info::rcb[n].CNF, {uint8_t(cnf & 0xFF), uint8_t(cnf >> 8)}, page, {6, row, c}});
    // The value at column 31 covers the description's last four.
    f.push_back({"rcb.descricao", info::rcb[n].descricao, text_bytes(d), page, {16, row, d.substr(0, 15)}});
    // -1 is minus one hundredth. Its whole part is zero, so the minus sign must come from the
    // format and not from the division.
    const long long v = n == 3 ? -1 : n * 1000 + n;
    char t[32];
    if (v < 0) std::snprintf(t, sizeof t, "-%015lld,%02lld", -v / 100, -v % 100);
    else std::snprintf(t, sizeof t, "%016lld,%02lld", v / 100, v % 100);
    f.push_back({"rcb.valor", info::rcb[n].valor.number, packed(v), page, {31, row, t}});
  }
  for (int k = 0; k < 20; ++k) {
    const std::string d = "DEPTO " + two(k + 1) + "AB";
    f.push_back({"dep.descricao", info::dep[k].descricao, text_bytes(d), 11, {6, 2 + k, d}});
    char t[32];
    std::snprintf(t, sizeof t, "%016d,%02d", k * 3, k);
    // k * 300 + k hundredths is 3k units and k hundredths: k = 7 gives 2107, shown as 21,07.
    f.push_back({"dep.valor", info::dep[k].valor.number, packed(k * 300 + k), 11, {24, 2 + k, t}});
  }
  // Quantities: 1.5, zero, negative.
  f.push_back({"dep.quantidade", info::dep[0].quantidade.number, packed(150), 11, {46, 2, "1,5000"}});
  // No bytes here: the quantity stays as reset_info left it and must show as zero with its four
  // decimals.
  f.push_back({"dep.quantidade", info::dep[1].quantidade.number, {}, 11, {46, 3, "0,0000"}});
  f.push_back({"dep.quantidade", info::dep[2].quantidade.number, packed(-1234567), 11, {46, 4, "-12345,6700"}});
  for (int k = 3; k < 20; ++k)
    f.push_back({"dep.quantidade", info::dep[k].quantidade.number, packed(k * 100), 11,
                 {46, 2 + k, std::to_string(k) + ",0000"}});
  return f;
}

class InfoPages : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    // The image is global and outlives a test, so it is reset before the fields are written;
    // otherwise bytes from an earlier test could remain behind shorter values.
    info::reset_info();
    for (const Field& f : fields())
      if (!f.bytes.empty()) std::memcpy(f.at, f.bytes.data(), f.bytes.size());
  }
  void show(int page) {
    // All keys are queued before show_info runs. It starts on the status page, each page-down
    // moves one page on, and ESC leaves the wanted page on the screen for the checks that follow.
    for (int i = 0; i < page; ++i) env.keys.push(keys::kPgDn);
    env.keys.push(keys::kEsc);
    EXPECT_EQ(info::show_info(), 27);
  }
};

// Every stored field shows its own value at its place, in the values'
// colour.
TEST_F(InfoPages, EveryValueAtItsPlace) {
  const auto all = fields();
  for (int page = 1; page <= 11; ++page) {
    // Clears what the page before drew, so that an old value cannot pass for one of this page.
    ui::reset_console();
    show(page);
    std::vector<Cell> cells;
    for (const Field& f : all)
      if (f.page == page) cells.push_back(f.shown);
    expect_cells(cells, "page " + std::to_string(page));
    // Stops at the first page that fails, which keeps the report to that page.
    if (HasFailure()) return;
  }
}

// The pages whole, labels, values and blanks, as a reviewed run drew them
// from the same image: nothing else drawn, nothing missing, no colour
// changed.
TEST_F(InfoPages, EveryPageAsReviewed) {
  for (int page = 1; page <= 11; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ui::reset_console();
    show(page);
    expect_golden("info_page_" + two(page), 22);
  }
}

// A few labels at their places, which the reviewed screens must keep.
TEST_F(InfoPages, LandmarkLabels) {
  show(1);
  // substr counts from 0 and screen columns from 1, so offset 1 is column 2.
  EXPECT_EQ(ui::row_text(2).substr(1, 28), "Numero de Serie:............");
  EXPECT_EQ(ui::row_text(17).substr(1, 7), "CLICHE:");
  ui::reset_console();
  show(2);
  EXPECT_EQ(ui::row_text(2).substr(15, 21), "TOTALIZADORES FISCAIS");
  EXPECT_EQ(ui::row_text(15).substr(41, 13), "GRANDE TOTAL:");
  ui::reset_console();
  show(11);
  EXPECT_EQ(ui::row_text(2).substr(1, 14), "DEP  DESCRICAO");
}

// fields() has no entry for the status bytes, so they are set here, after SetUp and before the
// page is drawn.
TEST_F(InfoPages, StatusPageSpeaksOfTheCgc) {
  info::info.status[0] = 0x00;
  info::info.status[1] = 0x02;
  show(0);
  EXPECT_EQ(ui::row_text(10).substr(1, 13), "Cupom Fechado");
  // The colour is checked as well as the text, because the two lines differ in it. The column
  // comes first, so this is the C of "Cupom".
  EXPECT_EQ(ui::cell_at(2, 10).attr, kValue);
  EXPECT_EQ(ui::row_text(19).substr(1, 18), "CGC NAO PROGRAMADO");
  EXPECT_EQ(ui::cell_at(2, 19).attr, kGrey);
}

TEST_F(InfoPages, PageDownStopsOnTheDepartments) {
  // Three presses more than the eleven needed to reach the last page: the extra ones must neither
  // wrap round to the first page nor end the display.
  for (int i = 0; i < 14; ++i) env.keys.push(keys::kPgDn);
  env.keys.push(keys::kEsc);
  EXPECT_EQ(info::show_info(), 27);
  EXPECT_TRUE(env.shows("DEP  DESCRICAO-----    VALOR ACUMULADO-------QUANTIDADE"));
}

}  // namespace
