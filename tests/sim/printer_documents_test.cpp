// The non-fiscal vouchers, the moves between payment forms and the
// passenger ticket: their sequence rules and what each does to the
// registers and to the paper.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim_test_util.h"

namespace {

using namespace simtest;

// Drives the printer p_ through numbered commands and reads the results back from its registers,
// its data and the text collected in paper_.
class Documents : public PrinterTest {
 protected:
  // One value of the full partial totals (command 87): the 22 fiscal
  // totalizers and their 6 adjustments, then 28 non-fiscal ones, the
  // withdrawals, supplies, and the non-fiscal discounts, surcharges and
  // cancellations.
  uint64_t partial(size_t index) {
    Reply r = parse(p_.handle(cmd(87)), 436);
    // Each value is 7 BCD bytes, so index 58 starts at byte 406. The last one used, 60, ends at
    // byte 427, inside the 436 of the reply.
    return sim::get_bcd(r.data.data() + index * 7, 7);
  }
  // Positions in the order above: 22 + 6 = 28 is the first non-fiscal totalizer, 28 of them reach
  // 55, and withdrawals and supplies take 56 and 57.
  static constexpr size_t kNf = 28, kNfDisc = 58, kNfSurch = 59, kNfCanc = 60;
  // A coupon of 12,34 paid with 5,00 in cash (form 01) and 7,34 by card
  // (form 04).
  void coupon_by_card() {
    expect_ok(send(0));
    expect_ok(send(9, item9()));
    // Command 32 closes the sale with an adjustment, here a surcharge of zero percent. It has to
    // come before the payments.
    expect_ok(send(32, "A0000"));
    // Two digits of form number, then 14 digits of amount in cents. The two payments make up 12,34
    // exactly, so there is no change.
    expect_ok(send(72, "0100000000000500"));
    expect_ok(send(72, "0400000000000734"));
    expect_ok(send(34));
  }
  unsigned coo() { return p_.data().coo; }
};

// Pads a payment form name to its 16-character field. The name may not be longer: the unsigned
// subtraction would wrap and the string constructor would throw.
std::string form(const std::string& name) { return name + std::string(16 - name.size(), ' '); }

// --- Linked vouchers -----------------------------------------------------------

TEST_F(Documents, LinkedVoucherNamesTheAmountAndTheCoupon) {
  coupon_by_card();
  // Nothing has been issued since the coupon, so the current COO is still the coupon's own number.
  const std::string coupon = sim::zero_pad(coo(), 6);
  const std::string cpf = "12345678901" + std::string(18, ' ');
  // Three near misses: one cent more than the card paid, a coupon number that is not the last one,
  // and a form the coupon did not use.
  expect_refused(send(66, form("Cartao") + "00000000000735" + coupon), sim::rc_voucher_not_allowed);
  expect_refused(send(66, form("Cartao") + "00000000000734" "999999"), sim::rc_voucher_not_allowed);
  expect_refused(send(66, form("Cheque") + "00000000000100" + coupon), sim::rc_voucher_not_allowed);
  // The fields are form (16), amount (14), coupon (6), consumer number (29, hence the 18 spaces)
  // and then the name.
  expect_ok(send(66, form("Cartao") + "00000000000734" + coupon + cpf + "Ana"));
  expect_ok(send(67, "TEF 1234\nAPROVADO"));
  expect_ok(send(21));
  // The count is 1, so the three refused attempts above did not advance it.
  EXPECT_EQ(reg_bcd(52, 2), 1u);  // CDC
  EXPECT_NE(paper_.find("COO do cupom: " + coupon), std::string::npos);
  EXPECT_NE(paper_.find("CPF/CNPJ consumidor: 12345678901\nNome: Ana\n"), std::string::npos);
  EXPECT_NE(paper_.find("APROVADO"), std::string::npos);
}

TEST_F(Documents, CopiesAndReversalOfTheLastLinkedVoucher) {
  // With no voucher issued yet, each of the three commands is refused with its own code.
  expect_refused(send(91), sim::rc_second_copy_not_allowed);
  expect_refused(send(92), sim::rc_reprint_not_allowed);
  expect_refused(send(102), sim::rc_cdc_reversal_not_allowed);
  coupon_by_card();
  // The amount and the coupon number may be left out.
  expect_ok(send(66, form("Cartao")));
  expect_ok(send(67, "VIA DO CLIENTE"));
  // Not while the voucher is still open.
  expect_refused(send(91), sim::rc_nonfiscal_open);
  expect_ok(send(21));
  const unsigned before = coo();
  // Command 91 gives the second copy and 92 the reprint, and each works once per voucher.
  expect_ok(send(91));
  expect_refused(send(91), sim::rc_second_copy_not_allowed);
  expect_ok(send(92));
  expect_refused(send(92), sim::rc_reprint_not_allowed);
  // Each copy took a COO number, while the two refusals took none.
  EXPECT_EQ(coo(), before + 2);
  EXPECT_NE(paper_.find("SEGUNDA VIA DE COMPROVANTE"), std::string::npos);
  // The copy carries the voucher's own text.
  EXPECT_NE(paper_.rfind("VIA DO CLIENTE"), paper_.find("VIA DO CLIENTE"));

  // The reversal opens a document of its own. It takes text with 67 and blocks a coupon until 21
  // closes it.
  expect_ok(send(102, "12345678901"));
  expect_refused(send(0), sim::rc_nonfiscal_open);
  expect_ok(send(67, "ESTORNADO"));
  expect_ok(send(21));
  EXPECT_EQ(reg_bcd(53, 2), 1u);  // NFC
  expect_refused(send(102), sim::rc_cdc_reversal_not_allowed);
  EXPECT_NE(paper_.find("ESTORNO DE COMPROVANTE"), std::string::npos);
}

TEST_F(Documents, AnotherDocumentEndsTheCopiesOfAVoucher) {
  coupon_by_card();
  expect_ok(send(66, form("Cartao")));
  expect_ok(send(21));
  // Any copy or reversal has to follow the voucher directly. This document comes between, so both
  // are refused although neither had been used.
  expect_ok(send(25, "SU00000000001000"));
  expect_refused(send(91), sim::rc_second_copy_not_allowed);
  expect_refused(send(102), sim::rc_cdc_reversal_not_allowed);
}

// --- Moving an amount between payment forms -----------------------------------

TEST_F(Documents, MovingAnAmountBetweenFormsOfTheLastCoupon) {
  coupon_by_card();
  // Read again after the move, so it has to refer to the printer's live forms and not to a copy.
  // Index 0 is form 01 and index 3 is form 04.
  const auto& f = p_.data().forms;
  // Source form, target form, amount: 2,00 leaves cash at 3,00 and brings the card to 9,34. The
  // move takes a COO number itself, which is why the voucher below names the coupon as coo - 1.
  expect_ok(send(74, form("Dinheiro") + form("Cartao") + "00000000000200"));
  EXPECT_EQ(f[0].day_total, 300);
  EXPECT_EQ(f[3].day_total, 934);
  EXPECT_EQ(f[3].last_coupon, 934);
  // A linked voucher for the form the amount went to takes it all.
  expect_ok(send(66, form("Cartao") + "00000000000934" + sim::zero_pad(p_.data().coo - 1, 6)));
  EXPECT_NE(paper_.find("ESTORNO DE FORMA DE PAGAMENTO"), std::string::npos);
}

TEST_F(Documents, MovesThatAreRefused) {
  // coupon tells whether a paid coupon comes before the move. rc is the refusal expected.
  struct Case {
    const char* name;
    bool coupon;
    std::string args;
    uint16_t rc;
  };
  const std::vector<Case> table = {
      {"no coupon ended", false, form("Dinheiro") + form("Cartao") + "00000000000100",
       sim::rc_form_reversal_not_allowed},
      {"more than the form paid", true, form("Dinheiro") + form("Cartao") + "00000000000501",
       sim::rc_reversal_over_source},
      {"unknown source", true, form("Vale") + form("Cartao") + "00000000000100",
       sim::rc_source_form_not_programmed},
      {"unknown target", true, form("Dinheiro") + form("Vale") + "00000000000100",
       sim::rc_target_form_not_programmed},
      {"nothing to move", true, form("Dinheiro") + form("Cartao") + "00000000000000",
       sim::rc_null_reversal},
      {"short payload", true, form("Dinheiro") + form("Cartao"), sim::rc_param_count},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // A new printer for each row, so no row depends on what an earlier one did.
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
    auto run = [&](uint8_t k, const std::string& a) { return parse(p.handle(cmd(k, a, true)), 0, true); };
    if (c.coupon) {
      // The same sale as coupon_by_card, repeated here because that helper works on p_ only.
      for (auto& [k, a] : std::vector<std::pair<uint8_t, std::string>>{
               {0, ""}, {9, item9()}, {32, "A0000"}, {72, "0100000000000500"},
               {72, "0400000000000734"}, {34, ""}})
        ASSERT_EQ(run(k, a).rc, 0);
    }
    expect_refused(run(74, c.args), c.rc);
  }
}

// --- The unlinked voucher --------------------------------------------------------

TEST_F(Documents, VoucherWithTwoAmountsBooksItsTotalizers) {
  const unsigned gnf = p_.data().gnf;
  expect_ok(send(77, "12345678901"));
  expect_refused(send(0), sim::rc_nonfiscal_open);
  expect_ok(send(78, "0100000000002500"));  // Recebimento 25,00
  expect_ok(send(78, "0200000000001000"));  // Conta de Luz 10,00
  // Item 002 and 0500, which is 5,00 %: 0,50 off 10,00 leaves 9,50.
  expect_ok(send(117, "D0020500"));         // 5 % off the second: -0,50
  // A small letter means an amount, a capital one a percentage. The total is now 25,00 + 9,50 +
  // 1,00 = 35,50, and no further amounts are taken.
  expect_ok(send(79, "a00000000000100"));   // +1,00 on the total
  expect_refused(send(78, "0100000000000100"), sim::rc_already_subtotaled);
  expect_ok(send(72, "0100000000004000"));
  expect_ok(send(34, "Obrigado\n\xFF"));
  EXPECT_EQ(p_.data().gnf, gnf + 1);
  // 25,00 and 9,50, the surcharge shared out in proportion.
  EXPECT_EQ(partial(kNf + 0) + partial(kNf + 1), 3550u);
  // Adjustments are also booked in totalizers of their own, besides changing the net amounts
  // above.
  EXPECT_EQ(partial(kNfDisc), 50u);
  EXPECT_EQ(partial(kNfSurch), 100u);
  EXPECT_EQ(p_.data().nf[0].count, 1u);
  EXPECT_EQ(p_.data().nf[1].count, 1u);
  // 40,00 paid, 4,50 of change out of the cash.
  EXPECT_EQ(p_.data().forms[0].day_total, 3550);
  // paper_ holds the printer's own bytes in code page 850, where C7 is the A with tilde, so this
  // text is not UTF-8.
  EXPECT_NE(paper_.find("COMPROVANTE N\xC7O FISCAL"), std::string::npos);
  EXPECT_NE(paper_.find("TROCO R$"), std::string::npos);
  EXPECT_NE(paper_.find("CPF/CNPJ consumidor: 12345678901"), std::string::npos);
}

// Goes through the subtotal, adjustment and totalizing commands one by one, where the test above
// closes with the single command 79. Each adjustment is made and taken back once, to show that
// only what remains is booked.
TEST_F(Documents, VoucherInExplicitSteps) {
  expect_ok(send(77));
  expect_ok(send(78, "0100000000001000"));
  expect_ok(send(78, "0300000000000500"));
  expect_ok(send(116, "0002"));          // the second amount cancelled
  expect_refused(send(116, "0002"), sim::rc_item_not_found);
  // Eight digits after the item number make this an amount. With four, as in D0020500, it would be
  // a percentage.
  expect_ok(send(117, "A00100000100"));  // +1,00 on the first
  expect_ok(send(118, "A001"));          // and taken back
  // An adjustment of the whole voucher needs the subtotal of command 107 first.
  expect_refused(send(108, "D1000"), sim::rc_not_subtotaled);
  expect_ok(send(107));
  expect_ok(send(108, "D1000"));         // -10 % of 10,00
  // Takes back the 10 % discount, so the 2,00 that follows comes off 10,00 and leaves 8,00 to pay.
  expect_ok(send(109, "D"));
  expect_ok(send(108, "d00000000000200"));
  // Totalizing has to come before the payment, which is otherwise refused.
  expect_ok(send(110));
  expect_ok(send(72, "0100000000000800"));
  expect_ok(send(34));
  EXPECT_EQ(partial(kNf + 0), 800u);
  // The cancelled 5,00 leaves its own totalizer empty and shows up under cancellations.
  EXPECT_EQ(partial(kNf + 2), 0u);
  EXPECT_EQ(partial(kNfCanc), 500u);
  // Only the 2,00 counts. The 1,00 of the withdrawn 10 % discount left no trace.
  EXPECT_EQ(partial(kNfDisc), 200u);
}

TEST_F(Documents, VoucherCancelledOpenOrRightAfter) {
  expect_ok(send(77));
  expect_ok(send(78, "0100000000001000"));
  // Cancels a voucher that is still open: its 10,00 goes to cancellations and not to totalizer 01.
  expect_ok(send(81));
  EXPECT_EQ(reg_bcd(53, 2), 1u);  // NFC
  EXPECT_EQ(partial(kNfCanc), 1000u);
  EXPECT_EQ(partial(kNf + 0), 0u);

  expect_ok(send(77));
  expect_ok(send(78, "0200000000000700"));
  expect_ok(send(79, "D0000"));
  expect_ok(send(72, "0200000000000700"));
  expect_ok(send(34));
  EXPECT_EQ(partial(kNf + 1), 700u);
  EXPECT_EQ(p_.data().forms[1].day_total, 700);
  // The voucher is already ended and paid here, so cancelling must also undo its totalizer and its
  // payment form. The 29 spaces leave the consumer number blank and put the name in its place.
  expect_ok(send(81, std::string(29, ' ') + "Ana"));
  EXPECT_EQ(partial(kNf + 1), 0u);
  // 10,00 from the first voucher and 7,00 from this one.
  EXPECT_EQ(partial(kNfCanc), 1700u);
  EXPECT_EQ(p_.data().forms[1].day_total, 0);
  EXPECT_EQ(reg_bcd(53, 2), 2u);
  expect_refused(send(81), sim::rc_cancel_already_done);
  EXPECT_NE(paper_.find("Nome: Ana"), std::string::npos);
}

TEST_F(Documents, VoucherCommandsOutOfOrder) {
  // The two usual starting points: a voucher just opened, and one holding a single amount of
  // 10,00.
  const std::vector<std::pair<uint8_t, std::string>> open = {{77, ""}};
  const std::vector<std::pair<uint8_t, std::string>> one = {{77, ""}, {78, "0100000000001000"}};
  // before brings a new printer into the state wanted, then cmd with args has to be refused with
  // rc.
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, std::string>> before;
    uint8_t cmd;
    std::string args;
    uint16_t rc;
  };
  // The discount row takes off exactly the 10,00 in the voucher, so a discount equal to the total
  // is already too much.
  const std::vector<Case> table = {
      {"amount with none open", {}, 78, "0100000000001000", sim::rc_no_nonfiscal_open},
      {"subtotal with none open", {}, 107, "", sim::rc_no_nonfiscal_open},
      {"item adjustment with none open", {}, 117, "D0010500", sim::rc_no_nonfiscal_open},
      {"opening twice", open, 77, "", sim::rc_nonfiscal_already_open},
      {"coupon inside the voucher", open, 0, "", sim::rc_nonfiscal_open},
      {"report text inside the voucher", open, 20, "texto", sim::rc_nonfiscal_open},
      {"report close inside the voucher", open, 21, "", sim::rc_nonfiscal_open},
      {"withdrawal totalizer", open, 78, "2900000000001000", sim::rc_cash_move_not_alone},
      {"totalizer not programmed", open, 78, "0500000000001000", sim::rc_nf_totalizer_not_programmed},
      {"totalizer zero", open, 78, "0000000000001000", sim::rc_nf_number_invalid},
      {"null amount", open, 78, "0100000000000000", sim::rc_null_receipt},
      {"closing with no amount", open, 79, "A0000", sim::rc_cnf_no_item},
      {"totalize with no amount", open, 110, "", sim::rc_cnf_no_item},
      {"discount over the total", one, 79, "d00000000001000", sim::rc_cnf_disc_over_total},
      {"both on a wrong length", one, 79, "T0100", sim::rc_param_count},
      {"payment before the closing", one, 72, "0100000000001000", sim::rc_not_totalized},
      {"end before the closing", one, 34, "", sim::rc_not_totalized},
      {"end before paid", {{77, ""}, {78, "0100000000001000"}, {79, "A0000"}}, 34, "",
       sim::rc_payment_open},
      {"item zero", one, 116, "0000", sim::rc_null_item},
      {"cancel with none issued", {}, 81, "", sim::rc_cancel_not_right_after},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
    // The preparing commands must all succeed, or a refusal below could come from the wrong state.
    for (auto& [b, a] : c.before) ASSERT_EQ(parse(p.handle(cmd(b, a, true)), 0, true).rc, 0);
    expect_refused(parse(p.handle(cmd(c.cmd, c.args, true)), 0, true), c.rc);
  }
}

