// The information readings on a fake printer: a fresh link on an in-memory
// peer that answers each frame with the next scripted reply, the payloads
// it received, and scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/serial.h"
#include "platform/keys.h"
#include "support/fake_printer.h"
#include "support/headless_fixture.h"
#include "ui/console.h"

namespace info_test {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t NAK = 0x15;

class InfoPrinterTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    fake->on_frame = [this](const Bytes&) {
      if (replies.empty()) return;  // silence
      Bytes r = std::move(replies.front());
      replies.pop_front();
      fake->arrive_after(5, std::move(r));
    };
  }

  // ACK, the data, ST1 and ST2.
  static Bytes answer(const Bytes& data, uint8_t st1 = 0, uint8_t st2 = 0) {
    Bytes r;
    r.reserve(data.size() + 3);
    r.push_back(ACK);
    for (uint8_t b : data) r.push_back(b);
    r.push_back(st1);
    r.push_back(st2);
    return r;
  }

  void press(std::initializer_list<int> words) {
    for (int w : words) env.keys.push(w);
  }

  // The payloads of the frames the printer received.
  std::vector<Bytes> payloads() const {
    std::vector<Bytes> out;
    const Bytes& w = fake->written;
    size_t i = 0;
    while (i + 3 <= w.size() && w[i] == 0x02) {
      const size_t len = w[i + 1] + 256u * w[i + 2];
      if (len < 2 || i + 3 + len > w.size()) break;
      out.emplace_back(w.begin() + static_cast<long>(i + 3), w.begin() + static_cast<long>(i + 1 + len));
      i += 3 + len;
    }
    return out;
  }

  // The text of the screen at a column and row, `len` cells.
  static std::string at(int col, int row, size_t len) {
    return ui::row_text(row).substr(static_cast<size_t>(col - 1), len);
  }

  testing_support::FakePrinter* fake = nullptr;
  std::deque<Bytes> replies;
};

}  // namespace info_test
