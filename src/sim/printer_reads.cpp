// Plain reads: tax rates, totalizers, the last reduction, the fiscal memory
// checks and its raw dump.
#include <cstring>

#include "sim/printer.h"

namespace sim {

namespace {

// The fields carry no sign, and a plain conversion would turn -1 into an enormous number, so a
// negative amount is sent as zero.
uint64_t cents(int64_t v) { return v < 0 ? 0 : uint64_t(v); }

// Always 16 slots of two bytes, 32 in all; slots past the programmed rates hold 0, so what follows
// keeps its place.
void put_rates(Bytes& b, const std::vector<TaxRate>& rates) {
  for (size_t i = 0; i < 16; ++i) put_bcd(b, i < rates.size() ? rates[i].bps : 0, 2);
}

// Day, month and the last two digits of the year, one BCD byte each, so 2024 goes out as 24. An
// empty date is three zero bytes, keeping the length.
void put_date(Bytes& b, const Date& d) {
  b.push_back(d.empty() ? 0 : bcd_byte(unsigned(d.d)));
  b.push_back(d.empty() ? 0 : bcd_byte(unsigned(d.m)));
  b.push_back(d.empty() ? 0 : bcd_byte(unsigned(d.y % 100)));
}

}  // namespace

Outcome Printer::read_rates() const {
  Outcome o;
  o.data.push_back(uint8_t(d_.rates.size()));
  put_rates(o.data, d_.rates);
  return o;  // 33 bytes
}

// The short form folds ICMS and ISS together for exempt, non-incidence and substitution. That
// makes 16 taxed fields, 3 folded ones, 9 non-fiscal totalizers and 2 cash movements: the 30
// fields counted at the end.
Outcome Printer::read_partials() const {
  Outcome o;
  Bytes& b = o.data;
  const DayTotals& t = d_.day;
  for (int i = 0; i < kTaxed; ++i) put_bcd(b, cents(t.tot[size_t(i)]), 7);
  put_bcd(b, cents(t.tot[kExemptIcms] + t.tot[kExemptIss]), 7);
  put_bcd(b, cents(t.tot[kNonIncIcms] + t.tot[kNonIncIss]), 7);
  put_bcd(b, cents(t.tot[kSubstIcms] + t.tot[kSubstIss]), 7);
  for (int i = 0; i < 9; ++i) put_bcd(b, cents(d_.nf[size_t(i)].total), 7);
  put_bcd(b, cents(t.sangria), 7);
  put_bcd(b, cents(t.suprimento), 7);
  put_bcd(b, d_.gt, 9);  // the tail the console keeps but never shows
  return o;  // 30 x 7 + 9 = 219 bytes
}

// Here ICMS and ISS stay apart. The first 28 fields are the 22 fiscal totalizers and the 6
// adjustments; the other 33 are 28 non-fiscal totalizers, the 2 cash movements and the 3
// non-fiscal adjustments.
Outcome Printer::read_partials_full() const {
  Outcome o;
  Bytes& b = o.data;
  const DayTotals& t = d_.day;
  for (int i = 0; i < kFiscalTotals; ++i) put_bcd(b, cents(t.tot[size_t(i)]), 7);
  // Index 0 is ICMS and 1 is ISS. This answer sends the whole ICMS trio first and then the ISS
  // one.
  put_bcd(b, cents(t.disc[0]), 7);
  put_bcd(b, cents(t.surch[0]), 7);
  put_bcd(b, cents(t.canc[0]), 7);
  put_bcd(b, cents(t.disc[1]), 7);
  put_bcd(b, cents(t.surch[1]), 7);
  put_bcd(b, cents(t.canc[1]), 7);
  for (int i = 0; i < kNfTotals - 2; ++i) put_bcd(b, cents(d_.nf[size_t(i)].total), 7);
  put_bcd(b, cents(t.sangria), 7);
  put_bcd(b, cents(t.suprimento), 7);
  put_bcd(b, cents(t.nf_disc), 7);
  put_bcd(b, cents(t.nf_surch), 7);
  put_bcd(b, cents(t.nf_canc), 7);
  put_bcd(b, d_.gt, 9);
  return o;  // 28 x 7 + 33 x 7 + 9 = 436 bytes
}

// Reads from the stored record and not from the live totals, which reduction_z has cleared by
// then.
Outcome Printer::read_last_z_short() const {
  Outcome o;
  Bytes& b = o.data;
  ZRecord none;
  // Before the first reduction a default record stands in, so the answer keeps its length. It is
  // declared outside the expression because r may refer to it until the end.
  const ZRecord& r = d_.fm.empty() ? none : d_.fm.back();
  const DayTotals& t = r.day;
  b.push_back(r.automatic ? 1 : 0);
  // The short answer gives the grand total at the start of the day; read_last_z_full gives the one
  // at its end.
  put_bcd(b, r.gt_start, 9);
  put_bcd(b, cents(t.canc[0] + t.canc[1]), 7);
  put_bcd(b, cents(t.disc[0] + t.disc[1]), 7);
  put_rates(b, r.rates);
  for (int i = 0; i < kTaxed; ++i) put_bcd(b, cents(t.tot[size_t(i)]), 7);
  put_bcd(b, cents(t.tot[kExemptIcms] + t.tot[kExemptIss]), 7);
  put_bcd(b, cents(t.tot[kNonIncIcms] + t.tot[kNonIncIss]), 7);
  put_bcd(b, cents(t.tot[kSubstIcms] + t.tot[kSubstIss]), 7);
  put_bcd(b, cents(t.sangria), 7);
  put_bcd(b, cents(t.suprimento), 7);
  for (int i = 0; i < 9; ++i) put_bcd(b, cents(r.nf_total[size_t(i)]), 7);
  for (int i = 0; i < 9; ++i) put_bcd(b, r.nf_count[size_t(i)], 2);
  put_bcd(b, r.coo, 3);
  put_bcd(b, r.gnf, 3);
  put_bcd(b, r.rates.size(), 1);
  put_date(b, t.first_coupon);
  put_bcd(b, cents(t.surch[0] + t.surch[1]), 7);
  put_bcd(b, cents(t.fin_surch), 7);
  return o;  // 308 bytes
}

Outcome Printer::read_last_z_full() const {
  Outcome o;
  Bytes& b = o.data;
  ZRecord none;
  const ZRecord& r = d_.fm.empty() ? none : d_.fm.back();
  const DayTotals& t = r.day;
  b.push_back(r.automatic ? 1 : 0);
  put_bcd(b, r.cro, 2);
  put_bcd(b, r.crz, 2);
  put_bcd(b, r.coo, 3);
  put_bcd(b, r.gnf, 3);
  put_bcd(b, r.ccf, 3);
  put_bcd(b, r.grg, 3);
  put_bcd(b, 0, 3);  // CFD
  put_bcd(b, 0, 2);  // NFC
  put_bcd(b, r.cfc, 2);
  for (int i = 0; i < kNfTotals; ++i) put_bcd(b, r.nf_count[size_t(i)], 2);
  for (int i = 0; i < kReports; ++i) put_bcd(b, r.report_count[size_t(i)], 2);
  put_bcd(b, r.cdc, 2);
  put_bcd(b, 0, 2);  // NCN
  put_bcd(b, 0, 2);  // CCDC
  put_bcd(b, r.gt, 9);
  for (int i = 0; i < kFiscalTotals; ++i) put_bcd(b, cents(t.tot[size_t(i)]), 7);
  // The order differs from read_partials_full: here each kind gives ICMS and then ISS before the
  // next kind begins. Sharing one routine between the two would shift amounts into the wrong
  // fields.
  put_bcd(b, cents(t.disc[0]), 7);
  put_bcd(b, cents(t.disc[1]), 7);
  put_bcd(b, cents(t.surch[0]), 7);
  put_bcd(b, cents(t.surch[1]), 7);
  put_bcd(b, cents(t.canc[0]), 7);
  put_bcd(b, cents(t.canc[1]), 7);
  for (int i = 0; i < kNfTotals - 2; ++i) put_bcd(b, cents(r.nf_total[size_t(i)]), 7);
  put_bcd(b, cents(t.sangria), 7);
  put_bcd(b, cents(t.suprimento), 7);
  // Cancellations lead here, while read_partials_full sends them after discounts and surcharges.
  put_bcd(b, cents(t.nf_canc), 7);
  put_bcd(b, cents(t.nf_disc), 7);
  put_bcd(b, cents(t.nf_surch), 7);
  put_rates(b, r.rates);
  put_date(b, r.movement);
  return o;  // 621 bytes
}

Outcome Printer::read_integrity(bool full) const {
  Outcome o;
  // One group is three words, six bytes: the count, the same count again and a zero. With 10
  // reductions the short check sends 11, 11 and 0, the extra one being the initial cells.
  auto group = [&](unsigned written) {
    put_word(o.data, written);
    put_word(o.data, written);
    put_word(o.data, 0);
  };
  unsigned reductions = unsigned(d_.fm.size());
  if (!full) {
    group(1 + reductions);
    return o;  // 6 bytes
  }
  group(1);                    // initial cells
  group(model_.mfd ? 1 : 0);   // MFD serial number
  group(reductions);           // reductions
  group(0);                    // MFD readings
  group(1);                    // basic-software version
  return o;  // 30 bytes
}

// Only the two exact names are taken, for an image of 32 KiB or 512 KiB; any other parameter gets
// the error code and no data.
Outcome Printer::read_fm_dump(std::string_view a) const {
  Outcome o;
  if (a == "MF") {
    o.data = fm_image(32768);
  } else if (a == "MF2") {
    o.data = fm_image(524288);
  } else {
    o.rc = rc_param_type;
  }
  return o;
}

Bytes Printer::fm_image(size_t size) const {
  // Erased cells read 0xFF.  The first block identifies the printer; each
  // reduction then takes a 64-byte cell, as the integrity check counts them.
  Bytes img;
  img.reserve(size);
  // The identification fills exactly one block: 3 x 20 characters, 3 bytes of firmware and 1 of
  // rate count make 64, so the first reduction starts at offset 64.
  put_text(img, d_.serial, 20);
  put_text(img, d_.cnpj, 20);
  put_text(img, d_.ie, 20);
  put_bcd(img, d_.firmware, 3);
  img.push_back(uint8_t(d_.rates.size()));
  for (const ZRecord& r : d_.fm) {
    // Stops while a whole cell still fits, oldest reductions first, so the last resize only fills
    // and never cuts. The 32768-byte image holds 32768 / 64 - 1 = 511 reductions.
    if (img.size() + 64 > size) break;
    size_t at = img.size();
    put_bcd(img, r.crz, 2);
    put_bcd(img, r.coo, 3);
    put_date(img, r.when.date);
    put_bcd(img, r.gt, 9);
    int64_t net = 0;
    for (int64_t v : r.day.tot) net += v;
    put_bcd(img, cents(net), 7);
    put_bcd(img, cents(r.day.canc[0] + r.day.canc[1]), 7);
    put_bcd(img, cents(r.day.disc[0] + r.day.disc[1]), 7);
    put_bcd(img, r.cro, 2);
    // The fields take 40 bytes and the other 24 are zeros, so a written cell does not look erased.
    img.resize(at + 64, 0x00);
  }
  img.resize(size, 0xFF);
  return img;
}

}  // namespace sim
