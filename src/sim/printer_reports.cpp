// Readings X, reductions Z, fiscal memory readings, the drawer and the
// authentication.
#include <ctime>

#include "sim/printer.h"

namespace sim {

namespace {

// The text mark goes along with the refusal, so a reading asked for over the serial line is
// refused in the same mode it would be answered in.
Outcome refuse(uint16_t rc, bool text = false) { return {rc, {}, text, {}}; }

// Expects bare line feeds, as the text builders below write them; a carriage return already there
// would be doubled.
std::string crlf(const std::string& s) {
  std::string r;
  r.reserve(s.size() + s.size() / 16);
  for (char c : s) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

std::string date_text(const Date& d) {
  if (d.empty()) return "--/--/----";
  return zero_pad(unsigned(d.d), 2) + "/" + zero_pad(unsigned(d.m), 2) + "/" + zero_pad(unsigned(d.y), 4);
}

// Pads to the 48 columns of the paper with the amount at the right: a label of 12 and a value of 5
// get 31 spaces. If the two need 48 or more, nothing is cut and no space is put in.
std::string line(const std::string& label, int64_t cents) {
  std::string v = money(cents);
  std::string l = label;
  if (l.size() + v.size() < 48) l += std::string(48 - l.size() - v.size(), ' ');
  return l + v + "\n";
}

// Ranges only, with no look at the month's length. As fm_reading compares dates as plain numbers,
// day 31 works as the end of any month.
bool valid_date(int d, int m) { return d >= 1 && d <= 31 && m >= 1 && m <= 12; }

}  // namespace

// Shared by the reading X and the reduction Z. The rates are a parameter because a stored
// reduction must be printed with the rates it was made with, not today's.
std::string Printer::text_totals(const DayTotals& t, const std::vector<TaxRate>& rates) const {
  std::string s;
  int64_t net = 0;
  for (int64_t v : t.tot) net += v;
  s += line("VENDA L\xD6QUIDA", net);  // "LÍQUIDA"
  s += line("CANCELAMENTOS ICMS", t.canc[0]);
  s += line("CANCELAMENTOS ISS", t.canc[1]);
  s += line("DESCONTOS ICMS", t.disc[0]);
  s += line("DESCONTOS ISS", t.disc[1]);
  s += line("ACR\x90SCIMOS ICMS", t.surch[0]);  // "ACRÉSCIMOS"
  s += line("ACR\x90SCIMOS ISS", t.surch[1]);
  s += "TOTALIZADORES PARCIAIS\n";
  // The rate's place in the list is also its totalizer's index. A first rate of 1800 that is not
  // ISS is labelled "T01 18,00%", and an ISS one starts with S.
  for (size_t i = 0; i < rates.size() && i < kTaxed; ++i) {
    std::string label(1, rates[i].iss ? 'S' : 'T');
    label += zero_pad(i + 1, 2);
    label += ' ';
    label += zero_pad(rates[i].bps / 100, 2);
    label += ',';
    label += zero_pad(rates[i].bps % 100, 2);
    label += '%';
    s += line(label, t.tot[i]);
  }
  s += line("ISENTO", t.tot[kExemptIcms] + t.tot[kExemptIss]);
  s += line("N\xC7O INCID\xD2NCIA", t.tot[kNonIncIcms] + t.tot[kNonIncIss]);  // "NÃO INCIDÊNCIA"
  s += line("SUBSTITUI\x80\xC7O TRIBUT\xB5RIA", t.tot[kSubstIcms] + t.tot[kSubstIss]);
  s += line("SANGRIA", t.sangria);
  s += line("SUPRIMENTO", t.suprimento);
  return s;
}

std::string Printer::text_x() const {
  std::string s = "LEITURA X\n";
  s += line("GRANDE TOTAL", int64_t(d_.gt));
  s += text_totals(d_.day, d_.rates);
  s += "MEIOS DE PAGAMENTO\n";
  for (const PaymentForm& f : d_.forms) s += line(f.name, f.day_total);
  s += "N\xC7O FISCAIS\n";
  // Leaves out the last two totalizers, since withdrawals and supplies already have their lines in
  // text_totals. Those without a name are skipped.
  for (int i = 0; i < kNfTotals - 2; ++i)
    if (!trim(d_.nf[size_t(i)].name).empty()) s += line(d_.nf[size_t(i)].name, d_.nf[size_t(i)].total);
  s += "CONTADORES\n";
  s += "COO:" + zero_pad(d_.coo, 6) + " GNF:" + zero_pad(d_.gnf, 6) + " CCF:" + zero_pad(d_.ccf, 6) + "\n";
  s += "CRZ:" + zero_pad(d_.crz, 4) + " CRO:" + zero_pad(d_.cro, 4) + " CFC:" + zero_pad(d_.cfc, 4) +
       " CDC:" + zero_pad(d_.cdc, 4) + "\n";
  s += "MOVIMENTO: " + date_text(d_.movement) + "\n";
  return s;
}

// Takes its figures from the record alone, so text_fm can print an old reduction after the live
// totals have changed.
std::string Printer::text_z(const ZRecord& r) const {
  std::string s = "REDU\x80\xC7O Z\n";  // "REDUÇÃO"
  s += "MOVIMENTO DO DIA: " + date_text(r.movement) + "\n";
  s += "CRZ:" + zero_pad(r.crz, 4) + " COO:" + zero_pad(r.coo, 6) + " CRO:" + zero_pad(r.cro, 4) + "\n";
  s += line("GT INICIAL", int64_t(r.gt_start));
  s += line("GT FINAL", int64_t(r.gt));
  // Each record starts from the grand total the previous one ended with, so the difference is what
  // this day added.
  s += line("VENDA BRUTA DI\xB5RIA", int64_t(r.gt - r.gt_start));  // "DIÁRIA"
  s += text_totals(r.day, r.rates);
  return s;
}

// The pointers lead into d_.fm, so the list must be used before another reduction is added, which
// could move the records.
std::string Printer::text_fm(const std::vector<const ZRecord*>& recs, bool simplified) const {
  std::string s = std::string("LEITURA DA MEM\xE0RIA FISCAL") + (simplified ? " SIMPLIFICADA" : "") + "\n";  // "MEMÓRIA"
  s += "FAB:" + std::string(trim(d_.serial)) + "\n";
  s += "CNPJ " + std::string(trim(d_.cnpj)) + "\n";
  int64_t sum = 0;
  for (const ZRecord* r : recs) {
    int64_t net = 0;
    for (int64_t v : r->day.tot) net += v;
    sum += net;
    if (simplified) {
      s += "CRZ " + zero_pad(r->crz, 4) + "  " + date_text(r->movement) + "  " + money(net) + "\n";
    } else {
      s += text_z(*r);
    }
  }
  s += line("TOTAL DO PER\xD6ODO", sum);  // "PERÍODO"
  return s;
}

// The serial form only returns the text: no counter moves, nothing is printed and the last coupon
// can still be authenticated. The printed form is a document and takes a COO and a GNF.
Outcome Printer::reading_x(bool serial) {
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open, serial);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open, serial);
  Outcome o;
  if (serial) {
    o.text = true;
    o.body = crlf(text_x());
    return o;
  }
  // Raised before the text is built, so the counters printed on the reading include the reading
  // itself.
  ++d_.coo;
  ++d_.gnf;
  last_was_coupon_ = false;
  print(doc_header("LEITURA X") + text_x() + doc_footer());
  touch();
  return o;
}

