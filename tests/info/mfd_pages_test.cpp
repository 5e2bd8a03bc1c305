// The nine pages of the MFD image, from an image in which every field
// holds a value of its own: each value at its place, and each page whole
// against the screen a reviewed run drew; then the page keys.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "info/cmdinfo_mfd.h"
#include "info/screen_check.h"
#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace {

using namespace info_test;
using info::InfoMFD;
using Bytes = std::vector<uint8_t>;

// One field of the image: the bytes stored, the page it shows on, where,
// and what it shows.
struct Field {
  const char* name;
  // Counted from the start of infoMFD, as off() gives it. Rows without bytes may leave it 0, since
  // nothing is copied for them.
  size_t offset;
  // Empty when another row has already stored the field, or when the cell follows from bytes
  // stored elsewhere; SetUp then copies nothing.
  Bytes bytes;
  // Also the number of PAGE DOWN presses that lead there, because the reading opens on the status
  // page, page 0.
  int page;
  // An empty text marks a field that is stored but has no cell of its own; EveryPageCellByCell
  // leaves such a row out of its expected cells.
  Cell shown;
};

// The pointer must lie inside the global infoMFD, since the result is its distance from that
// object's first byte. SetUp adds the same distance back when it copies the bytes in.
size_t off(const void* p) {
  return static_cast<size_t>(static_cast<const uint8_t*>(p) -
                             reinterpret_cast<const uint8_t*>(&info::infoMFD));
}
// Takes the address of the member, so a nested member, one array element (TPS.TF[k]) or a whole
// array (TNF.VALOR) all work.
#define AT(f) off(&info::infoMFD.f)

// Pads to two digits, so 7 gives "07"; the expected texts then keep the width of the packed
// decimal bytes beside them.
std::string two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// A header with control sequences at the start, back to back and before a
// line feed, and five lines of which three show.
const std::string kCliche = std::string("\x1B" "ELINHA UM\x1B" "F\x1B" "G\nLINHA DOIS\n") +
                            "LINHA TRES\nLINHA QUATRO\nLINHA CINCO\n\xFF";

