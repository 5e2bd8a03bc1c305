// The unlinked non-fiscal voucher: a document of its own that registers
// amounts on the non-fiscal totalizers, is closed and paid as a coupon is
// (in one command or in explicit steps), and may be cancelled while open or
// right after it ended.
#include <algorithm>

#include "sim/printer.h"

namespace sim {

namespace {

Outcome refuse(uint16_t rc) { return {rc, {}, false, {}}; }

}  // namespace

// Offers nf_ to the explicit closing and payment steps only while a voucher is the open document;
// at any other time the pointer is null and the first code says why. The other two codes make the
// refusals speak of a voucher rather than of a coupon.
Printer::Steps Printer::voucher_steps() {
  return {doc_ == Doc::nf_voucher ? &nf_ : nullptr, rc_no_nonfiscal_open, rc_cnf_no_item,
          rc_cnf_disc_over_total};
}

Outcome Printer::voucher_open(std::string_view a) {
  if (a.size() > 139) return refuse(rc_param_count);
  // Each kind of open document has its own refusal, so the general non-fiscal one comes last and
  // catches whatever is left. The checks run before any counter moves: a refused opening uses up
  // no COO or GNF.
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ == Doc::nf_voucher) return refuse(rc_nonfiscal_already_open);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open);
  if (uint16_t rc = fiscal_day_check()) return refuse(rc);
  start_movement();
  ++d_.coo;
  ++d_.gnf;
  // Starting from a fresh Coupon drops the items, payments and bookings of the previous voucher,
  // so from here on that one can no longer be undone.
  nf_ = Coupon{};
  // Taken after the increment, so the voucher keeps its own number. voucher_cancel prints it
  // later, when d_.coo has already moved on.
  nf_.coo = d_.coo;
  nf_.consumer = std::string(a);
  doc_ = Doc::nf_voucher;
  // A voucher is not a coupon, so authenticate refuses from now on.
  last_was_coupon_ = false;
  nf_closed_coo_ = 0;
  print(doc_header("COMPROVANTE N\xC7O FISCAL") + consumer_lines(a));  // "NÃO"
  touch();
  return {};
}

Outcome Printer::voucher_register(std::string_view a) {
  // The totalizer's number (2) and the amount (14).
  if (a.size() != 16) return refuse(rc_param_count);
  uint64_t n = 0, v = 0;
  // Both fields are digits only: "0500000000001250" gives totalizer 5 and 1250 cents.
  if (!parse_digits(a.substr(0, 2), n) || !parse_digits(a.substr(2), v)) return refuse(rc_param_type);
  if (doc_ != Doc::nf_voucher) return refuse(rc_no_nonfiscal_open);
  if (nf_.phase != Coupon::Phase::selling || nf_.subtotaled) return refuse(rc_already_subtotaled);
  // Withdrawals and supplies have their own command: each is a document
  // of its own.
  if (n == kNfTotals - 1 || n == kNfTotals) return refuse(rc_cash_move_not_alone);
  // The range has to be settled before the name is looked up: n is unsigned, and n - 1 with n at 0
  // would wrap to a huge index.
  if (n < 1 || n > kNfTotals) return refuse(rc_nf_number_invalid);
  if (trim(d_.nf[n - 1].name).empty()) return refuse(rc_nf_totalizer_not_programmed);
  if (v == 0) return refuse(rc_null_receipt);
  Item it;
  // The index is zero-based here, as voucher_commit uses it on d_.nf, while the printed code keeps
  // the number counted from one.
  it.tot = int(n - 1);
  it.code = zero_pad(n, 2);
  it.desc = std::string(trim(d_.nf[n - 1].name));
  it.gross = int64_t(v);
  nf_.items.push_back(it);
  // The number printed is the item's place after the push, and it is the number
  // voucher_cancel_item takes.
  print(zero_pad(nf_.items.size(), 3) + " " + it.code + " " + fixed(it.desc, 19) + "       " +
        money(it.gross) + "\n");
  touch();
  return {};
}