// Closes the day: snapshots the counters and totals into the fiscal memory, clears the day, prints
// the report and, if a date and time came along, sets the clock. The parameter is empty or 12
// digits: day, month, year, hour, minute, second.
Outcome Printer::reduction_z(std::string_view a) {
  if (!a.empty() && a.size() != 12) return refuse(rc_param_count);
  uint64_t f[6] = {};
  // With an empty parameter the loop does not run and the clock is left alone at the end.
  for (size_t i = 0; i < a.size() / 2; ++i)
    if (!parse_digits(a.substr(i * 2, 2), f[i])) return refuse(rc_param_type);
  if (!a.empty() && (!valid_date(int(f[0]), int(f[1])) || f[3] > 23 || f[4] > 59 || f[5] > 59))
    return refuse(rc_param_type);
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open);
  // One reduction a day: after it the day stays closed until midnight.
  if (d_.z_done == today() && d_.movement.empty()) return refuse(rc_blocked_by_z);

  // Both counters rise before the record is filled, so the reduction carries its own numbers.
  ++d_.crz;
  ++d_.coo;
  ZRecord r;
  r.crz = d_.crz;
  r.coo = d_.coo;
  r.gnf = d_.gnf;
  r.cro = d_.cro;
  r.ccf = d_.ccf;
  r.grg = d_.grg;
  r.cdc = d_.cdc;
  r.cfc = d_.cfc;
  r.when = now();
  // A day without movement can be reduced too, and is then dated today.
  r.movement = d_.movement.empty() ? today() : d_.movement;
  r.gt = d_.gt;
  // Read before this record is pushed, while back() is still the previous reduction; the first one
  // starts from zero.
  r.gt_start = d_.fm.empty() ? 0 : d_.fm.back().gt;
  r.day = d_.day;
  r.rates = d_.rates;
  for (int i = 0; i < kNfTotals; ++i) {
    r.nf_total[size_t(i)] = d_.nf[size_t(i)].total;
    r.nf_count[size_t(i)] = d_.nf[size_t(i)].count;
  }
  for (int i = 0; i < kReports; ++i) r.report_count[size_t(i)] = d_.reports[size_t(i)].count;
  // The record must be stored before the clearing below, which wipes the totals it copied. The
  // local r stays whole and is what gets printed.
  d_.fm.push_back(r);

  d_.day = DayTotals{};
  // Only the amount is cleared; the totalizer's count runs on across days.
  for (NfTotalizer& t : d_.nf) t.total = 0;
  for (PaymentForm& pf : d_.forms) pf.day_total = pf.last_coupon = 0;
  for (Department& dp : d_.deps) dp.total = dp.qty_milli = 0;
  // The reduction closes the day of the movement; made the next morning
  // for a day left open, it does not close the new day.
  d_.z_done = d_.movement.empty() ? today() : d_.movement;
  d_.movement = {};
  d_.last_z = r.when;
  last_was_coupon_ = false;
  print(doc_header("REDU\x80\xC7O Z") + text_z(r) + doc_footer());

  if (!a.empty()) {
    // The reduction may set the clock: the new time holds from now on.
    struct tm want = {};
    want.tm_mday = int(f[0]);
    want.tm_mon = int(f[1]) - 1;
    // struct tm counts years from 1900 and months from 0, so year 24 becomes 124, meaning 2024.
    want.tm_year = int(f[2]) + 100;
    want.tm_hour = int(f[3]);
    want.tm_min = int(f[4]);
    want.tm_sec = int(f[5]);
    // timegm takes the fields as UTC, so the host's time zone does not shift them.
    int64_t target = int64_t(timegm(&want));
    // The hour given already includes daylight-saving time, so that hour is taken out of the
    // offset. With the clock at 1000, a target of 5000 and summer on, the offset is 5000 - 4600 =
    // 400.
    d_.clock_offset_s = target - (clock_() + (d_.summer ? 3600 : 0));
  }
  touch();
  return {};
}