// The one source of both the image and the expected cells: SetUp stores the bytes,
// EveryPageCellByCell looks for the texts. A field shown twice, such as CRZ on pages 1 and 2,
// stores its bytes in one row and leaves them empty in the other.
std::vector<Field> fields() {
  // Counters and amounts are packed decimal, high digits first: CRZ 01 23 shows "0123", and the
  // seven bytes 00 00 00 00 12 34 56 show "000000001234,56", with the comma before the last two
  // digits. ALIQ_PROG is plain binary instead: the value 17 (0x11) shows as "17", not "11".
  std::vector<Field> f = {
      {"serie", AT(serie), text_bytes("SERIE-ABCDEFGHIJ0123"), 1, {29, 1, "SERIE-ABCDEFGHIJ0123"}},
      {"serieMFD", AT(serieMFD), text_bytes("MFD-9876543210ZYXWVU"), 1, {29, 2, "MFD-9876543210ZYXWVU"}},
      {"versao", AT(versao), {0x01, 0x02, 0x03}, 1, {29, 3, "010203"}},
      {"TIPO", AT(TIPO), {0x01, 0x00, 0x01}, 1, {29, 4, "CUPOM FISCAL +PRESENTER +AUTENTICACAO"}},
      {"FLAG_EPROM", AT(FLAG_EPROM), {0xAA}, 1, {29, 5, "desconectada"}},
      {"FLAG_IT", AT(FLAG_IT), {0xAA}, 1, {29, 6, "Em intervencao Tecnica"}},
      {"CRZ", AT(CRZ), {0x01, 0x23}, 1, {29, 8, "0123"}},
      {"CRO", AT(CRO), {0x04, 0x56}, 1, {29, 9, "0456"}},
      {"CONT_TROCA", AT(CONT_TROCA), {0x07, 0x89}, 1, {29, 10, "0789"}},
      {"DATA", AT(DATA), {0x24, 0x12, 0x26, 0x13, 0x45, 0x59}, 1, {29, 12, "24/12/26 13:45:59 "}},
      // A control byte in a text shows as a dot.
      {"CNPJ", AT(CNPJ), text_bytes("12.345.678/0001-95\x01X"), 1, {29, 13, "12.345.678/0001-95.X"}},
      {"IE", AT(IE), text_bytes("IE-110.042.490.114XY"), 1, {29, 14, "IE-110.042.490.114XY"}},
      {"IM", AT(IM), text_bytes("IM-7654321 \x80\x90\xA0 MUNIC"), 1, {29, 15, "IM-7654321 \x80\x90\xA0 MUNIC"}},
      {"LOJA", AT(LOJA), {0x56, 0x78}, 1, {29, 16, "5678"}},
      {"ECF", AT(ECF), {0x12, 0x34}, 1, {29, 17, "1234"}},
      {"CLICHE", AT(CLICHE), text_bytes(kCliche), 1, {10, 19, "LINHA UM", kValue, true}},
      {"CLICHE", AT(CLICHE), {}, 1, {10, 20, "LINHA DOIS", kValue, true}},
      {"CLICHE", AT(CLICHE), {}, 1, {10, 21, "LINHA TRES", kValue, true}},

      {"COO", AT(COO), {0x12, 0x34, 0x56}, 2, {55, 1, "123456"}},
      {"CRZ", AT(CRZ), {}, 2, {55, 2, "0123"}},
      {"CRO", AT(CRO), {}, 2, {55, 3, "0456"}},
      {"GNF", AT(GNF), {0x65, 0x43, 0x21}, 2, {55, 4, "654321"}},
      {"CDC", AT(CDC), {0x11, 0x22}, 2, {55, 5, "1122"}},
      {"NFC", AT(NFC), {0x33, 0x44}, 2, {55, 6, "3344"}},
      {"GRG", AT(GRG), {0x55, 0x66, 0x77}, 2, {55, 7, "556677"}},
      {"CCF", AT(CCF), {0x88, 0x99, 0x01}, 2, {55, 8, "889901"}},
      {"CFC", AT(CFC), {0x02, 0x03}, 2, {55, 9, "0203"}},
      {"CFD", AT(CFD), {0x04, 0x05, 0x06}, 2, {55, 10, "040506"}},
      {"NCN", AT(NCN), {0x07, 0x08}, 2, {55, 11, "0708"}},
      {"ULT_ITEM", AT(ULT_ITEM), {0x09, 0x10}, 2, {37, 13, "0910"}},
      {"MOEDA", AT(MOEDA), text_bytes("R$"), 2, {37, 14, "R$$"}},
      {"T_OPERACIONAL", AT(T_OPERACIONAL), {0x43, 0x21}, 2, {37, 15, "4321"}},
      {"T_EMITINDO_DOC_FIS", AT(T_EMITINDO_DOC_FIS), {0x87, 0x65}, 2, {37, 16, "8765"}},
      {"V_PAGO_ULT_FIS", AT(V_PAGO_ULT_FIS), {0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56}, 2,
       {37, 17, "000000001234,56"}},
      {"DATA_ULT_RZ", AT(DATA_ULT_RZ), {0x23, 0x12, 0x26, 0x22, 0x10, 0x05}, 2, {37, 18, "23/12/26 22:10:05 "}},
      {"DATA_MOV", AT(DATA_MOV), {0x24, 0x12, 0x26}, 2, {37, 19, "24/12/26 "}},
      {"FLAG_TRUNC", AT(FLAG_TRUNC), {0xFF}, 2, {37, 20, "Arredonda"}},

      // Seventeen rates counted: the tables hold sixteen.
      {"ALIQ_PROG", AT(ALIQ.ALIQ_PROG), {17}, 3, {23, 3, "17"}},
      {"VINC_ISSQN", AT(VINC_ISSQN), {0x80, 0x01}, 3, {12, 6, "ISSQN"}},
      {"TPS.GT", AT(TPS.GT), {0x98, 0x76, 0x54, 0x32, 0x10, 0x12, 0x34, 0x56, 0x78}, 3,
       {54, 21, "9876543210123456,78"}},

      {"TPS.TNF[30]", AT(TPS.TNF[30]), {0, 0, 0, 0, 0x03, 0x10, 0x01}, 5, {23, 14, "000000000310,01"}},
      {"TPS.TNF[31]", AT(TPS.TNF[31]), {0, 0, 0, 0, 0x03, 0x20, 0x02}, 5, {23, 15, "000000000320,02"}},
      {"TPS.TNF[32]", AT(TPS.TNF[32]), {0, 0, 0, 0, 0x03, 0x30, 0x03}, 5, {23, 16, "000000000330,03"}},
  };
  // One row per rate on page 3, from window row 6 (k = 0) to row 21 (k = 15).
  for (int k = 0; k < 16; ++k) {
    const auto u = static_cast<unsigned>(k);
    const std::string n = two(k + 1);
    // The first byte is the whole part and the second the hundredths: k = 9 stores 10 and 34 and
    // shows "10,34".
    f.push_back({"ALIQUOTAS", AT(ALIQ.ALIQUOTAS[k]), {bcd(u + 1), bcd(u + 25)}, 3,
                 {6, 6 + k, n + "," + two(k + 25)}});
    // For k = 0 the bytes 90 00 00 00 01 11 40 show "900000000111,40". The leading 9 puts a
    // nonzero digit in the first column, so a total cut on the left would not match.
    f.push_back({"TF", AT(TPS.TF[k]), {0x90, 0, 0, 0, bcd(u + 1), 0x11, bcd(u + 40)}, 3,
                 {18, 6 + k, "90000000" + n + "11," + two(k + 40)}});
    // The two VINC_ISSQN bytes are 0x80 and 0x01, so just the top bit of the first and the low bit
    // of the second are set. Those are rates 1 and 16; the fourteen between them show ICMS. Rate 1
    // has its cell in the row that stores the bytes.
    if (k > 0 && k < 15) f.push_back({"VINC_ISSQN", 0, {}, 3, {12, 6 + k, "ICMS"}});
  }
  // Rate 16, from the low bit of the second byte, on row 6 + 15 = 21.
  f.push_back({"VINC_ISSQN", 0, {}, 3, {12, 21, "ISSQN"}});
  // Totals 16 to 27 belong to the twelve labels in the right half of page 3, on rows 6 to 17. For
  // k = 16 the bytes 00 00 77 00 00 16 99 show "000077000016,99".
  for (int k = 16; k < 28; ++k)
    f.push_back({"TF", AT(TPS.TF[k]), {0, 0, 0x77, 0, 0, bcd(unsigned(k)), 0x99}, 3,
                 {62, 6 + k - 16, "0000770000" + two(k) + ",99"}});
  // Thirty entries over two pages: 0 to 19 fill rows 3 to 22 of page 4, and 20 to 29 start again
  // at row 3 of page 5.
  for (int i = 0; i < 30; ++i) {
    const auto u = static_cast<unsigned>(i);
    const int page = i < 20 ? 4 : 5;
    const int row = 3 + (i < 20 ? i : i - 20);
    const std::string descr = "TOTALIZADOR NF " + two(i + 1) + "AB";
    // The two bytes differ within an entry and from one entry to the next, so a swapped byte or a
    // wrong index changes the text: entry 0 shows "0160", entry 1 "0261".
    f.push_back({"TNF.CONTADOR", AT(TNF.CONTADOR[i]), {bcd(u + 1), bcd(u + 60)}, page,
                 {6, row, two(i + 1) + two(i + 60)}});
    // The value at column 31 covers the description's last four.
    f.push_back({"TNF.DESCRICAO", AT(TNF.DESCRICAO[i]), text_bytes(descr), page, {16, row, descr.substr(0, 15)}});
    // Entry 0 stores 00 00 00 01 00 50 05 and shows "000000010050,05".
    f.push_back({"TPS.TNF", AT(TPS.TNF[i]), {0, 0, 0, bcd(u + 1), 0, 0x50, 0x05}, page,
                 {31, row, "000000" + two(i + 1) + "0050,05"}});
  }
  // Split over pages 6 and 7 in the same way as the totals above. Here each entry is a struct with
  // its own description and counter, while TNF keeps one array for each.
  for (int i = 0; i < 30; ++i) {
    const auto u = static_cast<unsigned>(i);
    const int page = i < 20 ? 6 : 7;
    const int row = 3 + (i < 20 ? i : i - 20);
    const std::string nome = "RELATORIO " + two(i + 1) + "-XYZW";
    // Seventeen characters from column 6 end at column 22, clear of the counter at column 24, so
    // the whole name is expected.
    f.push_back({"RG.DESCRICAO", AT(RG[i].DESCRICAO), text_bytes(nome), page, {6, row, nome}});
    f.push_back({"RG.CONTADOR", AT(RG[i].CONTADOR), {bcd(u + 10), bcd(u + 1)}, page,
                 {24, row, two(i + 10) + two(i + 1)}});
  }
  for (int i = 0; i < 20; ++i) {
    const auto u = static_cast<unsigned>(i);
    const std::string nome = "MEIO PAGTO " + two(i + 1) + "QRS";
    // Sixteen characters from column 12 end at column 27, right against the value at column 28;
    // one character more would be overwritten or would push into it.
    f.push_back({"MEIOS.DESCRICAO", AT(MEIOS.DESCRICAO[i]), text_bytes(nome), 8, {12, 3 + i, nome}});
    f.push_back({"MEIOS.VALOR", AT(MEIOS.VALOR[i]), {0, 0, bcd(u + 1), 0, 0, 0x07, 0x70}, 8,
                 {28, 3 + i, "0000" + two(i + 1) + "000007,70"}});
    // Stored but not shown. All nines differ from every VALOR, so a page that took its amount from
    // this array would not match.
    f.push_back({"MEIOS.VALOR_ULT_CF", AT(MEIOS.VALOR_ULT_CF[i]), {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99},
                 8, {0, 0, ""}});
    // The values cycle through 0x55, 0x01 and 0x00, and just 0x55 reads SIM. The 0x01 rows keep a
    // plain nonzero test from passing.
    f.push_back({"MEIOS.TEF", AT(MEIOS.TEF[i]), {uint8_t(i % 3 == 0 ? 0x55 : i % 3 == 1 ? 0x01 : 0x00)}, 8,
                 {49, 3 + i, i % 3 == 0 ? "SIM" : "NAO"}});
  }
  // Never filled; must not show anywhere.
  f.push_back({"TNF.VALOR", AT(TNF.VALOR), Bytes(210, 0x66), 4, {0, 0, ""}});
  return f;
}

