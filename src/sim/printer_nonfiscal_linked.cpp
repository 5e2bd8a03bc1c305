// After a linked voucher: its second copy, its reprint and its reversal;
// and the move of an amount of the last coupon from one payment form to
// another.
#include <algorithm>

#include "sim/printer.h"

namespace sim {

namespace {

Outcome refuse(uint16_t rc) { return {rc, {}, false, {}}; }

std::string_view part(std::string_view a, size_t at, size_t width) {
  if (at >= a.size()) return {};
  return a.substr(at, width);
}

}  // namespace

std::string Printer::consumer_lines(std::string_view a) const {
  // CPF or CNPJ (29), name (30), two address lines (40 each), in their
  // places; the text may end inside any of them.
  std::string s;
  if (auto v = trim(part(a, 0, 29)); !v.empty()) s += "CPF/CNPJ consumidor: " + std::string(v) + "\n";
  if (auto v = trim(part(a, 29, 30)); !v.empty()) s += "Nome: " + std::string(v) + "\n";
  if (auto v = trim(part(a, 59, 40)); !v.empty()) s += "Endere\x87o: " + std::string(v) + "\n";  // "Endereço"
  if (auto v = trim(part(a, 99, 40)); !v.empty()) s += "          " + std::string(v) + "\n";
  return s;
}

Outcome Printer::close_linked_voucher() {
  doc_ = Doc::none;
  print(doc_footer());
  // Its copies and its reversal are allowed while no other document
  // follows it; a reversal is itself no voucher to copy.
  if (linked_reversal_) {
    linked_closed_coo_ = 0;
  } else {
    linked_closed_coo_ = d_.coo;
    copy_done_ = reprint_done_ = reversal_done_ = false;
  }
  linked_reversal_ = false;
  touch();
  return {};
}

Outcome Printer::linked_voucher_copy(bool reprint) {
  const uint16_t no = reprint ? rc_reprint_not_allowed : rc_second_copy_not_allowed;
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  bool& done = reprint ? reprint_done_ : copy_done_;
  if (linked_closed_coo_ == 0 || linked_closed_coo_ != d_.coo || done) return refuse(no);
  done = true;
  ++d_.coo;
  ++d_.gnf;
  linked_closed_coo_ = d_.coo;
  print(doc_header(reprint ? "REIMPRESS\xC7O DE COMPROVANTE" : "SEGUNDA VIA DE COMPROVANTE") +  // "REIMPRESSÃO"
        linked_text_ + doc_footer());
  touch();
  return {};
}

Outcome Printer::reverse_linked_voucher(std::string_view a) {
  if (a.size() > 139) return refuse(rc_param_count);
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  if (linked_closed_coo_ == 0 || linked_closed_coo_ != d_.coo || reversal_done_)
    return refuse(rc_cdc_reversal_not_allowed);
  reversal_done_ = true;
  ++d_.coo;
  ++d_.gnf;
  ++d_.nfc;
  doc_ = Doc::linked_voucher;
  linked_reversal_ = true;
  print(doc_header("ESTORNO DE COMPROVANTE CR\x90" "DITO OU D\x90" "BITO") + linked_text_ +
        consumer_lines(a));
  touch();
  return {};
}

Outcome Printer::move_payment(std::string_view a) {
  // From (16), to (16), amount (14).
  if (a.size() != 46) return refuse(rc_param_count);
  uint64_t v = 0;
  if (!parse_digits(a.substr(32, 14), v)) return refuse(rc_param_type);
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  const int from = find_form(trim(a.substr(0, 16)));
  const int to = find_form(trim(a.substr(16, 16)));
  if (from < 0) return refuse(rc_source_form_not_programmed);
  if (to < 0) return refuse(rc_target_form_not_programmed);
  // Only the coupon just ended, and no more than it paid in that form.
  if (!last_was_coupon_ || last_cancelled_ || from == to) return refuse(rc_form_reversal_not_allowed);
  if (v == 0) return refuse(rc_null_reversal);
  int64_t paid = 0;
  for (const Payment& p : cp_.pays)
    if (p.form == from) paid += p.amount;
  if (int64_t(v) > paid) return refuse(rc_reversal_over_source);

  // The coupon's payments change with it, so that a linked voucher may
  // follow for the form the amount went to.
  int64_t left = int64_t(v);
  for (Payment& p : cp_.pays) {
    if (p.form != from || left == 0) continue;
    const int64_t take = std::min(left, p.amount);
    p.amount -= take;
    left -= take;
  }
  cp_.pays.push_back({to, int64_t(v), 0, {}});
  PaymentForm& f = d_.forms[size_t(from)];
  PaymentForm& t = d_.forms[size_t(to)];
  f.day_total -= int64_t(v);
  f.last_coupon -= int64_t(v);
  t.day_total += int64_t(v);
  t.last_coupon += int64_t(v);
  ++d_.coo;
  ++d_.gnf;
  std::string s = doc_header("ESTORNO DE FORMA DE PAGAMENTO");
  s += "COO do cupom: " + zero_pad(cp_.coo, 6) + "\n";
  s += "DE:   " + fixed(f.name, 16) + "          -" + money(int64_t(v)) + "\n";
  s += "PARA: " + fixed(t.name, 16) + "          +" + money(int64_t(v)) + "\n";
  print(s + doc_footer());
  touch();
  return {};
}

}  // namespace sim
