// The restaurant feature: sale records kept per table, the table check and
// the conference coupon, joins and item transfers, the fiscal coupon of a
// table and its fractional closing, the reports on paper and as text.
#include <algorithm>

#include "sim/printer.h"

namespace sim {

namespace {

// Keeps the text flag that the '<', '=' and '>' commands set on success, so their refusals come
// back in the same form.
Outcome refuse(uint16_t rc, bool text = false) { return {rc, {}, text, {}}; }

// The record's places (see the console's sale record).
constexpr size_t kMesa = 0, kUnit = 4, kFlgad = 12, kAcrDesc = 13, kQtde = 21, kCodigo = 27,
                 kDesc = 41, kAliq = 58, kFlgcan = 60;
// The payload of a sale fills places 0 to 59. A stored record has one more, the flag at kFlgcan,
// which makes 61 bytes.
constexpr size_t kRecord = 60;

// The bounds are tested first because substr throws when at lies past the end, and a field cut
// short must be refused, not read in part.
bool digits_at(std::string_view r, size_t at, size_t n, uint64_t& v) {
  return at + n <= r.size() && parse_digits(r.substr(at, n), v);
}

// Reads place 60 unchecked, so it takes stored records only; a payload of 60 characters has no
// such place.
bool live(const std::string& rec) { return rec[kFlgcan] == ' '; }

// What a record costs: quantity x unit price, then its own surcharge or
// discount, in cents.
int64_t record_value(const std::string& rec) {
  uint64_t unit = 0, qty = 0, ad = 0;
  parse_digits(std::string_view(rec).substr(kUnit, 8), unit);
  parse_digits(std::string_view(rec).substr(kQtde, 6), qty);
  parse_digits(std::string_view(rec).substr(kAcrDesc, 8), ad);
  // Quantity is in thousandths, and the fraction of a cent is cut: 333 x 500 / 1000 gives 166. The
  // largest fields give a product near 10^14, well inside 64 bits.
  int64_t v = int64_t(unit * qty / 1000);
  if (rec[kFlgad] == 'A') v += int64_t(ad);
  // May bring the value to zero or below, which table_sale refuses.
  if (rec[kFlgad] == 'D') v -= int64_t(ad);
  return v;
}

}  // namespace

// Text and total come from the same pass over the live records, so they agree. An unknown table
// gives an empty text and a total of 0.
std::string Printer::table_lines(unsigned table, int64_t& total) const {
  std::string s;
  total = 0;
  auto it = tables_.find(table);
  if (it == tables_.end()) return s;
  for (const std::string& rec : it->second) {
    if (!live(rec)) continue;
    const int64_t v = record_value(rec);
    total += v;
    s += std::string(trim(rec.substr(kCodigo, 14))) + " " + rec.substr(kDesc, 17) + " " +
         money(v) + "\n";
  }
  return s;
}

Outcome Printer::restaurant(std::string_view a) {
  if (a.empty()) return refuse(rc_param_count);
  const std::string_view r = a.substr(1);
  switch (a[0]) {
    case '0': case '1': return table_sale(a[0], r);
    case '2': return table_check(r);
    case ':': return close_conference(r);
    case '3': return join_tables(r);
    case '4': return table_coupon(r);
    case '5': return move_item(r);
    case ';': return fractional_closing(r);
    case '6': case '7': {  // the open tables, or the menu, on paper
      // The flag after '6' chooses between totals only ('0') and totals with each table's lines
      // ('1').
      if (a[0] == '6' && (r.size() != 1 || (r[0] != '0' && r[0] != '1'))) return refuse(rc_param_type);
      if (a[0] == '7' && !r.empty()) return refuse(rc_param_count);
      if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
      // The report is a document of its own: its header shows its own COO.
      ++d_.coo;
      std::string s = doc_header(a[0] == '6' ? "MESAS EM ABERTO" : "CARD\xB5PIO");  // "CARDÁPIO"
      for (const auto& [t, recs] : tables_) {
        if (recs.empty()) continue;
        int64_t total = 0;
        // Called even when the lines are not wanted, because it is what fills total. A table with
        // nothing but cancelled records is still listed, with a total of zero.
        const std::string lines = table_lines(t, total);
        if (a[0] == '6') {
          s += "MESA " + zero_pad(t, 4) + "  " + money(total) + "\n";
          if (r[0] == '1') s += lines;
        } else {
          s += lines;
        }
      }
      print(s + doc_footer());
      touch();
      return {};
    }
    case '8': {  // free memory, six packed digits
      if (!r.empty()) return refuse(rc_param_count);
      size_t used = 0;
      for (const auto& [t, recs] : tables_) used += recs.size() * 61;
      Outcome o;
      // Cancelled records take room too. The floor at 0 keeps the unsigned subtraction from
      // wrapping. Ten records leave 65536 - 610 = 64926, sent as 06 49 26.
      put_bcd(o.data, used >= 65536 ? 0 : 65536 - used, 3);
      return o;
    }
    case '<': case '=': {  // open tables, or the menu, as text
      if (!r.empty()) return refuse(rc_param_count, true);
      Outcome o;
      o.text = true;
      o.body = a[0] == '<' ? "MESAS EM ABERTO\r\n" : "CARD\xB5PIO\r\n";  // "CARDÁPIO"
      for (const auto& [t, recs] : tables_) {
        if (recs.empty()) continue;
        // The count includes cancelled records, unlike the total of the paper report.
        if (a[0] == '<') o.body += "MESA " + zero_pad(t, 4) + "  " + std::to_string(recs.size()) + " itens\r\n";
        for (const std::string& x : recs)
          if (a[0] == '=') o.body += x.substr(kCodigo, 14) + " " + x.substr(kDesc, 17) + "\r\n";
      }
      return o;
    }
    case '>': {  // the records of one table, 61 bytes each
      uint64_t table = 0;
      if (r.size() != 4) return refuse(rc_param_count, true);
      if (!parse_digits(r, table)) return refuse(rc_param_type, true);
      Outcome o;
      o.text = true;
      // A table without records is no error here: the body just stays empty. Cancelled records are
      // sent as well, told apart by their last byte.
      auto it = tables_.find(unsigned(table));
      if (it != tables_.end())
        for (const std::string& x : it->second) o.body += x;
      return o;
    }
    default:
      return refuse(rc_invalid_command);
  }
}

// Sub '0' adds a sale and '1' cancels one. Both go through the same field checks, though a
// cancellation then uses only the table and the code.
Outcome Printer::table_sale(char sub, std::string_view r) {
  if (r.size() != kRecord) return refuse(rc_param_count);
  uint64_t table = 0, v = 0;
  // Only table is kept; v is overwritten by each field and serves just to prove that it holds
  // digits.
  if (!digits_at(r, kMesa, 4, table) || !digits_at(r, kUnit, 8, v) || !digits_at(r, kAcrDesc, 8, v) ||
      !digits_at(r, kQtde, 6, v) || !digits_at(r, kCodigo, 14, v))
    return refuse(rc_param_type);
  if (r[kFlgad] != 'A' && r[kFlgad] != 'D' && r[kFlgad] != '0') return refuse(rc_param_type);
  if (sub == '0') {
    // The added space is the live mark at kFlgcan; without it live() would read past the record's
    // characters.
    const std::string rec = std::string(r) + " ";
    if (record_value(rec) <= 0) return refuse(rc_null_sale);
    Item probe;
    uint16_t rc = rc_ok;
    // The probe is thrown away: the call only tells whether the rate is accepted. table_coupon
    // resolves it again when the item is really sold.
    if (!resolve_rate(upper(r.substr(kAliq, 2)), probe, rc)) return refuse(rc);
    tables_[unsigned(table)].push_back(rec);
    touch();
    return {};
  }
  // Cancels the first live record with this code, so an item entered twice needs two
  // cancellations. The record stays in place, marked 'C'.
  auto it = tables_.find(unsigned(table));
  if (it != tables_.end())
    for (std::string& x : it->second)
      if (live(x) && x.compare(kCodigo, 14, r.substr(kCodigo, 14)) == 0) {
        x[kFlgcan] = 'C';
        touch();
        return {};
      }
  return refuse(rc_item_not_found);
}

Outcome Printer::table_check(std::string_view r) {
  // The table, then nothing (the conference coupon stays open), or "A" or
  // "D" and a percentage of 4 digits or a value of 14.
  uint64_t table = 0, v = 0;
  // 4 is the table alone, 9 adds a flag and 4 digits, 19 adds a flag and 14 digits.
  if (r.size() != 4 && r.size() != 9 && r.size() != 19) return refuse(rc_param_count);
  if (!digits_at(r, 0, 4, table)) return refuse(rc_param_type);
  // "0" with its zeros: the check printed whole, with neither.
  if (r.size() > 4 && ((r[4] != 'A' && r[4] != 'D' && r[4] != '0') || !digits_at(r, 5, r.size() - 5, v) ||
                       (r[4] == '0' && v != 0)))
    return refuse(rc_param_type);
  if (doc_ != Doc::none) return refuse(doc_ == Doc::coupon ? rc_coupon_open : rc_nonfiscal_open);
  if (ccm_open_) return refuse(rc_bad_state);
  int64_t total = 0;
  std::string s = doc_header("CONFER\xD2NCIA DE MESA");  // "CONFERÊNCIA"
  s += "MESA " + zero_pad(table, 4) + "\n" + table_lines(unsigned(table), total);
  if (total <= 0) return refuse(rc_no_item_sold);
  ++d_.coo;
  s += "SUBTOTAL R$                    " + money(total) + "\n";
  // No footer is printed yet: close_conference adds the total and the footer. It works from
  // ccm_total_, so sales entered meanwhile do not change this check.
  if (r.size() == 4) {
    ccm_open_ = true;
    ccm_table_ = unsigned(table);
    ccm_total_ = total;
    print(s);
    touch();
    return {};
  }
  // The percentage has two decimals: 1050 is 10,50%, and on 20000 cents gives 20000 x 1050 / 10000
  // = 2100.
  const int64_t adj = r.size() == 9 ? total * int64_t(v) / 10000 : int64_t(v);
  if (r[4] == 'D' && adj >= total) return refuse(rc_disc_over_total);
  if (r[4] != '0')
    s += std::string(r[4] == 'A' ? "ACR\x90SCIMO" : "DESCONTO ") + "                     " +
         (r[4] == 'A' ? "+" : "-") + money(adj) + "\n";
  // With flag '0' the adjustment is 0, so the subtracting branch prints the subtotal unchanged.
  s += "TOTAL R$                       " + money(r[4] == 'A' ? total + adj : total - adj) + "\n";
  print(s + doc_footer());
  touch();
  return {};
}

// Ends the check that table_check left open. The adjustment is always an amount in cents here, and
// a flag other than A or D, or a zero amount, closes at the subtotal.
Outcome Printer::close_conference(std::string_view r) {
  uint64_t v = 0;
  if (r.size() != 15) return refuse(rc_param_count);
  if (!digits_at(r, 1, 14, v)) return refuse(rc_param_type);
  if (!ccm_open_) return refuse(rc_bad_state);
  const char k = char(upper(r.substr(0, 1))[0]);
  int64_t total = ccm_total_;
  std::string s;
  if ((k == 'A' || k == 'D') && v > 0) {
    if (k == 'D' && int64_t(v) >= total) return refuse(rc_disc_over_total);
    s += std::string(k == 'A' ? "ACR\x90SCIMO" : "DESCONTO ") + "                     " +
         (k == 'A' ? "+" : "-") + money(int64_t(v)) + "\n";
    total += k == 'A' ? int64_t(v) : -int64_t(v);
  }
  s += "TOTAL R$                       " + money(total) + "\n";
  // Cleared after the last refusal, so a rejected request leaves the conference open for another
  // try.
  ccm_open_ = false;
  print(s + doc_footer());
  touch();
  return {};
}

Outcome Printer::join_tables(std::string_view r) {
  uint64_t from = 0, to = 0;
  if (r.size() != 8) return refuse(rc_param_count);
  if (!digits_at(r, 0, 4, from) || !digits_at(r, 4, 4, to) || from == to) return refuse(rc_param_type);
  auto it = tables_.find(unsigned(from));
  if (it == tables_.end() || it->second.empty()) return refuse(rc_item_not_found);
  // Neither table of a join may be the one under conference, whose subtotal is already printed.
  if (ccm_open_ && (ccm_table_ == from || ccm_table_ == to)) return refuse(rc_bad_state);
  // The records are taken out first because erase destroys the entry that holds them. Cancelled
  // ones move along too.
  std::vector<std::string> moved = std::move(it->second);
  tables_.erase(it);
  auto& dest = tables_[unsigned(to)];
  for (std::string& x : moved) {
    // Each record carries its table number in its first four places; left alone, the '>' listing
    // would show the old table.
    x.replace(kMesa, 4, zero_pad(to, 4));
    dest.push_back(std::move(x));
  }
  touch();
  return {};
}

// The payload is a whole sale record with the destination table after it, but only the two tables
// and the code are used.
Outcome Printer::move_item(std::string_view r) {
  uint64_t from = 0, to = 0;
  if (r.size() != kRecord + 4) return refuse(rc_param_count);
  if (!digits_at(r, kMesa, 4, from) || !digits_at(r, kRecord, 4, to) || from == to)
    return refuse(rc_param_type);
  auto it = tables_.find(unsigned(from));
  if (it == tables_.end()) return refuse(rc_item_not_found);
  auto& recs = it->second;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (!live(recs[i]) || recs[i].compare(kCodigo, 14, r.substr(kCodigo, 14)) != 0) continue;
    // Copied before the erase, which removes the element from the vector.
    std::string x = recs[i];
    recs.erase(recs.begin() + long(i));
    // recs refers into the entry erased here, so nothing below may use it.
    if (recs.empty()) tables_.erase(it);
    x.replace(kMesa, 4, zero_pad(to, 4));
    tables_[unsigned(to)].push_back(std::move(x));
    touch();
    return {};
  }
  return refuse(rc_item_not_found);
}

