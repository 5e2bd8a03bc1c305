// Documents outside the sales tax: non-fiscal reports, cash movements and
// receipts, the voucher linked to a card payment, management reports.
#include "sim/printer.h"

namespace sim {

namespace {

Outcome refuse(uint16_t rc) { return {rc, {}, false, {}}; }

// Ends the text with a line feed unless it has one, so the next print starts on its own line.
// Empty text stays empty and adds no blank line.
std::string text_lines(std::string_view t) {
  std::string s(t);
  if (!s.empty() && s.back() != '\n') s += '\n';
  return s;
}

}  // namespace

int Printer::find_form(std::string_view text) const {
  // The form named at the start of `text`; names are compared without case
  // and the longest programmed name that fits wins.
  std::string t = upper(text);
  int best = -1;
  size_t best_len = 0;
  for (size_t i = 0; i < d_.forms.size(); ++i) {
    std::string n = upper(trim(d_.forms[i].name));
    // The programmed name must be a prefix of the text, so with "Cartao" and "Cartao Loja"
    // programmed, "CARTAO LOJA 2" finds the second. Of two equal names the first wins, since a
    // later one must be strictly longer. The result is a zero-based index, or -1 for no match.
    if (!n.empty() && t.compare(0, n.size(), n) == 0 && n.size() > best_len) {
      best = int(i);
      best_len = n.size();
    }
  }
  return best;
}

Outcome Printer::nf_text(std::string_view a) {
  if (a.size() > 621) return refuse(rc_param_count);
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  // The first text opens the report and moves the counters; later calls only add lines to the
  // document already open.
  if (doc_ == Doc::none) {
    if (uint16_t rc = fiscal_day_check()) return refuse(rc);
    start_movement();
    ++d_.coo;
    ++d_.gnf;
    // Another document now follows the coupon, so open_linked_voucher and move_payment stop
    // accepting that coupon.
    last_was_coupon_ = false;
    doc_ = Doc::nf_report;
    print(doc_header("N\xC7O \x90 DOCUMENTO FISCAL"));  // "NÃO É"
  }
  print(text_lines(a));
  touch();
  return {};
}

// Closes whatever is open except a coupon. A linked voucher closed through command 21 goes to
// close_linked_voucher instead, which also prepares its copies and reversal.
Outcome Printer::nf_close() {
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ == Doc::none) return refuse(rc_no_report_or_voucher_open);
  doc_ = Doc::none;
  print(doc_footer());
  touch();
  return {};
}

Outcome Printer::cash_movement(std::string_view a) {
  // Type 2, total 14, then either one form name of 16 or, per form, its
  // name of 16 and its amount of 14.
  if (a.size() < 16) return refuse(rc_param_count);
  std::string type = upper(a.substr(0, 2));
  uint64_t total = 0;
  if (!parse_digits(a.substr(2, 14), total)) return refuse(rc_param_type);
  // The payments are gathered here first and posted to the forms only after the checks have
  // passed, so a bad third form cannot leave two already credited.
  std::vector<std::pair<int, int64_t>> parts;
  std::string_view rest = a.substr(16);
  if (rest.empty()) {
    // Into form 01; a state file may hold a printer with no form at all.
    if (d_.forms.empty()) return refuse(rc_form_not_programmed);
    parts.push_back({0, int64_t(total)});
  } else if (rest.size() == 16) {
    int f = find_form(trim(rest));
    if (f < 0) return refuse(rc_form_not_programmed);
    // A single form takes the whole total. Its 16 characters can't be confused with the list
    // below, whose length is a multiple of 30.
    parts.push_back({f, int64_t(total)});
  } else if (rest.size() % 30 == 0) {
    int64_t sum = 0;
    for (size_t at = 0; at < rest.size(); at += 30) {
      uint64_t v = 0;
      int f = find_form(trim(rest.substr(at, 16)));
      if (f < 0) return refuse(rc_form_not_programmed);
      if (!parse_digits(rest.substr(at + 16, 14), v)) return refuse(rc_param_type);
      parts.push_back({f, int64_t(v)});
      sum += int64_t(v);
    }
    // The parts must add up exactly: for a total of 5000, 3000 and 2000 pass, 3000 and 1999 do
    // not.
    if (sum != int64_t(total)) return refuse(rc_payments_differ);
  } else {
    return refuse(rc_param_count);
  }
  int nf = -1;
  if (type == "SA") {
    nf = kNfTotals - 2;
  } else if (type == "SU") {
    nf = kNfTotals - 1;
  } else {
    uint64_t n = 0;
    // Numeric codes stop at 28, so the last two slots, sangria and suprimento, can be reached only
    // by "SA" and "SU". A blank name marks a slot as not programmed.
    if (!totalizer_code(type, n) || n < 1 || n > kNfTotals - 2 || trim(d_.nf[n - 1].name).empty())
      return refuse(rc_nf_totalizer_not_programmed);
    nf = int(n - 1);
  }
  if (total == 0) return refuse(rc_null_receipt);
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open);
  if (uint16_t rc = fiscal_day_check()) return refuse(rc);

  start_movement();
  ++d_.coo;
  ++d_.gnf;
  last_was_coupon_ = false;
  NfTotalizer& t = d_.nf[size_t(nf)];
  ++t.count;
  // Only a sangria takes money out, so it lowers the day total of each form while the printed
  // amounts stay positive.
  const bool out = nf == kNfTotals - 2;
  if (nf == kNfTotals - 2) {
    d_.day.sangria += int64_t(total);
  } else if (nf == kNfTotals - 1) {
    d_.day.suprimento += int64_t(total);
  } else {
    // Sangria and suprimento keep their amounts in the day's totals; their slot here gets only the
    // count.
    t.total += int64_t(total);
  }
  std::string s = doc_header("COMPROVANTE N\xC7O FISCAL");
  s += fixed(t.name, 19) + "            " + money(int64_t(total)) + "\n";
  for (const auto& [f, v] : parts) {
    d_.forms[size_t(f)].day_total += out ? -v : v;
    s += "  " + fixed(d_.forms[size_t(f)].name, 16) + "             " + money(v) + "\n";
  }
  print(s + doc_footer());
  touch();
  return {};
}

