// Closing a coupon: surcharge or discount on the total, payments, the end
// with its message, and what the coupon books on the day's totals.
#include "sim/printer.h"

namespace sim {

namespace {

Outcome refuse(uint16_t rc) { return {rc, {}, false, {}}; }

}  // namespace

// Takes one letter and its digits, or nothing for a closing without adjustment. The coupon changes
// only after the last check, so a refused closing can be sent again. Moving to the paying phase
// shuts out further sales and item cancels and lets payments and the financial surcharge in.
Outcome Printer::start_closing(std::string_view a) {
  if (doc_ != Doc::coupon) return refuse(rc_coupon_not_open);
  if (cp_.phase != Coupon::Phase::selling) return refuse(rc_already_subtotaled);
  // After the step-by-step subtotal only an untouched subtotal may still be
  // closed the older way; its adjustments would be lost otherwise.
  if (cp_.subtotaled && (cp_.sub_disc || cp_.sub_surch)) return refuse(rc_already_subtotaled);
  const int64_t net = cp_.net_items();
  if (net <= 0) return refuse(rc_no_item_sold);
  int64_t disc = 0, surch = 0;
  uint64_t v1 = 0, v2 = 0;
  if (!a.empty()) {
    char k = a[0];
    std::string_view v = a.substr(1);
    if (k == 'A' || k == 'D') {  // a percentage, 4 digits
      // Four digits are hundredths of a percent, and the division drops the fraction of a cent:
      // 1250 on a net of 999 gives 999 * 1250 / 10000 = 124.
      if (v.size() != 4) return refuse(rc_param_count);
      if (!parse_digits(v, v1)) return refuse(rc_param_type);
      (k == 'A' ? surch : disc) = net * int64_t(v1) / 10000;
    } else if (k == 'a' || k == 'd') {  // an amount, 14 digits
      if (v.size() != 14) return refuse(rc_param_count);
      if (!parse_digits(v, v1)) return refuse(rc_param_type);
      (k == 'a' ? surch : disc) = int64_t(v1);
    } else if (k == 'P' || k == 'V') {  // both: surcharge, then discount
      size_t w = k == 'P' ? 4 : 14;
      if (v.size() != 2 * w) return refuse(rc_param_count);
      if (!parse_digits(v.substr(0, w), v1) || !parse_digits(v.substr(w), v2))
        return refuse(rc_param_type);
      // Both percentages are taken on the same net, not one on top of the other: on 2000, a
      // surcharge of 1000 and a discount of 0500 give 200 and 100, so the total is 2100.
      surch = k == 'P' ? net * int64_t(v1) / 10000 : int64_t(v1);
      disc = k == 'P' ? net * int64_t(v2) / 10000 : int64_t(v2);
    } else {
      return refuse(rc_param_type);
    }
  }
  // The total must stay above zero with the surcharge counted in: on a net of 1000 with a
  // surcharge of 100, a discount of 1099 passes and 1100 is refused.
  if (disc >= net + surch) return refuse(rc_disc_over_total);
  cp_.sub_disc = disc;
  cp_.sub_surch = surch;
  cp_.phase = Coupon::Phase::paying;
  std::string s = "SUBTOTAL R$                    " + money(net) + "\n";
  if (surch) s += "ACR\x90SCIMO                     +" + money(surch) + "\n";  // "ACRÉSCIMO"
  if (disc) s += "DESCONTO                      -" + money(disc) + "\n";
  s += "TOTAL R$                       " + money(cp_.total()) + "\n";
  print(s);
  touch();
  return {};
}

// `form` is an index from 0 into d_.forms and is not tested here, so the caller checks its range
// first, as pay_by_code() and pay_installments() do when they turn numbers counted from 1 into
// indices.
Outcome Printer::pay(int form, int64_t amount, unsigned installments, std::string_view text) {
  // The unlinked non-fiscal voucher is paid as a coupon is.
  Coupon* doc = doc_ == Doc::coupon ? &cp_ : doc_ == Doc::nf_voucher ? &nf_ : nullptr;
  if (!doc) return refuse(rc_coupon_not_open);
  Coupon& c = *doc;
  if (c.phase == Coupon::Phase::selling) return refuse(rc_not_totalized);
  if (c.phase == Coupon::Phase::paid) return refuse(rc_payments_closed);
  if (amount <= 0) return refuse(rc_null_payment);
  Payment p;
  p.form = form;
  p.amount = amount;
  p.installments = installments;
  p.text = std::string(trim(text));
  c.pays.push_back(p);
  c.paid += amount;
  // Paying more than is due is accepted, the excess being the change: on a total of 1000, payments
  // of 600 and 500 leave 1100 paid, and a third one is refused.
  if (c.paid >= c.total()) c.phase = Coupon::Phase::paid;
  std::string s = fixed(d_.forms[size_t(form)].name, 16) + "               " + money(amount) + "\n";
  if (installments > 1) s += "  em " + std::to_string(installments) + " parcelas\n";
  if (!p.text.empty()) s += "  " + p.text + "\n";
  print(s);
  touch();
  return {};
}

Outcome Printer::pay_by_code(std::string_view a) {
  // form code 2, amount 14, then an optional text of up to 80
  if (a.size() < 16 || a.size() > 96) return refuse(rc_param_count);
  uint64_t code = 0, amount = 0;
  if (!parse_digits(a.substr(2, 14), amount)) return refuse(rc_param_type);
  std::string_view c = trim(a.substr(0, 2));
  if (!parse_digits(c, code)) return refuse(rc_param_type);
  if (code < 1 || code > d_.forms.size()) return refuse(rc_form_not_programmed);
  return pay(int(code - 1), int64_t(amount), 0, a.substr(16));
}

Outcome Printer::pay_installments(std::string_view a) {
  // form number 2, amount 14, installments 2, then an optional text
  if (a.size() < 18 || a.size() > 98) return refuse(rc_param_count);
  uint64_t n = 0, amount = 0, parts = 0;
  if (!parse_digits(a.substr(0, 2), n) || !parse_digits(a.substr(2, 14), amount) ||
      !parse_digits(a.substr(16, 2), parts))
    return refuse(rc_param_type);
  if (n == 0) return refuse(rc_form_not_programmed);
  if (n > d_.forms.size()) return refuse(rc_form_index_too_big);
  if (parts == 0) return refuse(rc_param_type);
  return pay(int(n - 1), int64_t(amount), unsigned(parts), a.substr(18));
}

Outcome Printer::end_closing(std::string_view a) {
  if (doc_ == Doc::nf_voucher) return voucher_end(a);
  if (doc_ != Doc::coupon) return refuse(rc_coupon_not_open);
  if (cp_.phase == Coupon::Phase::selling) return refuse(rc_not_totalized);
  if (cp_.phase == Coupon::Phase::paying) return refuse(rc_payment_open);
  if (a.size() > 496) return refuse(rc_param_count);
  // Booking waits until nothing can be refused any more, so a failed end leaves the day's totals
  // as they were.
  commit_coupon();
  std::string promo(a);
  while (!promo.empty() && (uint8_t(promo.back()) == 0xFF || promo.back() == '\n')) promo.pop_back();
  std::string s;
  if (cp_.paid > cp_.total()) s += "TROCO R$                       " + money(cp_.paid - cp_.total()) + "\n";
  if (!promo.empty()) s += promo + "\n";
  s += (cp_.ticket ? "BP:" : "CCF:") + zero_pad(cp_.ccf, 6) + "\n";
  print(s + doc_footer());
  doc_ = Doc::none;
  // cp_ keeps the ended coupon: cancel_coupon() takes its bookings back and extra_coupon() prints
  // it again, and both go by these marks.
  last_was_coupon_ = true;
  last_cancelled_ = false;
  extra_done_ = false;
  voucher_done_ = false;
  auth_count_ = 0;
  touch();
  return {};
}

Outcome Printer::extra_coupon() {
  // A coupon gets one copy, and only if it was the last document and has not been cancelled. The
  // copy comes from cp_ and leaves out the closing message.
  if (doc_ != Doc::none || !last_was_coupon_ || last_cancelled_ || extra_done_)
    return refuse(rc_extra_coupon_not_allowed);
  extra_done_ = true;
  print_coupon(cp_, "", true);
  return {};
}

void Printer::print_coupon(const Coupon& c, std::string_view promo, bool copy) {
  std::string s = doc_header(copy ? "CUPOM ADICIONAL" : "CUPOM FISCAL");
  for (size_t i = 0; i < c.items.size(); ++i) {
    const Item& it = c.items[i];
    s += zero_pad(i + 1, 3) + " " + it.code + " " + it.desc + (it.cancelled ? " (cancelado)" : "") +
         "   " + money(it.net()) + "\n";
  }
  s += "TOTAL R$                       " + money(c.total()) + "\n";
  for (const Payment& p : c.pays)
    s += fixed(d_.forms[size_t(p.form)].name, 16) + "               " + money(p.amount) + "\n";
  if (!promo.empty()) s += std::string(promo) + "\n";
  print(s + doc_footer());
}

// Books the items, then the closing's adjustments, then the payments. It also runs when an open
// coupon is cancelled, so it has to cope with no items, no live items and payments short of the
// total.
void Printer::commit_coupon() {
  DayTotals& day = d_.day;
  Coupon& c = cp_;
  c.booked.clear();
  const int64_t live = c.net_items();
  const int64_t adjust = c.sub_surch + c.fin_surch - c.sub_disc;
  int64_t given = 0;
  size_t last_live = c.items.size();
  for (size_t i = 0; i < c.items.size(); ++i)
    if (!c.items[i].cancelled) last_live = i;
  for (size_t i = 0; i < c.items.size(); ++i) {
    const Item& it = c.items[i];
    const int t = it.iss ? 1 : 0;
    // This comes before the test for cancelled items and ignores the discount: the grand total
    // takes the full sale, while discounts and cancels are tallied apart.
    d_.gt += uint64_t(it.gross + it.surcharge);
    day.disc[size_t(t)] += it.discount;
    day.surch[size_t(t)] += it.surcharge;
    if (it.cancelled) {
      day.canc[size_t(t)] += it.net();
      continue;
    }
    // The closing's surcharge or discount is shared out over the live
    // items in proportion to their value; the last one takes the rest.
    int64_t share = i == last_live ? adjust - given : (live ? adjust * it.net() / live : 0);
    // Example: live items of 333 and 667 with a closing discount of 100 make adjust -100. The
    // first share is -33 and the last -100 + 33 = -67, so 300 and 600 are booked and no cent is
    // lost.
    given += share;
    Booking b{it.tot, it.iss, it.dept, it.net() + share, it.qty_milli};
    day.tot[size_t(it.tot)] += b.amount;
    if (it.dept >= 0) {
      d_.deps[size_t(it.dept)].total += b.amount;
      d_.deps[size_t(it.dept)].qty_milli += it.qty_milli;
    }
    c.booked.push_back(b);
  }
  // Discounts and surcharges of the closing, counted on the side (ICMS or
  // ISS) that holds most of the coupon.
  int64_t iss_part = 0;
  for (const Booking& b : c.booked)
    if (b.iss) iss_part += b.amount;
  // An exact half goes to index 0, the ICMS side: with live at 1000, an ISS part of 500 fails 1000
  // > 1000, while 600 passes with 1200.
  const size_t side = iss_part * 2 > live ? 1 : 0;
  day.disc[side] += c.sub_disc;
  day.surch[side] += c.sub_surch;
  day.fin_surch += c.fin_surch;
  d_.gt += uint64_t(c.sub_surch + c.fin_surch);
  // All forms are cleared first because the loop below adds up: one form may be used for several
  // payments of a coupon.
  for (PaymentForm& f : d_.forms) f.last_coupon = 0;
  for (const Payment& p : c.pays) {
    d_.forms[size_t(p.form)].day_total += p.amount;
    d_.forms[size_t(p.form)].last_coupon += p.amount;
  }
  // The change comes out of the cash.
  if (c.paid > c.total() && !d_.forms.empty()) d_.forms[0].day_total -= c.paid - c.total();
  d_.last_paid = c.paid;
  touch();
}

// Undoes commit_coupon(), which must have run on cp_, and is called once per commit. The booked
// amounts move from the totalizers to the cancels; the grand total is left as it is.
void Printer::reverse_coupon() {
  DayTotals& day = d_.day;
  for (const Booking& b : cp_.booked) {
    day.tot[size_t(b.tot)] -= b.amount;
    day.canc[b.iss ? 1 : 0] += b.amount;
    if (b.dept >= 0) {
      d_.deps[size_t(b.dept)].total -= b.amount;
      d_.deps[size_t(b.dept)].qty_milli -= b.qty_milli;
    }
  }
  cp_.booked.clear();
  for (const Payment& p : cp_.pays) {
    d_.forms[size_t(p.form)].day_total -= p.amount;
    d_.forms[size_t(p.form)].last_coupon = 0;
  }
  // Mirrors the change step of commit_coupon(): for 1100 paid on a total of 1000, the commit added
  // 1100 and took 100 from the first form; here 1100 has gone out and 100 comes back.
  if (cp_.paid > cp_.total() && !d_.forms.empty()) d_.forms[0].day_total += cp_.paid - cp_.total();
  touch();
}

}  // namespace sim