Outcome Printer::table_coupon(std::string_view r) {
  uint64_t table = 0;
  // The buyer's CGC/CPF may be left out altogether.
  if (r.size() != 4 && r.size() != 33) return refuse(rc_param_count);
  if (!digits_at(r, 0, 4, table)) return refuse(rc_param_type);
  // An open conference blocks this for every table, not just its own.
  if (ccm_open_) return refuse(rc_bad_state);
  auto t = tables_.find(unsigned(table));
  if (t == tables_.end()) return refuse(rc_no_item_sold);
  // Every item must be sellable before the coupon opens: a coupon left
  // half-filled by a rate that is not programmed is no use to anyone.
  std::vector<std::pair<Item, int64_t>> items;
  for (const std::string& rec : t->second) {
    if (!live(rec)) continue;
    Item it;
    it.code = std::string(trim(rec.substr(kCodigo, 14)));
    it.desc = std::string(trim(rec.substr(kDesc, 17)));
    it.rate = upper(rec.substr(kAliq, 2));
    uint16_t rc = rc_ok;
    if (!resolve_rate(it.rate, it, rc)) return refuse(rc);
    uint64_t unit = 0, qty = 0, ad = 0;
    parse_digits(std::string_view(rec).substr(kUnit, 8), unit);
    parse_digits(std::string_view(rec).substr(kQtde, 6), qty);
    parse_digits(std::string_view(rec).substr(kAcrDesc, 8), ad);
    it.qty_milli = int64_t(qty);
    // Cents to thousandths: 250 becomes 2500. The quantity is already in thousandths.
    it.unit_milli = int64_t(unit * 10);
    if (rec[kFlgad] == 'A') it.surcharge = int64_t(ad);
    // A surcharge travels inside the item, but sell_item takes the discount as a separate
    // argument, so it is kept beside it.
    items.emplace_back(std::move(it), rec[kFlgad] == 'D' ? int64_t(ad) : 0);
  }
  if (items.empty()) return refuse(rc_no_item_sold);
  // With 4 characters this is an empty view, and 29 blanks trim to the same: both open the coupon
  // without a buyer.
  const std::string_view cpf = trim(r.substr(4));
  Outcome o = open_coupon(cpf.empty() ? std::string_view() : r.substr(4, 29), false);
  if (o.rc != rc_ok) return o;
  for (auto& [it, disc] : items) sell_item(std::move(it), -1, disc);
  // Dropped only after the coupon has opened, so a refused opening leaves the table's records as
  // they were.
  tables_.erase(t);
  touch();
  return {};
}

