// The printer's sequence rules and what a coupon does to its registers.
#include <gtest/gtest.h>

#include "sim_test_util.h"

namespace {

using namespace simtest;

// Adds the two sequences most cases start from to the shared printer fixture. Each step expects
// acceptance, so a broken setup is reported at the step that failed.
class PrinterRules : public PrinterTest {
 protected:
  void sell_one(const std::string& rate = "FF") { expect_ok(send(9, item9(rate))); }
  // A complete sale of one 12,34 item, paid exactly in form 01. It leaves the day with movement,
  // which the cases on reduction, cancelling and rate programming depend on. The order is fixed:
  // open, sell, start the closing, pay, end.
  void whole_coupon() {
    expect_ok(send(0));
    sell_one();
    expect_ok(send(32, "A0000"));
    expect_ok(send(72, "0100000000001234"));
    expect_ok(send(34, "Obrigado\n\xFF"));
  }
};

TEST_F(PrinterRules, ScriptedCouponRunsWithoutARefusal) {
  expect_ok(send(0));
  for (int i = 1; i <= 5; ++i) expect_ok(send(9, item9("FF", i)));
  expect_ok(send(32, "A0000"));
  // Form 04 pays 1000,00 against 185,10 due. The last-payment register read below keeps the full
  // 100000, not the amount less change.
  expect_ok(send(72, "0400000000100000"));
  expect_ok(send(34));
  expect_ok(send(66, "cartao          "));
  expect_ok(send(67, "CTEF 0000000012354\n DEBITO EM CONTA CORRENTE\n"));
  expect_ok(send(21));
  // 12,34 x (1 + 2 + 3 + 4 + 5) sold under tax substitution.
  Reply t = parse(p_.handle(cmd(27)), 219);
  ASSERT_TRUE(t.ok);
  // Totals are seven BCD bytes each, and rate FF is added up at index 18, so it starts at byte
  // 126. 1234 x 15 = 18510.
  EXPECT_EQ(sim::get_bcd(t.data.data() + 18 * 7, 7), 18510u);
  EXPECT_EQ(reg_bcd(3, 9), 18510u);   // grand total
  EXPECT_EQ(reg_bcd(22, 7), 100000u);  // amount paid in the last coupon
  EXPECT_EQ(reg_bcd(52, 2), 1u);      // one credit or debit voucher
}

// One row of the refusal table: the commands in before must all be accepted, then cmd with args
// must be refused with exactly rc.
struct Refusal {
  const char* name;
  std::vector<std::pair<uint8_t, std::string>> before;
  uint8_t cmd;
  std::string args;
  uint16_t rc;
};

TEST_F(PrinterRules, OutOfOrderCommandsAreRefusedWithTheirReason) {
  const std::string item = item9();
  // The default item costs 12,34, and the amounts are chosen around it: 0,01 leaves the payment
  // open, 12,34 closes it, and a discount of 20,00 exceeds the total. In the quantity row,
  // position 44 follows 13 characters of code, 29 of description and 2 of rate. A row that should
  // fail for one reason must satisfy the other rules first, or the printer may answer with another
  // code.
  const std::vector<Refusal> table = {
      {"sale before opening", {}, 9, item, sim::rc_coupon_not_open},
      {"opening twice", {{0, ""}}, 0, "", sim::rc_coupon_open},
      {"rate 05 not programmed", {{0, ""}}, 9, item9("05"), sim::rc_rate_not_programmed},
      {"rate 00 not programmed", {{0, ""}}, 9, item9("00"), sim::rc_rate_not_programmed},
      {"closing with no item", {{0, ""}}, 32, "A0000", sim::rc_no_item_sold},
      {"payment before closing", {{0, ""}, {9, item}}, 72, "0100000000001234", sim::rc_not_totalized},
      {"end before closing", {{0, ""}, {9, item}}, 34, "", sim::rc_not_totalized},
      {"end before paid", {{0, ""}, {9, item}, {32, "D0000"}, {72, "0100000000000001"}}, 34, "",
       sim::rc_payment_open},
      {"sale after closing started", {{0, ""}, {9, item}, {32, "D0000"}}, 9, item, sim::rc_already_subtotaled},
      {"payment after fully paid", {{0, ""}, {9, item}, {32, "D0000"}, {72, "0100000000001234"}}, 72,
       "0100000000000001", sim::rc_payments_closed},
      {"payment form 09 not programmed", {{0, ""}, {9, item}, {32, "D0000"}}, 72, "0900000000001234",
       sim::rc_form_not_programmed},
      {"zero payment", {{0, ""}, {9, item}, {32, "D0000"}}, 72, "0100000000000000", sim::rc_null_payment},
      {"discount over the total", {{0, ""}, {9, item}}, 32, "d00000000002000", sim::rc_disc_over_total},
      {"cancel last item twice", {{0, ""}, {9, item}, {13, ""}}, 13, "", sim::rc_cancel_already_done},
      {"cancel item that is not there", {{0, ""}, {9, item}}, 31, "0002", sim::rc_item_not_found},
      {"cancel item zero", {{0, ""}, {9, item}}, 31, "0000", sim::rc_null_item},
      {"cancel coupon with none issued", {}, 14, "", sim::rc_cancel_not_right_after},
      {"reading X with a coupon open", {{0, ""}}, 6, "", sim::rc_coupon_open},
      {"reduction with a coupon open", {{0, ""}}, 5, "", sim::rc_coupon_open},
      {"sale of wrong length", {{0, ""}}, 9, item + "0", sim::rc_param_count},
      {"letters in the quantity", {{0, ""}}, 9, item9().replace(44, 4, "00x1"), sim::rc_param_type},
      {"zero quantity", {{0, ""}}, 9, item9("FF", 0), sim::rc_null_sale},
      {"passenger ticket on a coupon printer", {}, 37, std::string(261, '0'), sim::rc_coupon_printer},
      {"extra coupon with no coupon", {}, 85, "", sim::rc_extra_coupon_not_allowed},
      {"linked voucher with no coupon", {}, 66, "Cartao          ", sim::rc_voucher_not_allowed},
      {"voucher text with none open", {}, 67, "texto", sim::rc_no_report_or_voucher_open},
      {"closing a report when none is open", {}, 21, "", sim::rc_no_report_or_voucher_open},
      {"management report not programmed", {}, 83, "29", sim::rc_report_not_programmed},
      {"authentication with nothing to authenticate", {}, 16, "", sim::rc_auth_not_allowed},
      {"installments with form index too big", {{0, ""}, {9, item}, {32, "D0000"}}, 90,
       "09000000000012340300", sim::rc_form_index_too_big},
  };
  for (const Refusal& c : table) {
    SCOPED_TRACE(c.name);
    // A new printer for each row, so that no coupon, payment or cancellation carries over to the
    // next.
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
    for (auto& [b, a] : c.before) {
      // The last argument of cmd and that of parse must agree: asked for in the command, a return
      // code follows the status bytes and parse has to expect it.
      Reply r = parse(p.handle(cmd(b, a, true)), 0, true);
      ASSERT_EQ(r.rc, 0) << "setup command " << int(b);
    }
    Reply r = parse(p.handle(cmd(c.cmd, c.args, true)), 0, true);
    expect_refused(r, c.rc);
  }
}

TEST_F(PrinterRules, RefusalBitsNameTheReason) {
  // Status bits are tested with a mask because a refusal may set others beside the one looked for.
  Reply r = send(9, item9());
  EXPECT_EQ(r.st1 & 0x08, 0x08);  // "Comando Invalido"
  expect_ok(send(0));
  r = send(0);
  EXPECT_EQ(r.st1 & 0x02, 0x02);  // "Cupom Fiscal Aberto"
  r = send(9, item9("07"));
  EXPECT_EQ(r.st2 & 0x10, 0x10);  // "Aliquota Nao Programada"
  // Under the older protocol no return code follows the status bytes.
  Reply old = parse(p_.handle(cmd(9, item9("07"))), 0, false);
  // The reply is well formed although the command was refused; ok speaks of the reply, not of the
  // outcome. The reason is then found in the status bits alone.
  EXPECT_TRUE(old.ok);
  EXPECT_EQ(old.st2 & 0x10, 0x10);
}

TEST_F(PrinterRules, SecondReductionTheSameDayIsRefused) {
  whole_coupon();
  expect_ok(send(5));
  expect_refused(send(5), sim::rc_blocked_by_z);
  // The day is closed for sales too, and the flag says a Z was made.
  expect_refused(send(0), sim::rc_blocked_by_z);
  EXPECT_EQ(parse(p_.handle(cmd('#', "\x11")), 1).data[0] & 0x08, 0x08);
  // Next day everything is allowed again.
  now_ += 24 * 3600;
  expect_ok(send(0));
}

TEST_F(PrinterRules, DayLeftOpenWaitsForItsReduction) {
  whole_coupon();
  // Midnight passes with sales on the books and no reduction made. A sale is then refused until
  // the reduction, while reading X goes through. After this late reduction a coupon opens on the
  // same date, unlike after a reduction made on the day of the sales themselves.
  now_ += 24 * 3600;
  expect_refused(send(0), sim::rc_waiting_z);
  expect_ok(send(6));  // a reading X is still allowed
  expect_ok(send(5));
  expect_ok(send(0));
}

TEST_F(PrinterRules, ReductionStoresTheDayInTheFiscalMemory) {
  whole_coupon();
  // Read before the reduction, since the reduction takes the next number itself.
  uint64_t coo = reg_bcd(6, 3);
  expect_ok(send(5));
  EXPECT_EQ(reg_bcd(9, 2), 1u);        // CRZ
  EXPECT_EQ(reg_bcd(6, 3), coo + 1);   // the reduction has its own COO
  Reply mr = parse(p_.handle(cmd('>', "7")), 308);
  ASSERT_TRUE(mr.ok);
  // TP 19 of the last reduction: tax substitution, 12,34.
  EXPECT_EQ(sim::get_bcd(mr.data.data() + 1 + 9 + 7 + 7 + 32 + 18 * 7, 7), 1234u);
  Reply partial = parse(p_.handle(cmd(27)), 219);
  EXPECT_EQ(sim::get_bcd(partial.data.data() + 18 * 7, 7), 0u);  // the day starts again
  Reply check = parse(p_.handle(cmd(126)), 6);
  EXPECT_EQ(check.data[0], 2);  // header cell and one reduction
  // The whole 32768 bytes are read at once. Just a little of it has been written, so its last byte
  // still reads FF.
  Reply dump = parse(p_.handle(cmd(11, "MF")), 32768);
  ASSERT_TRUE(dump.ok);
  EXPECT_EQ(dump.data.back(), 0xFF);  // erased cells
}

TEST_F(PrinterRules, ItemSaleFormatsAndTheirAmounts) {
  expect_ok(send(0));
  // Command 9, a 10,00 % discount: 12,34 - 1,23.
  expect_ok(send(9, item9("01", 1, "00001234", "1000")));
  // Command 9 with an amount discount of 0,34 (8 digits).
  expect_ok(send(9, item9("02", 1, "00001234", "00000034")));
  // Command 56: quantity 1,500 with three decimals, unit 2,000.
  expect_ok(send(56, "0000000000001" + sim::fixed("Leite", 29) + "II" + "0001500" + "00002000" + "0000"));
  // Command 63: department 02, unit 1,000 x 3,000, code and description.
  std::string super = "03" "000001000" "0003000" "0000000000" "0000000000" "02" + std::string(20, '0') + "KG" +
                      std::string("789\0Arroz\0", 10);
  expect_ok(send(63, super));
  Reply sub = parse(p_.handle(cmd(29)), 7);
  // The last two items come to 3,00 each: 1,500 x 2,000 and 1,000 x 3,000. The subtotal is 2911,
  // and the surcharge of 11 makes the 2922 that is paid.
  EXPECT_EQ(sim::get_bcd(sub.data.data(), 7), 1111u + 1200u + 300u + 300u);
  expect_ok(send(32, "a00000000000011"));  // surcharge 0,11 on the total
  expect_ok(send(72, "0200000000002922"));
  expect_ok(send(34));
  Reply deps = parse(p_.handle(cmd('#', "\x22")), 600);
  // Department 02 is read from byte 30: ten BCD bytes that must not be zero once it has sold, then
  // ten of quantity with four decimals, so 3,000 reads as 30000.
  EXPECT_GT(sim::get_bcd(deps.data.data() + 30, 10), 0u);  // department 02 sold
  EXPECT_EQ(sim::get_bcd(deps.data.data() + 40, 10), 30000u);  // 3,0000 units
}

TEST_F(PrinterRules, CancelAfterTheEndTakesTheCouponBackOut) {
  whole_coupon();
  // Cancelling moves the 12,34 out of the day's total for its rate and into the cancellations. The
  // grand total does not go down, and a second cancel finds nothing more to take back.
  expect_ok(send(14));
  EXPECT_EQ(reg_bcd(4, 7), 1234u);  // cancellations
  EXPECT_EQ(reg_bcd(8, 2), 1u);     // cancelled coupons
  Reply t = parse(p_.handle(cmd(27)), 219);
  EXPECT_EQ(sim::get_bcd(t.data.data() + 18 * 7, 7), 0u);
  EXPECT_EQ(reg_bcd(3, 9), 1234u);  // the grand total keeps the sale
  expect_refused(send(14), sim::rc_cancel_already_done);
}

TEST_F(PrinterRules, CancelWhileOpenBalancesTheDay) {
  expect_ok(send(0));
  sell_one("01");
  sell_one("01");
  // The second item is cancelled by itself, then the coupon takes the first with it. Cancellations
  // must equal the 2468 sold: 1234 + 1234. Counting the cancelled item again with the coupon would
  // give 3702.
  expect_ok(send(13));
  expect_ok(send(14));
  EXPECT_FALSE(p_.coupon_open());
  EXPECT_EQ(reg_bcd(3, 9), 2468u);
  EXPECT_EQ(reg_bcd(4, 7), 2468u);
}

TEST_F(PrinterRules, ProgrammedFormAnswersItsNumber) {
  Reply r = send('G', "Vale Refeicao   1", 2);
  // The printer picks the number and answers it as two digits. Four forms exist already, so the
  // new one is 05.
  expect_ok(r);
  EXPECT_EQ(std::string(r.data.begin(), r.data.end()), "05");
  // The same sixteen-character name is refused although the digit after it differs, so the name
  // alone decides.
  expect_refused(send('G', "Vale Refeicao   0"), sim::rc_form_name_taken);
  // Refused: no form number goes before the status bytes.
  EXPECT_TRUE(parse(p_.handle(cmd('G', "short", true)), 0, true).ok);
  expect_ok(send(0));
  sell_one();
  expect_ok(send(32, "D0000"));
  expect_ok(send(72, "0500000000001234"));
}

TEST_F(PrinterRules, InstallmentsAndExtraCoupon) {
  expect_ok(send(0));
  sell_one();
  expect_ok(send(32, "P00000000"));
  // Form 04 takes the whole 12,34 in installments, so nothing is left to pay and the end is
  // accepted next.
  expect_ok(send(90, "04000000000012340300Parcelado"));
  expect_ok(send(34));
  expect_ok(send(85));
  // One extra coupon is allowed for each sale; it has just been printed.
  expect_refused(send(85), sim::rc_extra_coupon_not_allowed);
  EXPECT_NE(paper_.find("CUPOM ADICIONAL"), std::string::npos);
}

TEST_F(PrinterRules, ProgrammingRatesOnlyBeforeTheDaysMovement) {
  // 2500 is 25,00 % and the last digit, 1, marks the rate as ISS. It takes the first free place,
  // the fifth.
  expect_ok(send(7, "25001"));
  Reply r = parse(p_.handle(cmd(26)), 33);
  EXPECT_EQ(r.data[0], 5);
  // After the count byte each rate has two BCD bytes, so the fifth starts at 1 + 4 x 2 = 9.
  EXPECT_EQ(r.data[1 + 4 * 2], 0x25);
  Reply iss = parse(p_.handle(cmd('#', "\x1D")), 2);
  EXPECT_EQ(iss.data[0], 0x18);  // rates 04 and 05 are ISS
  whole_coupon();
  // With sales on the day's books, a new rate is refused even though there is still room for it.
  expect_refused(send(7, "03000"), sim::rc_movement_today);
}

TEST_F(PrinterRules, RegisterEncodings) {
  Reply h = parse(p_.handle(cmd('#', "\x0D")), 186);
  // The register gives the header as it was stored, line feeds and escape sequences included, so
  // the caller has to handle them.
  std::string header(h.data.begin(), h.data.end());
  EXPECT_NE(header.find('\n'), std::string::npos);
  EXPECT_NE(header.find('\x1B'), std::string::npos);
  Reply d = parse(p_.handle(cmd('#', "\x17")), 6);
  // One BCD byte each for day, month, year, hour, minute and second.
  EXPECT_EQ(d.data, (Bytes{0x15, 0x03, 0x24, 0x10, 0x00, 0x00}));  // 15/03/24 10:00:00
  Reply rates = parse(p_.handle(cmd(26)), 33);
  EXPECT_EQ(rates.data[0], 4);
  // A rate is a percentage with two decimals in two BCD bytes: 18 00 is 18,00 %.
  EXPECT_EQ(rates.data[1], 0x18);  // 18,00 %
  EXPECT_EQ(rates.data[2], 0x00);
  Reply it = parse(p_.handle(cmd('#', "\x14")), 1);
  EXPECT_EQ(it.data[0], 0x55);  // normal operation
}

TEST_F(PrinterRules, DrawerSensorReadsOpenAfterThePulse) {
  Reply closed = send(23, "", 1);
  EXPECT_EQ(closed.data[0] & 1, 0);
  // The pulse makes bit 0 of the sensor read open. It reads closed again once the clock has moved
  // on 60 seconds, with no command sent in between.
  expect_ok(send(22, "\xFF"));
  EXPECT_EQ(send(23, "", 1).data[0] & 1, 1);
  now_ += 60;
  EXPECT_EQ(send(23, "", 1).data[0] & 1, 0);
}

TEST_F(PrinterRules, NonFiscalDocuments) {
  // SU puts 50,00 in the drawer and SA takes 10,00 out, the second with the payment form named
  // after the amount. They are kept at indexes 29 and 28 of the day's totals.
  expect_ok(send(25, "SU00000000005000"));
  expect_ok(send(25, "SA00000000001000Dinheiro        "));
  Reply t = parse(p_.handle(cmd(27)), 219);
  EXPECT_EQ(sim::get_bcd(t.data.data() + 28 * 7, 7), 1000u);  // withdrawals
  EXPECT_EQ(sim::get_bcd(t.data.data() + 29 * 7, 7), 5000u);  // supplies
  expect_ok(send(20, "linha de texto"));
  // A report stays open after its text and keeps coupons out until command 21 closes it.
  expect_refused(send(0), sim::rc_nonfiscal_open);
  expect_ok(send(21));
  expect_ok(send(83, "01"));
  // Command 67 carries text for a management report as well as for a linked voucher; what is open
  // decides where it goes.
  expect_ok(send(67, "texto do relatorio"));
  expect_ok(send(21));
  // Two reports have been closed by now, yet this counter reads 1.
  EXPECT_EQ(reg_bcd(54, 3), 1u);  // GRG
}

TEST_F(PrinterRules, ClosingChoicesGiveTheirTotals) {
  // One item of 12,34, then each form of the start of the closing: the
  // surcharge-or-discount letter with a percentage or an amount, and both
  // at once after P or V (surcharge first).
  struct Case {
    const char* args;
    uint64_t total;
  };
  // Percentages are cut to whole cents: 10 % of 1234 is 123. With both at once, each is taken on
  // the original total: 5 % of 1234 is 61, where 5 % of the surcharged 1357 would be 67. So
  // P10000500 gives 1234 + 123 - 61 = 1296.
  const Case table[] = {
      {"A0000", 1234},
      {"A1000", 1234 + 123},
      {"D1000", 1234 - 123},
      {"a00000000000100", 1234 + 100},
      {"d00000000000100", 1234 - 100},
      {"P10000500", 1234 + 123 - 61},
      {"V0000000000010000000000000034", 1234 + 100 - 34},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.args);
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
    auto ask = [&](uint8_t k, std::string_view a, size_t n = 0) { return parse(p.handle(cmd(k, a, true)), n, true); };
    expect_ok(ask(0, ""));
    expect_ok(ask(9, item9()));
    expect_ok(ask(32, c.args));
    Reply sub = ask(29, "", 7);
    ASSERT_TRUE(sub.ok);
    EXPECT_EQ(sim::get_bcd(sub.data.data(), 7), c.total);
    // Paying exactly the expected total proves it a second time: if the printer held a larger one,
    // the end below would be refused as not fully paid.
    expect_ok(ask(72, "01" + sim::zero_pad(c.total, 14)));
    expect_ok(ask(34, "\n\xFF"));
    Reply paid = parse(p.handle(cmd('#', "\x16")), 7);
    EXPECT_EQ(sim::get_bcd(paid.data.data(), 7), c.total);
  }
}