Outcome Printer::fm_reading(std::string_view a) {
  // The type letter is the last character, so at a wrong length it is not known yet and the
  // refusal goes out as text.
  if (a.size() != 13) return refuse(rc_param_count, true);
  char type = a[12];
  bool serial = type == 'R' || type == 'r';
  if (!serial && type != 'I' && type != 'i') return refuse(rc_param_type);
  bool simplified = type == 'r' || type == 'i';
  uint64_t f[6] = {};
  for (size_t i = 0; i < 6; ++i)
    if (!parse_digits(a.substr(i * 2, 2), f[i])) return refuse(rc_param_type, serial);
  std::vector<const ZRecord*> recs;
  // Both day fields at 00 mean counters, as no date has day zero. If only one is 00 the range is
  // read as dates and refused.
  if (f[0] == 0 && f[3] == 0) {
    // By reduction counters: "00" and four digits, twice.
    uint64_t from = f[1] * 100 + f[2], to = f[4] * 100 + f[5];
    if (from == 0) return refuse(rc_bad_start_crz, serial);
    if (to < from) return refuse(rc_bad_end_crz, serial);
    for (const ZRecord& r : d_.fm)
      if (r.crz >= from && r.crz <= to) recs.push_back(&r);
  } else {
    if (!valid_date(int(f[0]), int(f[1]))) return refuse(rc_bad_start_date, serial);
    if (!valid_date(int(f[3]), int(f[4]))) return refuse(rc_bad_end_date, serial);
    // Year, month and day in one number, so comparing numbers compares dates: 5 March 2024 is
    // 20240305.
    int from = full_year(unsigned(f[2])) * 10000 + int(f[1]) * 100 + int(f[0]);
    int to = full_year(unsigned(f[5])) * 10000 + int(f[4]) * 100 + int(f[3]);
    if (to < from) return refuse(rc_bad_end_date, serial);
    for (const ZRecord& r : d_.fm)
      if (r.movement.key() >= from && r.movement.key() <= to) recs.push_back(&r);
  }
  // The state is checked after the parameters, and for the serial form too, although that one
  // prints nothing.
  if (doc_ == Doc::coupon) return refuse(rc_coupon_open, serial);
  if (doc_ != Doc::none) return refuse(rc_nonfiscal_open, serial);
  Outcome o;
  if (serial) {
    o.text = true;
    o.body = crlf(text_fm(recs, simplified));
    return o;
  }
  ++d_.coo;
  ++d_.gnf;
  last_was_coupon_ = false;
  print(doc_header("LEITURA DA MEM\xE0RIA FISCAL") + text_fm(recs, simplified) + doc_footer());
  touch();
  return o;
}

