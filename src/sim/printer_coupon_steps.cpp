// The newer closing in explicit steps: subtotal, a surcharge or discount on
// it, totalize; and surcharges or discounts on items already sold.  The
// fiscal coupon and the unlinked non-fiscal voucher run the same steps on
// their own document, each refusing with its own return codes.
#include "sim/printer.h"

namespace sim {

namespace {

// Carries nothing but the return code. The steps below call it before they change the document, so
// a refused command leaves amounts and phase as they were.
Outcome refuse(uint16_t rc) { return {rc, {}, false, {}}; }

}  // namespace

// The document pointer is null unless a coupon is open, so the null test in each step doubles as
// its "is it open" check. It points at cp_ itself, and the steps therefore change the live coupon.
Printer::Steps Printer::coupon_steps() {
  return {doc_ == Doc::coupon ? &cp_ : nullptr, rc_coupon_not_open, rc_no_item_sold,
          rc_disc_over_total};
}

Outcome Printer::subtotalize() { return step_subtotal(coupon_steps()); }
Outcome Printer::subtotal_adjust(std::string_view a) { return step_subtotal_adjust(coupon_steps(), a); }
Outcome Printer::cancel_subtotal_adjust(std::string_view a) {
  return step_cancel_subtotal_adjust(coupon_steps(), a);
}
Outcome Printer::totalize() { return step_totalize(coupon_steps()); }
Outcome Printer::item_adjust(std::string_view a) { return step_item_adjust(coupon_steps(), a); }
Outcome Printer::cancel_item_adjust(std::string_view a) {
  return step_cancel_item_adjust(coupon_steps(), a);
}

Outcome Printer::step_subtotal(const Steps& s) {
  if (!s.doc) return refuse(s.not_open);
  Coupon& c = *s.doc;
  // Runs once per document while items are being sold. The flag it sets also shuts out item
  // adjustments, which keeps the base of a later percentage fixed.
  if (c.phase != Coupon::Phase::selling || c.subtotaled) return refuse(rc_already_subtotaled);
  if (c.net_items() <= 0) return refuse(s.no_item);
  c.subtotaled = true;
  print("SUBTOTAL R$                    " + money(c.net_items()) + "\n");
  touch();
  return {};
}

// The text is checked before the document, so a malformed command gets a parameter code even when
// nothing is open.
Outcome Printer::step_subtotal_adjust(const Steps& s, std::string_view a) {
  // "A" or "D" and a percentage of 4 digits, or "a" or "d" and an amount
  // of 14.
  if (a.size() != 5 && a.size() != 15) return refuse(rc_param_count);
  char k = a[0];
  bool pct = k == 'A' || k == 'D';
  bool surch = k == 'A' || k == 'a';
  uint64_t v = 0;
  // The letter's case picks percentage or amount, and the length must agree with it: "A" followed
  // by 14 digits passes the length test above but is refused here as a type error.
  if ((pct ? a.size() != 5 : a.size() != 15) || (!pct && k != 'a' && k != 'd'))
    return refuse(rc_param_type);
  if (!parse_digits(a.substr(1), v)) return refuse(rc_param_type);
  if (!s.doc) return refuse(s.not_open);
  Coupon& c = *s.doc;
  if (c.phase != Coupon::Phase::selling) return refuse(rc_already_subtotaled);
  if (!c.subtotaled) return refuse(rc_not_subtotaled);
  // Zero in these fields means no adjustment yet. One surcharge and one discount can stand
  // together, but not two of a kind until the first is cancelled.
  if (surch && c.sub_surch) return refuse(rc_surcharge_done);
  if (!surch && c.sub_disc) return refuse(rc_discount_done);
  const int64_t net = c.net_items();
  // The percentage is in hundredths and applies to the net of the items, leaving out an earlier
  // surcharge: "D1000" on 5000 cents gives 5000 * 1000 / 10000 = 500. The division drops
  // fractions, so a tiny rate can come to zero and be refused below.
  int64_t amount = pct ? net * int64_t(v) / 10000 : int64_t(v);
  if (amount == 0) return refuse(surch ? rc_null_surcharge : rc_null_discount);
  // A discount has to stay below the net plus any surcharge already given: with 1000 and 100, 1099
  // passes and 1100 is refused.
  if (!surch && amount >= net + c.sub_surch) return refuse(s.disc_over_total);
  (surch ? c.sub_surch : c.sub_disc) = amount;
  print(std::string(surch ? "ACR\x90SCIMO                     +" : "DESCONTO                      -") +
        money(amount) + "\n");
  touch();
  return {};
}

Outcome Printer::step_cancel_subtotal_adjust(const Steps& s, std::string_view a) {
  if (a.size() != 1) return refuse(rc_param_count);
  if (a[0] != 'A' && a[0] != 'D') return refuse(rc_param_type);
  if (!s.doc) return refuse(s.not_open);
  Coupon& c = *s.doc;
  // A reference to the stored amount: it is tested, printed and only then zeroed, which lets a new
  // adjustment of that kind be made.
  int64_t& v = a[0] == 'A' ? c.sub_surch : c.sub_disc;
  if (c.phase != Coupon::Phase::selling || v == 0) return refuse(rc_subtotal_cancel_refused);
  print(std::string(a[0] == 'A' ? "CANCELAMENTO ACR\x90SCIMO        " : "CANCELAMENTO DESCONTO         ") +
        money(v) + "\n");
  v = 0;
  touch();
  return {};
}

Outcome Printer::step_totalize(const Steps& s) {
  if (!s.doc) return refuse(s.not_open);
  Coupon& c = *s.doc;
  if (c.phase != Coupon::Phase::selling) return refuse(rc_already_subtotaled);
  if (c.net_items() <= 0) return refuse(s.no_item);
  // Totalizing works without a separate subtotal, so the flag is set here too. Once the phase is
  // paying, the other steps refuse.
  c.subtotaled = true;
  c.phase = Coupon::Phase::paying;
  print("TOTAL R$                       " + money(c.total()) + "\n");
  touch();
  return {};
}

Outcome Printer::step_item_adjust(const Steps& s, std::string_view a) {
  // "A" or "D", the item number of 3 digits, then a percentage of 4 digits
  // or an amount of 8: the length tells which.
  if (a.size() != 8 && a.size() != 12) return refuse(rc_param_count);
  uint64_t n = 0, v = 0;
  // "A0051000" reads as a surcharge on item 5 of 1000 hundredths, or 10 %.
  if ((a[0] != 'A' && a[0] != 'D') || !parse_digits(a.substr(1, 3), n) || !parse_digits(a.substr(4), v))
    return refuse(rc_param_type);
  if (!s.doc) return refuse(s.not_open);
  Coupon& c = *s.doc;
  if (c.phase != Coupon::Phase::selling || c.subtotaled) return refuse(rc_already_subtotaled);
  if (n == 0) return refuse(rc_null_item);
  // Item numbers start at 1, and zero was refused just above, so n - 1 cannot wrap around.
  if (n > c.items.size() || c.items[n - 1].cancelled) return refuse(rc_item_not_found);
  Item& it = c.items[n - 1];
  const bool surch = a[0] == 'A';
  // A percentage is taken on the gross price, whatever discount or surcharge the item already has:
  // 0500 on 2000 cents gives 100.
  int64_t amount = a.size() == 8 ? it.gross * int64_t(v) / 10000 : int64_t(v);
  if (surch && it.post_surcharge) return refuse(rc_item_surcharge_done);
  if (!surch && it.post_discount) return refuse(rc_item_discount_done);
  if (amount == 0) return refuse(surch ? rc_null_surcharge : rc_null_discount);
  // Unlike the subtotal discount, this one may use up the whole item: gross 1000 with 200 already
  // discounted accepts 800 and refuses 801.
  if (!surch && amount > it.gross - it.discount + it.surcharge) return refuse(rc_disc_over_item);
  if (surch) {
    // The amount is kept twice: on its own, to block a second one and to let it be cancelled, and
    // within the item's running surcharge.
    it.post_surcharge = amount;
    it.surcharge += amount;
  } else {
    it.post_discount = amount;
    it.discount += amount;
  }
  print(std::string(surch ? "acr\x82scimo item " : "desconto item ") + zero_pad(n, 3) + "            " +
        (surch ? "+" : "-") + money(amount) + "\n");
  touch();
  return {};
}

Outcome Printer::step_cancel_item_adjust(const Steps& s, std::string_view a) {
  uint64_t n = 0;
  if (a.size() != 4) return refuse(rc_param_count);
  if ((a[0] != 'A' && a[0] != 'D') || !parse_digits(a.substr(1), n)) return refuse(rc_param_type);
  if (!s.doc) return refuse(s.not_open);
  Coupon& c = *s.doc;
  const bool surch = a[0] == 'A';
  const uint16_t no = surch ? rc_item_surcharge_cancel_refused : rc_item_discount_cancel_refused;
  // One code per kind answers for a wrong phase, a bad item number and a missing adjustment. The
  // range test must come before the item is indexed.
  if (c.phase != Coupon::Phase::selling || c.subtotaled || n == 0 || n > c.items.size()) return refuse(no);
  Item& it = c.items[n - 1];
  // Only the part added by step_item_adjust is taken back: a discount of 300 of which 100 came
  // later returns to 200. The reference is cleared last because the subtraction and the printout
  // still need it.
  int64_t& post = surch ? it.post_surcharge : it.post_discount;
  if (it.cancelled || post == 0) return refuse(no);
  (surch ? it.surcharge : it.discount) -= post;
  print("CANCELAMENTO " + std::string(surch ? "ACR\x90SCIMO" : "DESCONTO") + " ITEM " + zero_pad(n, 3) + "  " +
        money(post) + "\n");
  post = 0;
  touch();
  return {};
}

Outcome Printer::print_header() {
  // Allowed only between documents, and doc_ stays none afterwards, so the printed header opens
  // nothing.
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  print(doc_header("") + "\n");
  return {};
}

}  // namespace sim
