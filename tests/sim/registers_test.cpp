// Registers that follow from the printer's state, read back as the console
// reads them.
#include <gtest/gtest.h>

#include "sim_test_util.h"

namespace {

using namespace simtest;

uint64_t get_bcd_of(const Bytes& b) { return sim::get_bcd(b.data(), b.size()); }

class Registers : public ::testing::Test {
 protected:
  int64_t now_ = wall(2024, 3, 15, 10);
  sim::Printer p_{{false, false}, [this] { return now_; }, [](const std::string&) {}};

  Reply send(uint8_t c, std::string_view args = {}, size_t data = 0) {
    return parse(p_.handle(cmd(c, args, true)), data, true);
  }
  Bytes reg(uint8_t n, size_t len) { return parse(p_.handle(cmd('#', std::string(1, char(n)))), len).data; }
  void ok(const Reply& r) {
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rc, 0);
  }
};

// A card pays 20,00 of a 12,34 coupon: the 7,66 of change leave the cash,
// whose day total is negative.  The tables carry it as the ten's
// complement of their fields, not as zero.
TEST_F(Registers, ChangeGivenMakesTheCashDayTotalNegativeInTensComplement) {
  ok(send(0));
  ok(send(9, item9()));
  ok(send(32, "A0000"));
  ok(send(72, "0400000000002000"));  // form 4, the card
  ok(send(34, "\n\xFF"));

  const Bytes forms = reg(32, 1925);
  ASSERT_EQ(forms.size(), 1925u);
  const size_t valor = 1 + 52 * 16;
  // -7,66 over 20 digits with four decimals: 10^20 - 76600.
  EXPECT_EQ(Bytes(forms.begin() + valor, forms.begin() + valor + 10),
            (Bytes{0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x92, 0x34, 0x00}));
  // The card: 20,00.
  EXPECT_EQ(Bytes(forms.begin() + valor + 30, forms.begin() + valor + 40),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0x20, 0x00, 0x00}));

  const Bytes means = reg(49, 620);
  ASSERT_EQ(means.size(), 620u);
  // -7,66 in cents over 14 digits: 10^14 - 766.
  EXPECT_EQ(Bytes(means.begin() + 320, means.begin() + 327), (Bytes{0x99, 0x99, 0x99, 0x99, 0x99, 0x92, 0x34}));
  EXPECT_EQ(Bytes(means.begin() + 320 + 3 * 7, means.begin() + 320 + 4 * 7), (Bytes{0, 0, 0, 0, 0, 0x20, 0x00}));
}

// After a coupon the counters read back what the paper shows: one more
// coupon (COO and CCF), the grand total grown by the sale, the amount
// paid.
TEST_F(Registers, ACouponMovesItsCounters) {
  const uint64_t coo = get_bcd_of(reg(6, 3));
  const uint64_t gt = get_bcd_of(reg(3, 9));
  ok(send(0));
  ok(send(9, item9()));
  ok(send(32, "A0000"));
  ok(send(72, "0100000000002000"));
  ok(send(34, "\n\xFF"));
  EXPECT_EQ(get_bcd_of(reg(6, 3)), coo + 1);
  EXPECT_EQ(get_bcd_of(reg(3, 9)), gt + 1234);
  EXPECT_EQ(get_bcd_of(reg(22, 7)), 2000u);
  EXPECT_EQ(get_bcd_of(reg(12, 2)), 1u);  // last item sold
}

}  // namespace