bool Printer::drawer_is_open() const {
  // Nobody shuts a simulated drawer: it reads open for a few seconds after
  // the pulse, as if the operator pushed it back.
  return drawer_open_ && clock_() - drawer_opened_s_ < 5;
}

// Command 22 sends the pulse and answers no data; any other command asks for the sensor and gets
// '0' or '1'.
Outcome Printer::drawer(uint8_t cmd) {
  Outcome o;
  if (cmd == 22) {
    drawer_open_ = true;
    drawer_opened_s_ = clock_();
    return o;
  }
  o.data.push_back(uint8_t('0' + (drawer_is_open() ? 1 : 0)));  // sensor level in bit 0
  return o;
}

Outcome Printer::authenticate(std::string_view a) {
  // Line feeds (up to 2 digits) then an optional text of up to 48.
  if (a.size() > 50) return refuse(rc_param_count);
  // Only right after a coupon that was not cancelled, and at most four times. Vouchers, readings
  // and reductions clear last_was_coupon_ and so end the chance.
  if (!last_was_coupon_ || last_cancelled_ || auth_count_ >= 4 || doc_ != Doc::none)
    return refuse(rc_auth_not_allowed);
  ++auth_count_;
  // At most two leading digits are taken as the line feeds and the rest is the text: "05PAGO"
  // prints "PAGO".
  size_t digits = 0;
  while (digits < a.size() && digits < 2 && a[digits] >= '0' && a[digits] <= '9') ++digits;
  std::string extra(a.substr(digits));
  print("AUTENTICA\x80\xC7O  COO:" + zero_pad(cp_.coo, 6) + "  " + money(cp_.total()) +
        (extra.empty() ? "" : "  " + extra) + "\n");
  return {};
}

}  // namespace sim