#undef AT

class MfdPages : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    for (const Field& f : fields())
      if (!f.bytes.empty())
        std::memcpy(reinterpret_cast<uint8_t*>(&info::infoMFD) + f.offset, f.bytes.data(), f.bytes.size());
  }
  // Opens the pages and goes down `page` times, then ESC.
  void show(int page) {
    for (int i = 0; i < page; ++i) env.keys.push(keys::kPgDn);
    env.keys.push(keys::kEsc);
    EXPECT_EQ(info::show_info_MFD(), 27);
  }
};

// Every stored field shows its own value at its place, in the values'
// colour; the fields no page shows are nowhere.
TEST_F(MfdPages, EveryValueAtItsPlace) {
  const auto all = fields();
  for (int page = 1; page <= 8; ++page) {
    ui::reset_console();
    show(page);
    std::vector<Cell> cells;
    for (const Field& f : all)
      if (f.page == page && !f.shown.text.empty()) cells.push_back(f.shown);
    expect_cells(cells, "page " + std::to_string(page));
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(ui::row_text(row).find("6666666666"), std::string::npos) << "page " << page << ", row " << row;
      EXPECT_EQ(ui::row_text(row).find("9999999999"), std::string::npos) << "page " << page << ", row " << row;
    }
    if (HasFailure()) return;
  }
}

