// Checks of a drawn page: the values at their places in their colour, and
// the whole page against the one a reviewed run drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"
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

// Each cell's text at its place, in its colour.
inline void expect_cells(const std::vector<Cell>& cells, const std::string& page) {
  for (const Cell& c : cells) {
    const int col = c.absolute ? c.col : c.col + 1;
    const int row = c.absolute ? c.row : c.row + 1;
    const std::string got = ui::row_text(row).substr(static_cast<size_t>(col - 1), c.text.size());
    EXPECT_EQ(got, c.text) << page << ", column " << col << ", row " << row;
    for (size_t i = 0; i < c.text.size(); ++i) {
      if (c.text[i] == ' ') continue;
      const platform::Cell cell = ui::cell_at(col + static_cast<int>(i), row);
      if (cell.attr != c.attr) {
        ADD_FAILURE() << page << ", \"" << c.text << "\" at column " << col << ", row " << row
                      << ": colour " << std::hex << int(cell.attr) << " instead of " << int(c.attr);
        break;
      }
    }
  }
}

// The window's rows 1..rows, columns 1..78, as text (CP850), a line "--",
// then the same rows as colours, one letter a cell: T the labels, V the
// values, G the greyed ones, blank for a blank (whose colour is the
// background's), # any other colour.
inline std::string page_dump(int rows) {
  constexpr int kWidth = 78;
  std::string text, colours;
  for (int r = 1; r <= rows; ++r) {
    text += ui::row_text(r + 1).substr(1, kWidth) + "\n";
    for (int x = 1; x <= kWidth; ++x) {
      const platform::Cell cell = ui::cell_at(x + 1, r + 1);
      char c = '#';
      if (cell.ch == ' ') c = ' ';
      else if (cell.attr == kTemplate) c = 'T';
      else if (cell.attr == kValue) c = 'V';
      else if (cell.attr == kGrey) c = 'G';
      colours += c;
    }
    colours += "\n";
  }
  return text + "--\n" + colours;
}

// The page as a reviewed run drew it, kept in tests/info/golden/<name>.txt.
// With ECF_WRITE_GOLDEN=1 in the environment the file is written from this
// run instead, and the case fails so that it is reviewed before it is kept.
inline void expect_golden(const std::string& name, int rows) {
  const std::string path = std::string(ECF_SOURCE_DIR) + "/tests/info/golden/" + name + ".txt";
  const std::string got = page_dump(rows);
  const char* write = std::getenv("ECF_WRITE_GOLDEN");
  if (write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << got;
    ADD_FAILURE() << "wrote " << path << ": review it, then run again without ECF_WRITE_GOLDEN";
    return;
  }
  const std::string want = testing_support::read_file(path);
  ASSERT_FALSE(want.empty()) << "no reviewed screen in " << path;
  if (got == want) return;
  // The first differing row, then both screens.
  std::istringstream g(got), w(want);
  std::string gl, wl;
  int line = 0;
  while (std::getline(w, wl)) {
    ++line;
    if (!std::getline(g, gl) || gl != wl) break;
  }
  ADD_FAILURE() << name << ": line " << line << " of " << path << " differs\nwant: " << wl << "\ngot:  "
                << gl << "\nthe whole page now:\n" << got;
}

// Fixed-width bytes of a text.
inline std::vector<uint8_t> text_bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline uint8_t bcd(unsigned v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); }

}  // namespace info_test
