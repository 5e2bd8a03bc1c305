// The renderings of a stored field: what each byte run shows at the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/cmdinfo_screens.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Rendering {
  const char* name;
  Bytes bytes;
  unsigned char tipo;
  int tam;  // may be shorter than the bytes: nothing past it may show
  std::string shown;
};

class ImprDado : public testing_support::HeadlessTest,
                 public ::testing::WithParamInterface<Rendering> {};

TEST_P(ImprDado, ShowsTheFieldAtTheCursor) {
  const Rendering& r = GetParam();
  ui::window(10, 19, 59, 23);
  info::impr_dado(r.bytes.data(), r.tipo, r.tam);
  std::string got;
  for (int row = 19; row <= 23; ++row) {
    std::string line = ui::row_text(row).substr(9, 50);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!got.empty() || !line.empty()) got += line + "|";
  }
  while (got.size() >= 1 && got.back() == '|') got.pop_back();
  EXPECT_EQ(got, r.shown);
}

const Bytes kMoney = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34};

INSTANTIATE_TEST_SUITE_P(
    Tipos, ImprDado,
    ::testing::Values(
        Rendering{"Money7", kMoney, 1, 7, "123456789012,34"},
        Rendering{"Money9", {0x98, 0x76, 0x54, 0x32, 0x10, 0x98, 0x76, 0x54, 0x32}, 1, 9,
                  "9876543210987654,32"},
        Rendering{"Rate", {0x18, 0x00}, 1, 2, "18,00"},
        // A nibble past 9 shows as the character after '9', as the
        // printer's digits are sent.
        Rendering{"MoneyWithNonDecimalNibble", {0x00, 0x0A, 0xF1}, 1, 3, "000:,?1"},
        Rendering{"Date", {0x31, 0x01, 0x99}, 2, 3, "31/01/99"},
        Rendering{"Time", {0x23, 0x59, 0x58}, 3, 3, "23:59:58"},
        Rendering{"Counter", {0x00, 0x12, 0x34}, 4, 3, "001234"},
        Rendering{"CharactersWithControlBytes", {'A', 0x00, 0x1B, 0x0A, 0x1F, ' ', 0x7F, 0x87}, 0, 8,
                  "A.... \x7F\x87"},
        Rendering{"TextAsCharacters", {'X', 0x07, 'Y'}, 6, 3, "X.Y"},
        Rendering{"TextStopsAtItsLength", {'X', 'Y', 'Z'}, 6, 2, "XY"},
        Rendering{"HeaderLines", {'U', 'M', '\n', 'D', 'O', 'I', 'S'}, 5, 7, "UM|DOIS"},
        Rendering{"HeaderSkipsControlSequences",
                  {0x1B, 'E', 'N', 'E', 'G', 0x1B, 'F', 0x1B, 'W', '1', '!', 0x1B, '\n', 'X'}, 5, 14,
                  "NEG1!X"},
        Rendering{"HeaderShowsThreeLines",
                  {'1', '\n', '2', '\n', '3', '\n', '4', '\n', '5'}, 5, 9, "1|2|3"},
        Rendering{"HeaderEndsAtFF", {'A', 'B', 0xFF, 'C'}, 5, 4, "AB"},
        Rendering{"HeaderSkipsOtherControlBytes", {'A', 0x0D, 0x09, 'B'}, 5, 4, "AB"},
        // An ESC on the field's last byte, or its parameter cut off, ends
        // the header: the bytes after the field are not the header's.
        Rendering{"HeaderEscOnTheLastByte", {'A', 'B', 0x1B, 'Z', 'Y'}, 5, 3, "AB"},
        Rendering{"HeaderEscBeforeTheLastByte", {'A', 'B', 0x1B, 'Z', 'Y'}, 5, 4, "AB"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