// Applies the closing's surcharge, discount or both and moves the voucher to paying. Capital
// letters take percentages in hundredths, small letters take amounts: A or a adds, D or d deducts,
// T or t gives the surcharge and then the discount. "D0500" on 20000 cents deducts 20000 * 500 /
// 10000 = 1000.
Outcome Printer::voucher_start_closing(std::string_view a) {
  if (a.empty()) return refuse(rc_param_count);
  const char k = a[0];
  std::string_view v = a.substr(1);
  const bool pct = k == 'A' || k == 'D' || k == 'T';
  const bool both = k == 'T' || k == 't';
  if (std::string_view("ADTadt").find(k) == std::string_view::npos) return refuse(rc_param_type);
  // Width of one value. T therefore needs 8 digits after the letter and t needs 28; any other
  // length is refused.
  const size_t w = pct ? 4 : 14;
  if (v.size() != (both ? 2 * w : w)) return refuse(rc_param_count);
  uint64_t v1 = 0, v2 = 0;
  if (!parse_digits(v.substr(0, w), v1) || (both && !parse_digits(v.substr(w), v2)))
    return refuse(rc_param_type);
  if (doc_ != Doc::nf_voucher) return refuse(rc_no_nonfiscal_open);
  if (nf_.phase != Coupon::Phase::selling) return refuse(rc_already_subtotaled);
  // A subtotal taken without an adjustment may still get one here; a subtotal that already has one
  // may not.
  if (nf_.subtotaled && (nf_.sub_disc || nf_.sub_surch)) return refuse(rc_already_subtotaled);
  const int64_t net = nf_.net_items();
  if (net <= 0) return refuse(rc_cnf_no_item);
  // Integer division drops the fraction of a cent: 2.50% of 999 is 24.975 and gives 24.
  auto value = [&](uint64_t x) { return pct ? net * int64_t(x) / 10000 : int64_t(x); };
  int64_t surch = 0, disc = 0;
  if (both) {
    surch = value(v1);
    disc = value(v2);
  } else {
    (k == 'A' || k == 'a' ? surch : disc) = value(v1);
  }
  // Both values were worked out on the net of the items, not one on top of the other. A discount
  // equal to the whole is refused too: with net 1000 and surcharge 100, 1100 is refused and 1099
  // leaves 1 to pay.
  if (disc >= net + surch) return refuse(rc_cnf_disc_over_total);
  nf_.sub_surch = surch;
  nf_.sub_disc = disc;
  nf_.phase = Coupon::Phase::paying;
  std::string s = "SUBTOTAL R$                    " + money(net) + "\n";
  if (surch) s += "ACR\x90SCIMO                     +" + money(surch) + "\n";  // "ACRÉSCIMO"
  if (disc) s += "DESCONTO                      -" + money(disc) + "\n";
  s += "TOTAL R$                       " + money(nf_.total()) + "\n";
  print(s);
  touch();
  return {};
}

// Books the finished voucher on the totalizers, the day and the payment forms. It keeps what it
// booked in c.booked, because voucher_cancel reverses exactly those amounts instead of working out
// the shares again.
void Printer::voucher_commit() {
  Coupon& c = nf_;
  DayTotals& day = d_.day;
  c.booked.clear();
  const int64_t live = c.net_items();
  const int64_t adjust = c.sub_surch - c.sub_disc;
  // Starts one past the end, so with no live item it matches no index.
  size_t last_live = c.items.size();
  for (size_t i = 0; i < c.items.size(); ++i)
    if (!c.items[i].cancelled) last_live = i;
  int64_t given = 0;
  for (size_t i = 0; i < c.items.size(); ++i) {
    const Item& it = c.items[i];
    day.nf_disc += it.discount;
    day.nf_surch += it.surcharge;
    if (it.cancelled) {
      // A cancelled item counts as a cancellation of the day, takes no share of the adjustment and
      // leaves its totalizer alone.
      day.nf_canc += it.net();
      continue;
    }
    // The closing's adjustment is shared out over the live amounts, as in
    // a coupon; the last one takes the rest.
    const int64_t share = i == last_live ? adjust - given : (live ? adjust * it.net() / live : 0);
    // With items of 333, 333 and 334 and a discount of 100, the first two take -33 each and the
    // last takes -100 + 66 = -34, so no cent is lost to truncation.
    given += share;
    Booking b{it.tot, false, -1, it.net() + share, 0};
    NfTotalizer& t = d_.nf[size_t(it.tot)];
    t.total += b.amount;
    ++t.count;
    c.booked.push_back(b);
  }
  day.nf_disc += c.sub_disc;
  day.nf_surch += c.sub_surch;
  for (const Payment& p : c.pays) d_.forms[size_t(p.form)].day_total += p.amount;
  // Payments are added as tendered, so the change comes off the first form, whichever form was
  // used to pay. For a total of 1000 paid with 1500 in form 0, the form gains 1500 - 500 = 1000.
  if (c.paid > c.total() && !d_.forms.empty()) d_.forms[0].day_total -= c.paid - c.total();
  touch();
}