TEST_F(PrinterRules, ConsumerFieldsOfTheOpeningReachThePaper) {
  // The opening ends with the first field not typed to its full width:
  // ESC and 0 alone, a short CPF alone, or all four fields full.
  const std::string cpf29 = sim::fixed("123.456.789-01 / 99.999.999", 29, '9');
  const std::string name30 = sim::fixed("Maria da Silva Cliente", 30, 'X');
  const std::string addr1 = sim::fixed("Rua das Flores, 12", 40, 'Y');
  const std::string addr2 = sim::fixed("Bairro Jardim", 40, 'Z');
  struct Case {
    std::string args;
    std::vector<std::string> shown, not_shown;
  };
  const Case table[] = {
      {"", {"CUPOM FISCAL"}, {"CPF/CNPJ"}},
      {"12345678901", {"CPF/CNPJ consumidor: 12345678901"}, {"Nome:"}},
      {cpf29 + name30 + addr1 + addr2, {cpf29, name30, addr1, addr2}, {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.args.size());
    std::string paper;
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); }, [&](const std::string& t) { paper += t; });
    // An opening with none of the fields, with one or with all four is accepted alike, and each
    // must leave a coupon open.
    expect_ok(parse(p.handle(cmd(0, c.args, true)), 0, true));
    EXPECT_TRUE(p.coupon_open());
    // The paper breaks lines at 48 columns, so the text is joined again before searching for a
    // field that may run across a break.
    for (const std::string& w : c.shown) EXPECT_NE(unwrapped(paper).find(w), std::string::npos) << w;
    for (const std::string& w : c.not_shown) EXPECT_EQ(unwrapped(paper).find(w), std::string::npos) << w;
  }
}