// --- The passenger ticket --------------------------------------------------------

class Ticket : public Documents {
 protected:
  // A second printer with its second option on, which command 37 is tested with. It shares now_
  // and paper_ with the fixture, but send() still goes to p_, so tickets need the helper below.
  sim::Printer t_{{false, true}, [this] { return now_; }, [this](const std::string& s) { paper_ += s; }};
  Reply ticket(std::string_view a) { return parse(t_.handle(cmd(37, a, true)), 0, true); }
  // Builds 261 characters: 3 flags, six texts of 40, boarding as DDMMYYHHMMSS at offset 243, the
  // seat at 255, three more digits at 257 and the type at 260. The tests cut and replace by these
  // offsets, so a change of layout has to be carried over to them.
  static std::string fixed_part(const std::string& boarding = "150324143000") {
    auto text = [](const char* s) { return s + std::string(40 - std::strlen(s), ' '); };
    return "110" + text("Sao Paulo") + text("Santos") + text("L10") + text("P1") + text("Rui") +
           text("Centro") + boarding + "12" "003" "1";
  }
};

TEST_F(Ticket, PassengerDataInItsPlacesReachesThePaper) {
  // After the fixed part come the state (2), the passenger's document (6 + 23 = 29 characters) and
  // the name.
  expect_ok(ticket(fixed_part() + "SP" "123456" + std::string(23, ' ') + "Ana Souza"));
  EXPECT_TRUE(t_.coupon_open());
  EXPECT_NE(paper_.find("BILHETE DE PASSAGEM"), std::string::npos);
  EXPECT_NE(paper_.find("DE:      Sao Paulo\n"), std::string::npos);
  EXPECT_NE(paper_.find("EMBARQUE: 15/03/24 14:30:00\n"), std::string::npos);
  EXPECT_NE(paper_.find("UF DESTINO: SP\n"), std::string::npos);
  EXPECT_NE(paper_.find("RG passageiro: 123456\nNome: Ana Souza\n"), std::string::npos);
  // Flags 1, 1, 0: the stub and the amount paid.
  EXPECT_NE(paper_.find("CANHOTO"), std::string::npos);
  EXPECT_NE(paper_.find("VALOR PAGO IMPRESSO"), std::string::npos);
}