// The pages whole, labels, values and blanks, as a reviewed run drew them
// from the same image: nothing else drawn, nothing missing, no colour
// changed.  The pages of twenty entries under a two-line heading use the
// screen's last row as well.
TEST_F(MfdPages, EveryPageAsReviewed) {
  for (int page = 1; page <= 8; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ui::reset_console();
    show(page);
    expect_golden("mfd_page_" + two(page), page == 4 || page == 6 ? 23 : 22);
  }
}

// A few labels at their places, which the reviewed screens must keep.
TEST_F(MfdPages, LandmarkLabels) {
  show(1);
  EXPECT_EQ(ui::row_text(3).substr(1, 28), "Numero de Serie da MFD:.....");
  ui::reset_console();
  show(2);
  EXPECT_EQ(ui::row_text(2).substr(1, 36), "CONTADOR DE ORDEM DE OPERACAO (COO):");
  ui::reset_console();
  show(3);
  EXPECT_EQ(ui::row_text(22).substr(36, 18), "TOTALIZADOR GERAL:");
  ui::reset_console();
  show(8);
  EXPECT_EQ(ui::row_text(2).substr(14, 19), "FORMAS DE PAGAMENTO");
}

// ST1 0xA2 and ST2 0x42: the rows of the set bits (one a bit, from bit 7
// down, under each byte's heading) in grey, the others in yellow; the page
// whole as reviewed.
TEST_F(MfdPages, StatusPageGreysTheSetBits) {
  info::infoMFD.status[0] = 0xA2;
  info::infoMFD.status[1] = 0x42;
  show(0);
  for (int byte = 0; byte < 2; ++byte) {
    const int first_row = byte == 0 ? 3 : 12;  // inside the window
    for (int bit = 7; bit >= 0; --bit) {
      const int row = first_row + 7 - bit;
      const bool set = (info::infoMFD.status[byte] >> bit) & 1;
      SCOPED_TRACE(testing::Message() << "ST" << byte + 1 << " bit " << bit);
      EXPECT_NE(ui::row_text(row + 1).substr(1, 2), "  ");
      EXPECT_EQ(ui::cell_at(2, row + 1).attr, set ? kGrey : kValue);
    }
  }
  EXPECT_EQ(ui::row_text(2).substr(1, 48), "Informacoes do estado geral da impressora tela 1");
  expect_golden("mfd_status_a2_42", 22);
}

