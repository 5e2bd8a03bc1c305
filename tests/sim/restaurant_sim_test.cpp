// The simulator's restaurant: tables kept in its state through sales,
// cancels, joins, item transfers, the table check and the conference
// coupon, the table's coupon and its fractional closing; the three text
// answers ended by ETX; refusals with their status bits and return codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim_test_util.h"

namespace {

using namespace simtest;

// A sale record: table, unit price, A/D/0, its amount, quantity, code,
// description, tax situation (60 bytes).
std::string venda(const char* mesa, const char* unit, char ad, const char* adv, const char* qtd,
                  const char* codigo, const char* desc, const char* aliq = "FF") {
  std::string d(desc);
  d.resize(17, ' ');
  return std::string(mesa) + unit + ad + adv + qtd + codigo + d + aliq;
}

class Restaurant : public ::testing::Test {
 protected:
  int64_t now_ = wall(2024, 3, 15, 10);
  std::string paper_;
  sim::Printer p_{{false, false}, [this] { return now_; }, [this](const std::string& s) { paper_ += s; }};

  Reply rest(const std::string& sub, size_t data = 0, bool text = false) {
    return parse(p_.handle(cmd('P', sub, true)), data, true, text);
  }
  void ok(const Reply& r) {
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.st2, 0);
  }
  std::string registros(const char* mesa) { return rest(std::string(">") + mesa, 0, true).text; }
};

const std::string kCafe = venda("0001", "00000500", '0', "00000000", "002000", "00000000000001", "Cafe");
const std::string kBolo = venda("0001", "00001200", 'D', "00000200", "001000", "00000000000002", "Bolo");
const std::string kSuco = venda("0002", "00000800", 'A', "00000100", "001000", "00000000000003", "Suco");

TEST_F(Restaurant, TwoTablesSoldJoinedCheckedAndClosedByTheirCoupon) {
  ok(rest("0" + kCafe));
  ok(rest("0" + kBolo));
  ok(rest("0" + kSuco));
  EXPECT_EQ(registros("0001"), kCafe + " " + kBolo + " ");
  // 65536 less three records of 61 bytes, as six packed digits.
  Reply m = rest("8", 3);
  ok(m);
  EXPECT_EQ(m.data, (Bytes{0x06, 0x53, 0x53}));

  ok(rest("300020001"));  // table 2 into table 1
  EXPECT_EQ(registros("0002"), "");
  std::string suco = kSuco;
  suco.replace(0, 4, "0001");
  EXPECT_EQ(registros("0001"), kCafe + " " + kBolo + " " + suco + " ");

  // 2 x 5,00 + 12,00 - 2,00 + 8,00 + 1,00 = 29,00; 5 % off is 1,45.
  ok(rest("20001D0500"));
  EXPECT_NE(paper_.find("SUBTOTAL R$"), std::string::npos);
  EXPECT_NE(paper_.find("29,00"), std::string::npos);
  EXPECT_NE(paper_.find("1,45"), std::string::npos);
  EXPECT_NE(paper_.find("27,55"), std::string::npos);

  // The conference coupon: opened by the check without its amount, closed
  // with a surcharge of 1,00.
  ok(rest("20001"));
  EXPECT_EQ(rest("20001").rc, sim::rc_bad_state);  // one at a time
  ok(rest(":A00000000000100"));
  EXPECT_NE(paper_.find("30,00"), std::string::npos);

  ok(rest("40001" + std::string(29, ' ')));
  EXPECT_TRUE(p_.coupon_open());
  EXPECT_EQ(registros("0001"), "");  // the table went into the coupon
  // Two coupons of 14,50.
  EXPECT_EQ(rest(";02" "00000000001000" "00000000001000").rc, sim::rc_payments_differ);
  ok(rest(";02" "00000000001450" "00000000001450"));
  EXPECT_FALSE(p_.coupon_open());
  EXPECT_NE(paper_.find("FECHAMENTO FRACIONADO EM 2 CUPONS"), std::string::npos);
}

