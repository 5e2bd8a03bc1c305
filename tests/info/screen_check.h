// Checks a drawn page cell by cell: every cell inside the page's window is
// either the template, a value at its position in its colour, or blank.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ui/console.h"

namespace info_test {

constexpr uint8_t kTemplate = 0x3F;  // white on cyan
constexpr uint8_t kValue = 0x3E;     // yellow on cyan
constexpr uint8_t kGrey = 0x37;      // light grey on cyan

// A text at a position inside the page's window (column 1, row 1 is the
// screen's column 2, row 2), or on the screen itself (absolute).
struct Cell {
  int col, row;
  std::string text;
  uint8_t attr = kValue;
  bool absolute = false;
};

// Compares the window's rows 1..rows, columns 1..78 with the cells given;
// everything not named must be blank.  Reports each differing row once.
inline void expect_page(const std::vector<Cell>& cells, int rows, const std::string& page) {
  constexpr int kWidth = 78;
  std::vector<std::string> text(static_cast<size_t>(rows), std::string(kWidth, ' '));
  std::vector<std::vector<uint8_t>> attr(static_cast<size_t>(rows),
                                         std::vector<uint8_t>(kWidth, kTemplate));
  for (const Cell& c : cells) {
    const int col = c.absolute ? c.col - 1 : c.col;
    const int row = c.absolute ? c.row - 1 : c.row;
    for (size_t i = 0; i < c.text.size(); ++i) {
      const int x = col + static_cast<int>(i);
      ASSERT_TRUE(row >= 1 && row <= rows && x >= 1 && x <= kWidth)
          << page << ": expected text outside the window: " << c.text;
      text[static_cast<size_t>(row - 1)][static_cast<size_t>(x - 1)] = c.text[i];
      attr[static_cast<size_t>(row - 1)][static_cast<size_t>(x - 1)] = c.attr;
    }
  }
  for (int r = 1; r <= rows; ++r) {
    std::string got = ui::row_text(r + 1).substr(1, kWidth);
    EXPECT_EQ(got, text[static_cast<size_t>(r - 1)]) << page << ", row " << r;
    for (int x = 1; x <= kWidth; ++x) {
      const platform::Cell cell = ui::cell_at(x + 1, r + 1);
      // A blank's colour is the background's; only drawn cells carry one.
      if (cell.ch == ' ' && text[static_cast<size_t>(r - 1)][static_cast<size_t>(x - 1)] == ' ')
        continue;
      if (cell.attr != attr[static_cast<size_t>(r - 1)][static_cast<size_t>(x - 1)]) {
        ADD_FAILURE() << page << ", row " << r << ", column " << x << ": colour " << std::hex
                      << int(cell.attr) << " instead of "
                      << int(attr[static_cast<size_t>(r - 1)][static_cast<size_t>(x - 1)]);
        break;
      }
    }
  }
}

// Fixed-width bytes of a text.
inline std::vector<uint8_t> text_bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline uint8_t bcd(unsigned v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); }

}  // namespace info_test