Outcome Printer::fractional_closing(std::string_view r) {
  uint64_t n = 0;
  if (r.size() < 2 || !digits_at(r, 0, 2, n) || n == 0) return refuse(rc_param_type);
  // The first coupon has no identity field, hence n - 1. For n = 3 the sizes are 44 and 44 + 58 =
  // 102; for n = 1 they are equal.
  const size_t plain = 2 + 14 * n, with_ids = plain + 29 * (n - 1);
  if (r.size() != plain && r.size() != with_ids) return refuse(rc_param_count);
  if (doc_ != Doc::coupon) return refuse(rc_coupon_not_open);
  std::vector<int64_t> parts;
  int64_t sum = 0;
  for (size_t i = 0; i < n; ++i) {
    uint64_t v = 0;
    if (!digits_at(r, 2 + 14 * i, 14, v) || v == 0) return refuse(rc_param_type);
    parts.push_back(int64_t(v));
    sum += int64_t(v);
  }
  // A coupon already paid is split into coupons of what was paid.
  const bool pago = cp_.phase == Coupon::Phase::paid;
  if (pago) {
    if (sum != cp_.paid) return refuse(rc_payments_differ);
  } else if (cp_.phase == Coupon::Phase::selling) {
    if (cp_.net_items() <= 0) return refuse(rc_no_item_sold);
    // Compared before start_closing, so a split that does not add up leaves the coupon selling.
    if (sum != cp_.net_items()) return refuse(rc_payments_differ);
    if (Outcome o = start_closing({}); o.rc != rc_ok) return o;
  } else if (sum != cp_.total() - cp_.paid) {
    // Once closing has begun the parts must cover what is still due: a total of 10000 with 4000
    // paid needs parts adding up to 6000.
    return refuse(rc_payments_differ);
  }
  std::string s = "FECHAMENTO FRACIONADO EM " + std::to_string(n) + " CUPONS\n";
  for (size_t i = 0; i < n; ++i) {
    s += "CUPOM " + zero_pad(i + 1, 2) + "                      " + money(parts[i]) + "\n";
    if (r.size() == with_ids && i > 0) {
      // Coupon 2 has i = 1 and takes the first identity, at plain + 0.
      const std::string_view id = trim(r.substr(plain + 29 * (i - 1), 29));
      if (!id.empty()) s += "  CPF/CNPJ: " + std::string(id) + "\n";
    }
  }
  print(s);
  // The parts are only printed; the coupon itself receives one payment of their whole sum.
  if (!pago)
    if (Outcome o = pay(0, sum, 0, {}); o.rc != rc_ok) return o;
  return end_closing({});
}

}  // namespace sim
