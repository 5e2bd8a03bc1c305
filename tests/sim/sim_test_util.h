// Small helpers shared by the simulator's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "sim/frame_decoder.h"
#include "sim/printer.h"

namespace simtest {

using sim::Bytes;

// Payload: lead byte (ESC, or FS for the new protocol), command, arguments.
inline Bytes cmd(uint8_t c, std::string_view args = {}, bool fs = false) {
  std::string p(1, char(fs ? sim::kFS : sim::kESC));
  p += char(c);
  p += args;
  return Bytes(p.begin(), p.end());
}

// Wall-clock seconds for a calendar time, as the printer's clock gives them.
inline int64_t wall(int y, int mo, int d, int h = 10, int mi = 0, int s = 0) {
  struct tm t = {};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return int64_t(timegm(&t));
}

// A reply taken apart, given how many data bytes precede the status.
struct Reply {
  bool ok = false;  // shaped as expected
  uint8_t first = 0, st1 = 0, st2 = 0;
  uint16_t rc = 0;
  Bytes data;
  std::string text;  // after the status, without its ETX
};

inline Reply parse(const Bytes& r, size_t data_len, bool fs = false, bool text = false) {
  Reply p;
  if (r.empty()) return p;
  p.first = r[0];
  size_t need = 1 + data_len + 2 + (fs ? 2 : 0);
  if (r.size() < need) return p;
  p.data.assign(r.begin() + 1, r.begin() + 1 + std::ptrdiff_t(data_len));
  p.st1 = r[1 + data_len];
  p.st2 = r[2 + data_len];
  if (fs) p.rc = uint16_t(r[3 + data_len] | (r[4 + data_len] << 8));
  if (text) {
    if (r.back() != sim::kETX) return p;
    p.text.assign(r.begin() + std::ptrdiff_t(need), r.end() - 1);
  } else if (r.size() != need) {
    return p;
  }
  p.ok = true;
  return p;
}

// The item sale of the scripted coupon: code, description, rate, quantity,
// unit price 12,34 and a 4-digit discount.
inline std::string item9(const std::string& rate = "FF", int qty = 1, const std::string& price = "00001234",
                         const std::string& disc = "0000") {
  std::string q = std::to_string(qty);
  q.insert(0, 4 - q.size(), '0');
  return "0000000001234 Bisc. Vitaminado            " + rate + q + price + disc;
}

// A printer of the newer protocol at a fixed time (now_, which a test may
// move), whose paper is collected in paper_.
// The paper as the text was sent to it: the line ends that the 48-column
// roll put in the middle of long lines taken out again.
inline std::string unwrapped(const std::string& paper) {
  std::string out;
  size_t column = 0;
  for (const char ch : paper) {
    if (ch == '\n' && column == 48) {
      column = 0;
      continue;
    }
    if (ch == '\n' || ch == '\r') column = 0;
    else if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) ++column;
    out += ch;
  }
  return out;
}

class PrinterTest : public ::testing::Test {
 protected:
  int64_t now_ = wall(2024, 3, 15, 10);
  std::string paper_;
  sim::Printer p_{{false, false}, [this] { return now_; }, [this](const std::string& s) { paper_ += s; }};

  Reply send(uint8_t c, std::string_view args = {}, size_t data = 0) {
    return parse(p_.handle(cmd(c, args, true)), data, true);
  }
  // Register n of len packed bytes, as a number.
  uint64_t reg_bcd(uint8_t n, size_t len) {
    Reply r = parse(p_.handle(cmd('#', std::string(1, char(n)))), len);
    return sim::get_bcd(r.data.data(), len);
  }
  void expect_ok(const Reply& r) {
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.st2, 0);
    EXPECT_EQ(r.rc, 0);
  }
  // Refused: the named code, and ST2 non-zero so the console lists why.
  void expect_refused(const Reply& r, uint16_t rc) {
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.first, sim::kACK);
    EXPECT_EQ(r.rc, rc);
    EXPECT_NE(r.st2, 0);
  }
};

}  // namespace simtest
