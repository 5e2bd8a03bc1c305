// A fresh link on the in-memory peer, with the headless console on
// virtual time.  COM1..COM4 keep their default paths (/dev/ttyS0..3),
// which only name the fake's ports here.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "support/fake_printer.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace link_test {

using Bytes = std::vector<uint8_t>;

class LinkTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
  }
  void TearDown() override { comm::reset_link(nullptr); }

  // n bytes whose values follow their position, so a lost or repeated
  // byte shows.
  static Bytes pattern(size_t n, size_t from = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((from + i) % 251);
    return b;
  }

  // Runs fn at virtual time t (inside whatever wait is going on then).
  void at(uint64_t t, std::function<void()> fn) { env.clock.at(t, std::move(fn)); }

  // The wait window's inner rows (screen rows 13..17, columns 16..64).
  static std::string window_row(int row) { return ui::row_text(12 + row).substr(15, 49); }
  static int dots(int row) {
    int n = 0;
    for (char ch : window_row(row)) n += ch == '.';
    return n;
  }
  // The frame's top-left corner: whether a wait window is drawn.
  static bool window_drawn() { return ui::cell_at(15, 12).ch == 0xDA; }

  testing_support::FakePrinter* fake = nullptr;
};

}  // namespace link_test
