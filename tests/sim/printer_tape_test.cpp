// What the detail-tape script asks of the simulated printer beyond the
// single commands: the states a run starts in, the "#n" totalizer codes,
// two-digit years of the last century, a table check with neither
// surcharge nor discount and the fractional closing of a coupon paid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/simulator.h"
#include "sim_test_util.h"

namespace {

using namespace simtest;

// The printer of the simulator's tests, with the registers as the script
// reads them.
class Fita : public PrinterTest {
 protected:
  // The register number travels as one raw byte, not as digits: register 17 is char(17). at()
  // throws when the parsed reply holds no data, so a failed read ends the test instead of reading
  // past the buffer.
  uint8_t reg1(uint8_t n) { return parse(p_.handle(cmd('#', std::string(1, char(n)))), 1).data.at(0); }
  Bytes reg(uint8_t n, size_t len) { return parse(p_.handle(cmd('#', std::string(1, char(n)))), len).data; }
  // ASSERT_TRUE leaves only this helper, so after a malformed reply the calling test goes on with
  // its next command; `what` tells which step failed.
  void ok(const Reply& r, const char* what) {
    ASSERT_TRUE(r.ok) << what;
    EXPECT_EQ(r.rc, 0) << what;
  }
};

struct CasoInicio {
  const char* nome;
  sim::Printer::StartState estado;
  uint8_t flags;     // register 17, without the summer-time bit
  uint8_t flag_it;   // register 20
  bool movimento;    // register 27 holds a date
};

class Inicio : public Fita, public ::testing::WithParamInterface<CasoInicio> {};

TEST_P(Inicio, TheRegistersTheScriptChecksShowTheState) {
  const CasoInicio& c = GetParam();
  p_.set_start_state(c.estado);
  EXPECT_EQ(reg1(17) & 0x08, c.flags);
  EXPECT_EQ(reg1(20), c.flag_it);
  EXPECT_EQ(reg(27, 3).at(0) != 0, c.movimento);
}

// StartState is filled by position: reduction, intervention, movement. The lambda turns `nome`
// into the test's suffix, so each name must be unique and a valid identifier part.
INSTANTIATE_TEST_SUITE_P(
    Estados, Inicio,
    ::testing::Values(CasoInicio{"Fresh", {}, 0, 0x55, false},
                      CasoInicio{"ReductionToday", {true, false, false}, 0x08, 0x55, false},
                      CasoInicio{"Intervention", {false, true, false}, 0, 0xAA, false},
                      CasoInicio{"MovementToday", {false, false, true}, 0, 0x55, true}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(Fita, AReductionMadeTodayBlocksTheDay) {
  p_.set_start_state({true, false, false});
  EXPECT_EQ(send(0).rc, sim::rc_blocked_by_z);
}

TEST(FitaOptions, StartStatesFromTheListAndTheArguments) {
  sim::Options o;
  std::string err;
  ASSERT_TRUE(sim::parse_option_list("z-today,intervention,movement", o, err)) << err;
  EXPECT_TRUE(o.z_today && o.intervention && o.movement_today);
  // A fresh Options, so that flags set by the list above cannot pass for flags set by the
  // arguments.
  sim::Options a;
  const char* argv[] = {"ecf-sim", "--intervention"};
  ASSERT_TRUE(sim::parse_args(2, const_cast<char**>(argv), a, err)) << err;
  EXPECT_TRUE(a.intervention);
  EXPECT_FALSE(a.z_today || a.movement_today);
  sim::Options b;
  // The flag takes no value, and the refused item must leave it unset.
  EXPECT_FALSE(sim::parse_option_list("z-today=1", b, err));
  EXPECT_FALSE(b.z_today);
}

TEST_F(Fita, TotalizerCodesWithTheirHashAndNamesOfAnyLength) {
  ok(send(40, "#1Conta de Luz"), "name #1, short");
  ok(send(40, "02" + std::string(19, 'A')), "name 02, full");
  // The same unnamed code is refused differently by each command: #0 is a parameter error when
  // naming here, but a totalizer not programmed when a receipt asks for it below.
  EXPECT_EQ(send(40, "#0Nada").rc, sim::rc_param_type);
  EXPECT_EQ(send(40, "#x" + std::string(19, 'A')).rc, sim::rc_param_type);
  EXPECT_EQ(send(40, "#1").rc, sim::rc_param_count);
  // The receipt must follow the naming of #1, since the paper is then searched for that name.
  ok(send(25, "#100000000000100"), "receipt in #1");
  EXPECT_NE(paper_.find("Conta de Luz"), std::string::npos) << paper_;
  EXPECT_EQ(send(25, "#000000000000100").rc, sim::rc_nf_totalizer_not_programmed);
}

TEST(FitaYears, TwoDigitYearsFrom80AreTheLastCentury) {
  struct Caso {
    unsigned yy;
    int ano;
  };
  // 79 and 80 are the two sides of the turn: 2079, then 1980.
  for (const Caso& c : {Caso{0, 2000}, Caso{53, 2053}, Caso{79, 2079}, Caso{80, 1980}, Caso{98, 1998},
                        Caso{99, 1999}})
    EXPECT_EQ(sim::full_year(c.yy), c.ano) << c.yy;
}

TEST_F(Fita, TheFiscalMemoryReadingFrom98ToLaterIsARange) {
  // Before, 01/01/98 to 31/12/53 read as 2098 to 2053: an end before the
  // start.
  ok(send(8, "010198311253I"), "reading 1998 to 2053");
}

TEST_F(Fita, TableCheckWithNeitherAndTheFractionalClosingOfAPaidCoupon) {
  // The record is read by position, so keep the padding after the name and the width of `mesa` and
  // `cod`. The adjacent literals join into one string.
  const auto registro = [](const std::string& mesa, const std::string& cod) {
    return "0" + mesa + "00000100" "0" "00000000" "001000" + cod + std::string("Prato            ") + "II";
  };
  ok(send(80, registro("0001", "10000000000001")), "sale on table 1");
  ok(send(80, "20001" "0" "0000"), "table check with neither");
  // Differs from the accepted check only in its last field: with neither surcharge nor discount it
  // must be zero.
  EXPECT_EQ(send(80, "20001" "0" "0100").rc, sim::rc_param_type);
  ok(send(80, "40001"), "coupon of table 1, no CGC/CPF");
  ok(send(32, "a00000000000100"), "surcharge 1,00");
  ok(send(72, "0200000000000100"), "card 1,00");
  ok(send(72, "0100000000000100"), "cash 1,00");
  // Card and cash paid 1,00 + 1,00 = 2,00, while these parts add up to 3,00. The refusal must
  // leave the coupon open, as the next closing, 1,00 + 1,00, works on the same one.
  EXPECT_EQ(send(80, ";02" "00000000000100" "00000000000200").rc, sim::rc_payments_differ);
  ok(send(80, ";02" "00000000000100" "00000000000100"), "split into what was paid");
  // The fractional closing ends the coupon by itself; no command 34 is sent.
  EXPECT_FALSE(p_.coupon_open());
  EXPECT_NE(paper_.find("FECHAMENTO FRACIONADO EM 2 CUPONS"), std::string::npos) << paper_;
}

}  // namespace