Outcome Printer::voucher_end(std::string_view a) {
  if (nf_.phase == Coupon::Phase::selling) return refuse(rc_not_totalized);
  if (nf_.phase == Coupon::Phase::paying) return refuse(rc_payment_open);
  if (a.size() > 496) return refuse(rc_param_count);
  // Comes after every refusal, so a voucher that may not end yet books nothing.
  voucher_commit();
  std::string promo(a);
  while (!promo.empty() && (uint8_t(promo.back()) == 0xFF || promo.back() == '\n')) promo.pop_back();
  std::string s;
  if (nf_.paid > nf_.total()) s += "TROCO R$                       " + money(nf_.paid - nf_.total()) + "\n";
  if (!promo.empty()) s += promo + "\n";
  print(s + doc_footer());
  doc_ = Doc::none;
  // Marks this voucher as the latest document. As soon as another document advances d_.coo the two
  // differ, and voucher_cancel refuses.
  nf_closed_coo_ = d_.coo;
  nf_cancelled_ = false;
  touch();
  return {};
}

Outcome Printer::voucher_cancel(std::string_view a) {
  if (a.size() > 139) return refuse(rc_param_count);
  if (doc_ == Doc::nf_voucher) {
    // Nothing was booked yet: the amounts go to the cancellations only.
    ++d_.nfc;
    // Floored at zero, so a negative total cannot lower the day's cancellations.
    d_.day.nf_canc += std::max<int64_t>(nf_.total(), 0);
    doc_ = Doc::none;
    print("COMPROVANTE N\xC7O FISCAL CANCELADO  -" + money(nf_.total()) + "\n" + consumer_lines(a) +
          doc_footer());
    touch();
    return {};
  }
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open);
  // Zero means no ended voucher is there to cancel, which is how voucher_open leaves it.
  if (nf_closed_coo_ == 0 || nf_closed_coo_ != d_.coo) return refuse(rc_cancel_not_right_after);
  if (nf_cancelled_) return refuse(rc_cancel_already_done);
  DayTotals& day = d_.day;
  // Gives each totalizer back its booked amount, share of the adjustment included. The totalizer's
  // count stays, since the voucher did take place.
  for (const Booking& b : nf_.booked) {
    d_.nf[size_t(b.tot)].total -= b.amount;
    day.nf_canc += b.amount;
  }
  nf_.booked.clear();
  for (const Payment& p : nf_.pays) d_.forms[size_t(p.form)].day_total -= p.amount;
  // Mirrors voucher_commit: for 1500 paid on a total of 1000, the forms lose 1500 and the first
  // gets 500 back.
  if (nf_.paid > nf_.total() && !d_.forms.empty()) d_.forms[0].day_total += nf_.paid - nf_.total();
  ++d_.nfc;
  // Cancelling an ended voucher is a document of its own with new numbers, unlike cancelling an
  // open one. Voucher 000123 is cancelled by document 000124, and the slip names 000123 from
  // nf_.coo.
  ++d_.coo;
  ++d_.gnf;
  // Still the last document: a second cancel is told it was done.
  nf_cancelled_ = true;
  nf_closed_coo_ = d_.coo;
  std::string s = doc_header("COMPROVANTE N\xC7O FISCAL CANCELADO");
  s += "COO do comprovante cancelado: " + zero_pad(nf_.coo, 6) + "\n";
  s += "Valor cancelado:               " + money(nf_.total()) + "\n";
  print(s + consumer_lines(a) + doc_footer());
  touch();
  return {};
}

Outcome Printer::voucher_cancel_item(std::string_view a) {
  uint64_t n = 0;
  if (a.size() != 4) return refuse(rc_param_count);
  if (!parse_digits(a, n)) return refuse(rc_param_type);
  if (doc_ != Doc::nf_voucher) return refuse(rc_no_nonfiscal_open);
  if (n == 0) return refuse(rc_null_item);
  if (nf_.phase != Coupon::Phase::selling || nf_.subtotaled) return refuse(rc_cancel_not_right_after);
  // The range is tested first, so the index is valid when the item is read. An item cancelled
  // earlier is answered as not found.
  if (n > nf_.items.size() || nf_.items[n - 1].cancelled) return refuse(rc_item_not_found);
  Item& it = nf_.items[n - 1];
  // The item is marked and not erased, so the numbers already printed for the others stay true.
  it.cancelled = true;
  print("CANCELAMENTO ITEM " + zero_pad(n, 3) + "              -" + money(it.net()) + "\n");
  touch();
  return {};
}

}  // namespace sim