TEST_F(PrinterRules, UnitAndLongDescriptionGoToTheNextItemOnly) {
  expect_ok(send(0));
  const std::string longdesc = "Biscoito vitaminado de chocolate com recheio de morango, pacote de 200 g";
  // The first character selects what is set for the next item: 3 its unit, 4 its long description.
  // Both settings are used up by the first sale.
  expect_ok(send('>', "3KG"));
  expect_ok(send('>', "4" + longdesc));
  sell_one();
  sell_one();
  EXPECT_NE(unwrapped(paper_).find(longdesc), std::string::npos);
  EXPECT_NE(paper_.find(" KG x "), std::string::npos);
  EXPECT_NE(paper_.find(" UN x "), std::string::npos);  // the second item has the usual unit
  EXPECT_EQ(paper_.find(longdesc), paper_.rfind(longdesc));
  // Outside a coupon there is no next item to describe.
  sim::Printer idle({false, false}, [] { return wall(2024, 3, 15); });
  expect_refused(parse(idle.handle(cmd('>', "3KG", true)), 0, true), sim::rc_coupon_not_open);
  expect_refused(parse(idle.handle(cmd('>', "4" + longdesc, true)), 0, true), sim::rc_coupon_not_open);
}

TEST_F(PrinterRules, FinancialSurchargeOnlyBetweenClosingAndPayment) {
  expect_ok(send(0));
  sell_one();
  // The digits after the 2 are the amount, here 1,00. The printer refuses it before the closing
  // has started and again once a part has been paid, with the same reason both times.
  expect_refused(send('>', "20000000100"), sim::rc_not_totalized);
  expect_ok(send(32, "A0000"));
  expect_ok(send('>', "20000000100"));  // +1,00
  Reply sub = parse(p_.handle(cmd(29)), 7);
  EXPECT_EQ(sim::get_bcd(sub.data.data(), 7), 1234u + 100u);
  // The total is now 1334. A first payment of 500 leaves 834, and the second payment settles it
  // exactly.
  expect_ok(send(72, "0100000000000500"));
  expect_refused(send('>', "20000000100"), sim::rc_not_totalized);
  expect_ok(send(72, "0100000000000834"));
  expect_ok(send(34));
}