TEST_F(Ticket, FieldsThePrinterRefuses) {
  struct Case {
    const char* name;
    std::string payload;
    uint16_t rc;
  };
  // The first row is one character below the shortest form accepted. The last row would also name
  // an unknown state, xx, so its code shows that the length is judged first.
  const std::vector<Case> table = {
      // The type may be left out with all after it (260), no more.
      {"short fixed part", fixed_part().substr(0, 259), sim::rc_param_count},
      {"flag not 0 or 1", "2" + fixed_part().substr(1), sim::rc_param_type},
      {"boarding on day 32", fixed_part("320324143000"), sim::rc_bad_datetime},
      {"boarding at 25 o'clock", fixed_part("150324253000"), sim::rc_bad_datetime},
      {"seat not digits", fixed_part().replace(255, 2, "1x"), sim::rc_param_type},
      // A state cut to one letter is no state.
      {"one-letter state", fixed_part() + "S " "123", sim::rc_bad_state},
      {"unknown state", fixed_part() + "XX", sim::rc_bad_state},
      {"longer than its fields", fixed_part() + std::string(142, 'x'), sim::rc_param_count},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    sim::Printer p({false, true}, [] { return wall(2024, 3, 15); });
    expect_refused(parse(p.handle(cmd(37, c.payload, true)), 0, true), c.rc);
  }
}

