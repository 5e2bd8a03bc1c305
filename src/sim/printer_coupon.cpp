// The fiscal coupon up to its closing: opening, the four item sales and the
// cancels.
#include "sim/printer.h"

namespace sim {

namespace {

// Digits of one fixed-width field; false when it holds anything else.
bool field(std::string_view a, size_t at, size_t width, uint64_t& v) {
  // Without this test substr() would clip a field at the end of the data, and a shorter number
  // would pass as valid.
  if (at + width > a.size()) return false;
  return parse_digits(a.substr(at, width), v);
}

// Example: 1.500 x 3.333 is 1500 * 3333 = 4999500, which gives 500 cents with rounding and 499
// without.
int64_t scale_to_cents(int64_t micro, bool rounding) {
  // Quantity x unit price in millionths of the currency unit, brought to
  // cents by the printer's programmed rule.
  return rounding ? (micro + 5000) / 10000 : micro / 10000;
}

}  // namespace

// The refusals all come before the counters move, so an opening that is turned down uses up no
// document number.
Outcome Printer::open_coupon(std::string_view a, bool ticket) {
  Outcome o;
  if (model_.ticket && !ticket) return {rc_ticket_printer, {}, false, {}};
  if (!model_.ticket && ticket) return {rc_coupon_printer, {}, false, {}};
  if (doc_ == Doc::coupon) return {rc_coupon_open, {}, false, {}};
  if (doc_ != Doc::none) return {rc_nonfiscal_open, {}, false, {}};
  if (ticket)
    if (uint16_t rc = check_ticket(a)) return {rc, {}, false, {}};
  if (uint16_t rc = fiscal_day_check()) return {rc, {}, false, {}};
  start_movement();
  // This drops the last ended coupon for good. It can no longer be cancelled or copied, which
  // clearing last_was_coupon_ below makes known to cancel_coupon() and extra_coupon().
  cp_ = Coupon{};
  cp_.ticket = ticket;
  ++d_.coo;
  if (ticket) {
    ++d_.tickets;
  } else {
    ++d_.ccf;
  }
  if (model_.mfd) ++d_.cfd;
  if (d_.day.first_coupon.empty()) d_.day.first_coupon = today();
  cp_.coo = d_.coo;
  cp_.ccf = ticket ? d_.tickets : d_.ccf;
  d_.last_item = 0;
  doc_ = Doc::coupon;
  last_was_coupon_ = false;
  // A unit or description given during the last coupon but not used by a sale must not reach the
  // first item of this one.
  next_unit_.clear();
  next_desc_.clear();

  std::string s = doc_header(ticket ? "BILHETE DE PASSAGEM" : "CUPOM FISCAL");
  if (ticket) {
    s += ticket_text(a);
    cp_.consumer = a.size() > 261 ? std::string(trim(a.substr(261))) : std::string();
  } else if (!a.empty()) {
    // CPF or CNPJ, name and address in fixed places; any of them may be cut.
    std::string_view cpf = trim(a.substr(0, 29));
    cp_.consumer = std::string(cpf);
    s += "CPF/CNPJ consumidor: " + std::string(cpf) + "\n";
    // The length tests keep substr() from starting past the end, where it throws, and leave out
    // the label when its field is missing.
    if (a.size() > 29) s += "Nome: " + std::string(trim(a.substr(29, 30))) + "\n";
    if (a.size() > 59) s += "Endere\x87o: " + std::string(trim(a.substr(59, 40))) + "\n";  // "Endereço"
    if (a.size() > 99) s += "          " + std::string(trim(a.substr(99, 40))) + "\n";
  }
  s += "ITEM C\xE0" "DIGO      DESCRI\x80\xC7O\n";  // "CÓDIGO", "DESCRIÇÃO"
  s += "        QTD x UNIT\xB5RIO  ST        VALOR(R$)\n";  // "UNITÁRIO"
  print(s);
  touch();
  return o;
}

// `code` must already be in upper case, as sell() makes it. On failure `rc` is set and `it` is
// unchanged. On success `tot` is the index of a programmed rate, from 0, or one of the three fixed
// totalizers, for which `iss` keeps its value.
bool Printer::resolve_rate(const std::string& code, Item& it, uint16_t& rc) const {
  // "II" exempt, "NN" non-incidence, "FF" tax substitution, or the number
  // of a programmed rate, "01" to "16".
  if (code == "II") {
    it.tot = kExemptIcms;
  } else if (code == "NN") {
    it.tot = kNonIncIcms;
  } else if (code == "FF") {
    it.tot = kSubstIcms;
  } else {
    uint64_t n = 0;
    if (!parse_digits(code, n) || n < 1 || n > d_.rates.size()) {
      rc = rc_rate_not_programmed;
      return false;
    }
    it.tot = int(n - 1);
    it.iss = d_.rates[n - 1].iss;
  }
  return true;
}

std::string Printer::rate_label(const Item& it) const {
  switch (it.tot) {
    case kExemptIcms: return "I1";
    case kNonIncIcms: return "N1";
    case kSubstIcms: return "F1";
    default: break;
  }
  // Rates are held in hundredths of a percent: 1250 prints as T12,50%, or S12,50% for an ISS rate.
  // The fixed totalizers had to be answered above because they are not indices of programmed
  // rates.
  const TaxRate& r = d_.rates[size_t(it.tot)];
  return std::string(r.iss ? "S" : "T") + zero_pad(r.bps / 100, 2) + "," + zero_pad(r.bps % 100, 2) + "%";
}

// Turns the record of a sale command into an Item with quantity and price in thousandths, whatever
// units were sent, then leaves the value, the discount check and the printing to sell_item().
Outcome Printer::sell(std::string_view a, int form) {
  if (doc_ != Doc::coupon) return {rc_coupon_not_open, {}, false, {}};
  if (cp_.phase != Coupon::Phase::selling || cp_.subtotaled) return {rc_already_subtotaled, {}, false, {}};
  Item it;
  uint64_t qty = 0, unit = 0, disc = 0, surch = 0;
  // A negative disc_pct tells sell_item() that the discount is an amount; zero is a valid
  // percentage.
  int64_t disc_pct = -1, disc_value = 0;
  if (form == 9 || form == 56) {
    // code 13, description 29, rate 2, quantity, unit price 8, discount 4
    // (a percentage) or 8 (an amount): the length tells which.
    const size_t qw = form == 9 ? 4 : 7;
    const size_t base = 13 + 29 + 2 + qw + 8;
    // For form 9 the base is 56, so 60 or 64 characters are accepted; for form 56 it is 59, so 63
    // or 67.
    if (a.size() != base + 4 && a.size() != base + 8) return {rc_param_count, {}, false, {}};
    it.code = std::string(trim(a.substr(0, 13)));
    it.desc = std::string(trim(a.substr(13, 29)));
    it.rate = upper(a.substr(42, 2));
    if (!field(a, 44, qw, qty) || !field(a, 44 + qw, 8, unit) ||
        !field(a, base, a.size() - base, disc))
      return {rc_param_type, {}, false, {}};
    // Form 9 sends whole units and cents: 0003 and 00000250 become 3000 and 2500, whose product
    // 7500000 comes to 750 cents.
    it.qty_milli = int64_t(form == 9 ? qty * 1000 : qty);
    it.unit_milli = int64_t(form == 9 ? unit * 10 : unit);
    if (a.size() == base + 4) {
      disc_pct = int64_t(disc);
    } else {
      disc_value = int64_t(disc);
    }
  } else {
    // The departmental sale: a fixed record of 62 characters, then the code
    // and the description, each ended by a zero byte.
    if (a.size() < 64) return {rc_param_count, {}, false, {}};
    uint64_t dept = 0;
    it.rate = upper(a.substr(0, 2));
    if (!field(a, 2, 9, unit) || !field(a, 11, 7, qty) || !field(a, 18, 10, disc) ||
        !field(a, 28, 10, surch) || !field(a, 38, 2, dept))
      return {rc_param_type, {}, false, {}};
    // Department numbers from 1 become indices from 0; the default of -1 marks an item without a
    // department, which commit_coupon() leaves out of the department totals.
    if (dept < 1 || dept > kDepartments) return {rc_param_type, {}, false, {}};
    it.dept = int(dept - 1);
    it.unit = std::string(trim(a.substr(60, 2)));
    std::string_view rest = a.substr(62);
    size_t z = rest.find('\0');
    // The zero byte after the code is required because it shows where the description starts. The
    // one after the description may be missing, and then the rest of the data is taken.
    if (z == std::string_view::npos) return {rc_param_count, {}, false, {}};
    it.code = std::string(rest.substr(0, z));
    rest.remove_prefix(z + 1);
    it.desc = std::string(rest.substr(0, rest.find('\0')));
    it.qty_milli = int64_t(qty);
    it.unit_milli = int64_t(unit);
    disc_value = int64_t(disc);
    it.surcharge = int64_t(surch);
  }
  uint16_t rc = rc_ok;
  if (!resolve_rate(it.rate, it, rc)) return {rc, {}, false, {}};
  return sell_item(std::move(it), disc_pct, disc_value);
}

Outcome Printer::sell_item(Item it, int64_t disc_pct, int64_t disc_value) {
  if (it.qty_milli == 0 || it.unit_milli == 0) return {rc_null_sale, {}, false, {}};
  it.gross = scale_to_cents(it.qty_milli * it.unit_milli, d_.rounding);
  // Two nonzero factors can still come to less than a cent: 0.001 x 1.000 is 1000 millionths,
  // which gives 0 with or without rounding.
  if (it.gross == 0) return {rc_null_sale, {}, false, {}};
  it.discount = disc_pct >= 0 ? it.gross * disc_pct / 10000 : disc_value;
  if (it.discount > it.gross) return {rc_disc_over_item, {}, false, {}};
  if (!next_desc_.empty()) it.desc = next_desc_;
  if (it.unit.empty()) it.unit = next_unit_.empty() ? "UN" : next_unit_;
  // These are cleared only once the sale is accepted, so after a refusal here the sale can be
  // repeated with its unit and description still pending.
  next_desc_.clear();
  next_unit_.clear();
  cp_.items.push_back(it);
  cp_.last_item_cancelled = false;
  d_.last_item = unsigned(cp_.items.size());

  std::string s = zero_pad(cp_.items.size(), 3) + " " + it.code + " " + it.desc + "\n";
  std::string qty = it.qty_milli % 1000 == 0 ? std::to_string(it.qty_milli / 1000)
                                             : money(it.qty_milli, 3);
  s += "        " + qty + " " + it.unit + " x " + money(it.unit_milli, 3) + "  " + rate_label(it) +
       "   " + money(it.gross) + "\n";
  if (it.discount) s += "        desconto item                -" + money(it.discount) + "\n";
  if (it.surcharge) s += "        acr\x82scimo item               +" + money(it.surcharge) + "\n";
  print(s);
  touch();
  return {};
}

Outcome Printer::cancel_last_item() {
  if (doc_ != Doc::coupon) return {rc_coupon_not_open, {}, false, {}};
  if (cp_.phase != Coupon::Phase::selling || cp_.subtotaled || cp_.items.empty())
    return {rc_cancel_not_right_after, {}, false, {}};
  // The second test catches a last item cancelled by number, since cancel_item() does not set
  // last_item_cancelled. Repeating the command never reaches back to an earlier item.
  if (cp_.last_item_cancelled || cp_.items.back().cancelled)
    return {rc_cancel_already_done, {}, false, {}};
  Item& it = cp_.items.back();
  // The item is marked, not removed: item numbers stay as printed, and commit_coupon() still needs
  // it for the grand total and the cancels.
  it.cancelled = true;
  cp_.last_item_cancelled = true;
  print("CANCELAMENTO ITEM " + zero_pad(cp_.items.size(), 3) + "              -" + money(it.net()) + "\n");
  touch();
  return {};
}

Outcome Printer::cancel_item(std::string_view a) {
  if (doc_ != Doc::coupon) return {rc_coupon_not_open, {}, false, {}};
  uint64_t n = 0;
  if (a.size() != 4) return {rc_param_count, {}, false, {}};
  if (!parse_digits(a, n)) return {rc_param_type, {}, false, {}};
  if (n == 0) return {rc_null_item, {}, false, {}};
  if (cp_.phase != Coupon::Phase::selling || cp_.subtotaled) return {rc_cancel_not_right_after, {}, false, {}};
  if (n > cp_.items.size() || cp_.items[n - 1].cancelled) return {rc_item_not_found, {}, false, {}};
  Item& it = cp_.items[n - 1];
  it.cancelled = true;
  print("CANCELAMENTO ITEM " + zero_pad(n, 3) + "              -" + money(it.net()) + "\n");
  touch();
  return {};
}

Outcome Printer::cancel_coupon(std::string_view) {
  if (doc_ == Doc::coupon) {
    // Cancelled while open: booked and taken back at once, so that the
    // grand total keeps the sale and the cancellations the same amount.
    commit_coupon();
    reverse_coupon();
    ++d_.cfc;
    doc_ = Doc::none;
    last_was_coupon_ = false;
    print("CUPOM FISCAL CANCELADO          -" + money(cp_.total()) + "\n" + doc_footer());
    touch();
    return {};
  }
  if (doc_ != Doc::none) return {rc_nonfiscal_open, {}, false, {}};
  if (last_was_coupon_ && last_cancelled_) return {rc_cancel_already_done, {}, false, {}};
  if (!last_was_coupon_) return {rc_cancel_not_right_after, {}, false, {}};
  // end_closing() has already booked this coupon, so only the taking back is left. The cancel is a
  // document of its own with the next COO, while a coupon cancelled when open keeps the number it
  // got.
  reverse_coupon();
  ++d_.cfc;
  ++d_.coo;
  last_cancelled_ = true;
  std::string s = doc_header("CUPOM FISCAL CANCELADO");
  s += "COO do cupom cancelado: " + zero_pad(cp_.coo, 6) + "\n";
  s += "Valor cancelado:               " + money(cp_.total()) + "\n";
  print(s + doc_footer());
  touch();
  return {};
}

Outcome Printer::item_extras(std::string_view a) {
  if (a.empty()) return {rc_param_count, {}, false, {}};
  std::string_view v = a.substr(1);
  switch (a[0]) {
    case '0': {  // cheque state: not printing, not waiting, paper present
      Outcome o;
      o.data.push_back(0x04);
      return o;
    }
    case '1':  // cancel a cheque print: there is none under way
      return {};
    case '2': {  // financial surcharge, once the closing has started
      uint64_t x = 0;
      if (v.size() != 10) return {rc_param_count, {}, false, {}};
      if (!parse_digits(v, x)) return {rc_param_type, {}, false, {}};
      if (doc_ != Doc::coupon) return {rc_coupon_not_open, {}, false, {}};
      // The surcharge must come before the first payment, because pay() decides that the coupon is
      // paid by comparing with a total that includes it.
      if (cp_.phase != Coupon::Phase::paying || !cp_.pays.empty())
        return {rc_not_totalized, {}, false, {}};
      cp_.fin_surch += int64_t(x);
      print("ACR\x90SCIMO FINANCEIRO          +" + money(int64_t(x)) + "\n");  // "ACRÉSCIMO"
      return {};
    }
    case '3':  // unit of measure of the next item
      if (doc_ != Doc::coupon) return {rc_coupon_not_open, {}, false, {}};
      // The sale uses this only if its own record has no unit; an empty value withdraws it and
      // "UN" applies.
      next_unit_ = std::string(trim(v.substr(0, 2)));
      return {};
    case '4':  // long description of the next item
      if (doc_ != Doc::coupon) return {rc_coupon_not_open, {}, false, {}};
      if (v.size() > 200) return {rc_param_count, {}, false, {}};
      // Unlike the unit, this replaces the description in the sale record; an empty value
      // withdraws it.
      next_desc_ = std::string(v);
      return {};
    default:
      return {rc_invalid_command, {}, false, {}};
  }
}

}  // namespace sim