TEST_F(PrinterRules, ManyFormsProgrammedAtOnce) {
  // Forms 02 to 50, sixteen characters each: 786 bytes with ESC and I.
  std::string names;
  for (int n = 2; n <= 50; ++n) names += sim::fixed("Forma " + sim::zero_pad(unsigned(n), 2), 16);
  // 49 names of 16 characters make 784, plus 2 for the command.
  ASSERT_EQ(2 + names.size(), 786u);
  expect_ok(send('I', names));
  Reply forms = parse(p_.handle(cmd('#', "\x20")), 1925);
  ASSERT_TRUE(forms.ok);
  // The count includes form 01, which the command leaves as it was; form 50 therefore starts at 1
  // + 49 x 16 = 785.
  EXPECT_EQ(forms.data[0], 50);
  EXPECT_EQ(std::string(forms.data.begin() + 1, forms.data.begin() + 17), sim::fixed("Dinheiro", 16));
  EXPECT_EQ(std::string(forms.data.begin() + 1 + 49 * 16, forms.data.begin() + 1 + 50 * 16),
            sim::fixed("Forma 50", 16));
  // The new form 50 takes payments.
  expect_ok(send(0));
  sell_one();
  expect_ok(send(32, "A0000"));
  expect_ok(send(72, "5000000000001234"));
  expect_ok(send(34));
}