TEST_F(MfdPages, NoRatesProgrammedStillShowsTheSixteenTypes) {
  // Only the count changes; the rates and totals SetUp stored are still in the image, so blanks
  // below show that the count decides what is drawn.
  info::infoMFD.ALIQ.ALIQ_PROG = 0;
  show(3);
  // row_text counts screen rows, one more than the window row of a Cell: the count at {23, 3} is
  // read from row 4. The index into the text equals the window column.
  EXPECT_EQ(ui::row_text(4).substr(23, 3), "00 ");
  for (int k = 0; k < 16; ++k) {
    const std::string row = ui::row_text(7 + k);
    // Columns 1 to 11: the number, then blanks where the rate would stand at columns 6 to 10.
    EXPECT_EQ(row.substr(1, 11), two(k + 1) + "-        ") << k;
    // The type comes from the VINC_ISSQN bits and not from the count, so the first and last still
    // read ISSQN.
    EXPECT_EQ(row.substr(12, 5), k == 0 || k == 15 ? "ISSQN" : "ICMS ") << k;
    // Columns 17 to 32, which take in the whole fifteen-character total at column 18.
    EXPECT_EQ(row.substr(17, 16), std::string(16, ' ')) << k;
  }
}

// Keys: PAGE UP on the first page and PAGE DOWN on the last stay; any other
// key redraws; ESC, even as the second code of an extended key, ends.
struct PagingCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Must end with ESC, the key that ends the loop.
  std::vector<int> keys;
  // Has to be a text that no other page shows, or the check would pass on the wrong page.
  std::string shown;  // a text of the page the loop ends on
};