TEST_F(Ticket, TheOpeningWithoutTypeOrStateIsTaken) {
  sim::Printer p({false, true}, [] { return wall(2024, 3, 15); });
  // 260 characters drop just the type, the last character of the fixed part.
  expect_ok(parse(p.handle(cmd(37, fixed_part().substr(0, 260), true)), 0, true));
  EXPECT_TRUE(p.coupon_open());
}

TEST_F(Ticket, TicketSellsAndClosesAsACoupon) {
  const unsigned tickets = t_.data().tickets;
  expect_ok(ticket(fixed_part()));  // no state, no passenger
  // Sends to t_, where the ticket is open.
  auto run = [&](uint8_t k, const std::string& a) { return parse(t_.handle(cmd(k, a, true)), 0, true); };
  expect_ok(run(9, item9()));
  // Cancels the item just sold, so one item of 12,34 remains and the exact payment below closes
  // the ticket.
  expect_ok(run(13, ""));
  expect_ok(run(9, item9()));
  expect_ok(run(32, "D0000"));
  expect_ok(run(72, "0100000000001234"));
  expect_ok(run(34, ""));
  // Read after the end of the ticket, so this does not show whether the opening or the end raises
  // the count.
  EXPECT_EQ(t_.data().tickets, tickets + 1);
  EXPECT_EQ(t_.data().gt, 1234u + 1234u) << "the cancelled item stays in the grand total";
  EXPECT_NE(paper_.find("BP:"), std::string::npos);
}

}  // namespace