TEST_F(Restaurant, ItemsMoveAndCancelByCode) {
  ok(rest("0" + kCafe));
  ok(rest("0" + kBolo));
  ok(rest("5" + kBolo + "0009"));
  EXPECT_EQ(registros("0001"), kCafe + " ");
  std::string bolo = kBolo;
  bolo.replace(0, 4, "0009");
  EXPECT_EQ(registros("0009"), bolo + " ");
  ok(rest("1" + kCafe));
  EXPECT_EQ(registros("0001"), kCafe + "C");
  EXPECT_EQ(rest("1" + kCafe).rc, sim::rc_item_not_found);  // already cancelled
}

// The open tables and the menu on paper are documents of their own: the COO
// in their header is the one they take, the one the printer gives after.
TEST_F(Restaurant, PrintedReportsShowTheirOwnCoo) {
  for (const char* sub : {"60", "7"}) {
    SCOPED_TRACE(sub);
    paper_.clear();
    ok(rest(sub));
    const Reply coo = parse(p_.handle(cmd(30)), 3);
    ASSERT_TRUE(coo.ok);
    char digits[7];
    std::snprintf(digits, sizeof digits, "%02X%02X%02X", coo.data[0], coo.data[1], coo.data[2]);
    EXPECT_NE(paper_.find(std::string("COO:") + digits), std::string::npos) << paper_;
  }
}

TEST_F(Restaurant, TextAnswersEndWithEtx) {
  ok(rest("0" + kCafe));
  Reply mesas = rest("<", 0, true);
  ASSERT_TRUE(mesas.ok);
  EXPECT_NE(mesas.text.find("MESA 0001"), std::string::npos);
  Reply card = rest("=", 0, true);
  ASSERT_TRUE(card.ok);
  EXPECT_NE(card.text.find("Cafe"), std::string::npos);
  EXPECT_TRUE(rest(">0001", 0, true).ok);
}

struct Recusa {
  const char* nome;
  std::string sub;
  uint16_t rc;
  uint8_t st1, st2;
};

TEST_F(Restaurant, RefusalsCarryTheirStatusBitsAndReturnCodes) {
  const Recusa recusas[] = {
      {"rate not programmed", "0" + venda("0001", "00000500", '0', "00000000", "001000", "00000000000001", "X", "T9"),
       sim::rc_rate_not_programmed, 0x00, 0x10},
      {"short record", "0" + kCafe.substr(0, 59), sim::rc_param_count, 0x01, 0x01},
      {"letters in the price", "0" + venda("0001", "0000050x", '0', "00000000", "001000", "00000000000001", "X"),
       sim::rc_param_type, 0x00, 0x80},
      {"cancel of an item never sold", "1" + kCafe, sim::rc_item_not_found, 0x00, 0x04},
      {"join from an empty table", "300050006", sim::rc_item_not_found, 0x00, 0x04},
      {"check of an empty table", "20005", sim::rc_no_item_sold, 0x08, 0x01},
      {"conference closed when none is open", ":A00000000000100", sim::rc_bad_state, 0x08, 0x01},
      {"fractional closing without a coupon", ";01" "00000000000100", sim::rc_coupon_not_open, 0x08, 0x01},
      {"coupon of an empty table", "40005" + std::string(29, ' '), sim::rc_no_item_sold, 0x08, 0x01},
      {"coupon with its CGC/CPF cut short", "40001" "123", sim::rc_param_count, 0x01, 0x01},
      {"unknown sub-command", "Z", sim::rc_invalid_command, 0x04, 0x01},
  };
  for (const Recusa& r : recusas) {
    SCOPED_TRACE(r.nome);
    const Reply got = rest(r.sub);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.rc, r.rc);
    EXPECT_EQ(got.st1, r.st1);
    EXPECT_EQ(got.st2, r.st2);
  }
  // A refused text answer still ends with its ETX: the console reads to it.
  const Reply t = rest(">12", 0, true);
  EXPECT_TRUE(t.ok);
  EXPECT_EQ(t.rc, sim::rc_param_count);
}

}  // namespace