// Inherits SetUp from MfdPages, so every case starts with a freshly filled image.
class MfdPaging : public MfdPages, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(MfdPaging, EndsOnThePageTheKeysLeadTo) {
  for (int k : GetParam().keys) env.keys.push(k);
  EXPECT_EQ(info::show_info_MFD(), 27);
  EXPECT_TRUE(env.shows(GetParam().shown)) << env.screen();
  // ESC is the last key of each case, so an empty queue shows that the loop took every key before
  // it and did not end early.
  EXPECT_EQ(env.keys.pending(), 0u);
}

const std::string kStatus = "Informacoes do estado geral da impressora tela 1";
const std::string kMeios = "             FORMAS DE PAGAMENTO";

// There are nine pages, 0 to 8, so eight PAGE DOWN presses reach the last one; PageDownPastTheLast
// sends ten, and the two extra must leave it there.
INSTANTIATE_TEST_SUITE_P(
    Keys, MfdPaging,
    ::testing::Values(
        PagingCase{"PageUpOnTheFirstPage", {keys::kPgUp, keys::kPgUp, keys::kEsc}, kStatus},
        PagingCase{"DownThenUp", {keys::kPgDn, keys::kPgDn, keys::kPgUp, keys::kEsc},
                   "Numero de Serie da MFD:"},
        PagingCase{"PageDownPastTheLast",
                   {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn,
                    keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kEsc},
                   kMeios},
        PagingCase{"OtherKeysRedrawTheSamePage",
                   {keys::kPgDn, keys::typed("x")[0], keys::kEnter, keys::kF1, keys::kEsc},
                   "Numero de Serie da MFD:"}),
    [](const auto& row) { return std::string(row.param.name); });

// A key other than the page keys draws the page again: whatever covered
// it (here, the whole screen scribbled over) is gone.
class Scribbler : public platform::Keyboard {
 public:
  std::deque<int> keys;
  // Counted from 0. At -1 the screen is left alone, because reads starts at 0 and only grows.
  int scribble_before = -1;  // the read before which the screen is covered
  int reads = 0;
  int read_key(int) override {
    // The count is compared before it is raised, so the first read is number 0. The covering
    // happens inside the read, after the page was drawn and before its key is handed over.
    if (reads++ == scribble_before)
      for (auto& c : ui::console().cells) c = {'#', 0x07};
    // Throws instead of waiting, so a loop that asks for one key too many ends the test and does
    // not hang it.
    if (keys.empty()) throw platform::KeysExhausted{};
    const int k = keys.front();
    keys.pop_front();
    return k;
  }
  bool key_waiting() override { return false; }
  bool wait_key(int) override { return !keys.empty(); }
};

TEST_F(MfdPages, AnotherKeyRedrawsThePage) {
  Scribbler kb;
  // Only the keyboard is replaced; display, clock and launcher stay those of the fixture, so
  // env.shows and env.screen still see what is drawn.
  platform::install({&env.display, &kb, &env.clock, &env.launcher});
  // Read 0 leaves the status page, read 1 is the "x" on page 1, and read 2 ends the loop after the
  // redraw.
  kb.keys = {keys::kPgDn, keys::typed("x")[0], keys::kEsc};
  kb.scribble_before = 1;  // covered while the first page waits for "x"
  EXPECT_EQ(info::show_info_MFD(), 27);
  // The page's frame covers rows 1 to 24.
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(ui::row_text(row).find('#'), std::string::npos) << "row " << row << "\n" << env.screen();
  // Blank rows alone would pass the loop above; this shows that the same page came back.
  EXPECT_TRUE(env.shows("Numero de Serie da MFD:"));
}

}  // namespace