TEST(PrinterNoForms, CashMovementWithNoFormIsRefusedNotIndexed) {
  // A state file can hold a printer whose payment-form table is empty.
  sim::PrinterData d = sim::default_printer(false);
  d.forms.clear();
  sim::Printer p({false, false}, std::move(d), [] { return wall(2024, 3, 15); });
  // Neither movement names a form, and the table has none to book the cash under. The printer must
  // still send a whole reply with the reason, for a supply as for a withdrawal.
  for (const char* movement : {"SU00000000005000", "SA00000000001000"}) {
    Reply r = parse(p.handle(cmd(25, movement, true)), 0, true);
    ASSERT_TRUE(r.ok) << movement;
    EXPECT_EQ(r.rc, sim::rc_form_not_programmed) << movement;
    EXPECT_NE(r.st2, 0) << movement;
  }
}

TEST_F(PrinterRules, StepByStepClosingAndItemAdjustments) {
  expect_ok(send(0));
  sell_one("01");
  sell_one("01");
  // Both items start at 12,34. After the discount item 1 is 11,11; the surcharge on item 2 is
  // added and taken back, so the sum is 2345.
  expect_ok(send(']', "D0011000"));          // 10 % off item 1: -1,23
  expect_refused(send(']', "D0011000"), sim::rc_item_discount_done);
  expect_ok(send(']', "A00200000100"));      // +1,00 on item 2
  expect_ok(send('r', "A002"));              // and taken back
  expect_refused(send('r', "A002"), sim::rc_item_surcharge_cancel_refused);
  expect_refused(send('h', "D1000"), sim::rc_not_subtotaled);
  // From here on the subtotal is fixed: items can no longer be sold, and adjustments to the whole
  // coupon, refused just before, are accepted.
  expect_ok(send('g'));
  expect_refused(send(9, item9()), sim::rc_already_subtotaled);
  expect_ok(send('h', "d00000000000100"));   // -1,00 on the subtotal
  expect_refused(send('h', "d00000000000100"), sim::rc_discount_done);
  // Taking the discount back returns the total to 2345 and frees the way for the surcharge. It
  // works once, as there is then no discount left to cancel.
  expect_ok(send('i', "D"));
  expect_refused(send('i', "D"), sim::rc_subtotal_cancel_refused);
  expect_ok(send('h', "A1000"));             // +10 % of 23,45
  expect_ok(send('j'));
  Reply sub = parse(p_.handle(cmd(29)), 7);
  // Ten per cent of 2345 is 234,5 and is cut to 234, giving 2579.
  EXPECT_EQ(sim::get_bcd(sub.data.data(), 7), 2345u + 234u);
  expect_ok(send(72, "0100000000002579"));
  expect_ok(send(34));
  // What was taken back is not counted: neither the 1,00 added to item 2 nor the 1,00 off the
  // subtotal appears in these registers, just the 234 and the 123 that stood to the end.
  EXPECT_EQ(reg_bcd(30, 7), 234u);  // surcharges of the day
  EXPECT_EQ(reg_bcd(5, 7), 123u);   // discounts of the day
}

TEST(PrinterTicket, TicketPrinterOpensTicketsNotCoupons) {
  // The second flag makes this a ticket printer. It refuses the coupon opening, as a coupon
  // printer refuses command 37 in the table of refusals.
  sim::Printer p({false, true}, [] { return wall(2024, 3, 15); });
  EXPECT_EQ(parse(p.handle(cmd(0, "", true)), 0, true).rc, sim::rc_ticket_printer);
  std::string t = "100" + std::string(240, 'X') + "150324120000" + "12" + "003" + "1" + "SP";
  EXPECT_EQ(parse(p.handle(cmd(37, t, true)), 0, true).rc, 0);
  // An open ticket counts as an open coupon for the caller.
  EXPECT_TRUE(p.coupon_open());
}

}  // namespace