Outcome Printer::open_linked_voucher(std::string_view a) {
  // The form (16); after it, optionally, the amount (14), the number of the
  // coupon (6) and the consumer's identification in its fixed places.
  if (a.size() != 16 && a.size() < 36) return refuse(rc_param_count);
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ == Doc::linked_voucher) return refuse(rc_voucher_already_open);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open);
  int f = find_form(trim(a.substr(0, 16)));
  if (f < 0) return refuse(rc_form_not_programmed);
  // The voucher belongs to the coupon just ended, and only to a payment
  // that coupon made in this form.
  int64_t paid = 0;
  // Payments are summed because a coupon may list the same form more than once, as it can after
  // move_payment.
  for (const Payment& p : cp_.pays)
    if (p.form == f) paid += p.amount;
  // One voucher per coupon, and only while no other document has followed it.
  if (!last_was_coupon_ || last_cancelled_ || voucher_done_ || paid <= 0)
    return refuse(rc_voucher_not_allowed);
  int64_t amount = paid;
  if (a.size() > 16) {
    uint64_t v = 0, coo = 0;
    if (!parse_digits(a.substr(16, 14), v) || !parse_digits(a.substr(30, 6), coo))
      return refuse(rc_param_type);
    // The voucher may cover part of the payment but not more: with 5000 paid, 3000 passes and 5001
    // is refused. The COO given must be that of the last coupon.
    if (v == 0 || int64_t(v) > paid || coo != cp_.coo) return refuse(rc_voucher_not_allowed);
    amount = int64_t(v);
  }
  ++d_.coo;
  ++d_.gnf;
  ++d_.cdc;
  voucher_done_ = true;
  last_was_coupon_ = false;
  linked_reversal_ = false;
  doc_ = Doc::linked_voucher;
  std::string s = "COO do cupom: " + zero_pad(cp_.coo, 6) + "\n";
  s += fixed(d_.forms[size_t(f)].name, 16) + "               " + money(amount) + "\n";
  if (a.size() > 36) s += consumer_lines(a.substr(36));
  // Kept without the heading, since linked_voucher_copy and reverse_linked_voucher print it again
  // under headings of their own.
  linked_text_ = s;
  print(doc_header("COMPROVANTE CR\x90" "DITO OU D\x90" "BITO") + s);  // "CRÉDITO", "DÉBITO"
  touch();
  return {};
}

Outcome Printer::linked_voucher_text(std::string_view a) {
  if (a.size() > 621) return refuse(rc_param_count);
  if (doc_ != Doc::linked_voucher && doc_ != Doc::mgmt_report)
    return refuse(rc_no_report_or_voucher_open);
  // Only a voucher's lines are stored for its copies; those of a management report are just
  // printed.
  if (doc_ == Doc::linked_voucher) linked_text_ += text_lines(a);
  print(text_lines(a));
  return {};
}

Outcome Printer::open_mgmt_report(std::string_view a) {
  uint64_t n = 0;
  if (a.size() != 2) return refuse(rc_param_count);
  if (!parse_digits(a, n)) return refuse(rc_param_type);
  // The range is tested before the name is read, so n - 1 stays inside the table.
  if (n < 1 || n > kReports || trim(d_.reports[n - 1].name).empty())
    return refuse(rc_report_not_programmed);
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open);
  if (uint16_t rc = fiscal_day_check()) return refuse(rc);
  start_movement();
  ++d_.coo;
  ++d_.gnf;
  ++d_.grg;
  ++d_.reports[n - 1].count;
  last_was_coupon_ = false;
  // The report stays open for linked_voucher_text to add its lines; nf_close can end it.
  doc_ = Doc::mgmt_report;
  print(doc_header("RELAT\xE0RIO GERENCIAL") + std::string(trim(d_.reports[n - 1].name)) + "\n");  // "RELATÓRIO"
  touch();
  return {};
}

}  // namespace sim
