// The numbered registers read with ESC '#' n: each answers with exactly the
// length the console takes, in its encoding.
#include "sim/printer.h"

namespace sim {

namespace {

// An empty date still takes its three bytes, as zeros, so the register keeps its length.
void put_date(Bytes& b, const Date& d) {
  if (d.empty()) {
    b.insert(b.end(), 3, 0);
    return;
  }
  b.push_back(bcd_byte(unsigned(d.d)));
  b.push_back(bcd_byte(unsigned(d.m)));
  b.push_back(bcd_byte(unsigned(d.y % 100)));
}

// With an empty date the time is zeroed as well, whatever it holds: three bytes from put_date and
// three here.
void put_datetime(Bytes& b, const DateTime& t) {
  put_date(b, t.date);
  if (t.date.empty()) {
    b.insert(b.end(), 3, 0);
    return;
  }
  b.push_back(bcd_byte(unsigned(t.hh)));
  b.push_back(bcd_byte(unsigned(t.mi)));
  b.push_back(bcd_byte(unsigned(t.ss)));
}

uint64_t cents(int64_t v) { return v < 0 ? 0 : uint64_t(v); }

// How many reductions the fiscal memory holds, as printers of this class
// are sized for five years of daily reductions.
constexpr unsigned kFmReductions = 1825;

}  // namespace

// Laid out by column and not by form: all 52 names, then all day totals, all last-coupon amounts
// and all TEF flags. Forms not programmed still fill their slots, with blank names and zeros.
Bytes Printer::reg_forms() const {
  Bytes b;
  b.push_back(uint8_t(d_.forms.size()));
  for (int i = 0; i < kMaxForms; ++i)
    put_text(b, i < int(d_.forms.size()) ? d_.forms[size_t(i)].name : "", 16);
  // Signed, because a day total can fall below zero: change is taken off the first form even when
  // another one paid.
  for (int i = 0; i < kMaxForms; ++i)
    put_signed_number10(b, i < int(d_.forms.size()) ? d_.forms[size_t(i)].day_total : 0, 2);
  for (int i = 0; i < kMaxForms; ++i)
    put_number10(b, i < int(d_.forms.size()) ? cents(d_.forms[size_t(i)].last_coupon) : 0, 2);
  for (int i = 0; i < kMaxForms; ++i)
    b.push_back(i < int(d_.forms.size()) && d_.forms[size_t(i)].tef ? 1 : 0);
  return b;  // 1 + 52 x (16 + 10 + 10 + 1) = 1925
}

// The register has 50 slots and the printer 30 totalizers, so the last 20 go out with zero counts
// and amounts and blank names. The null pointer keeps the loop from reading past d_.nf.
Bytes Printer::reg_vouchers() const {
  Bytes b;
  for (int i = 0; i < 50; ++i) {
    const NfTotalizer* t = i < kNfTotals ? &d_.nf[size_t(i)] : nullptr;
    put_word(b, t ? t->count : 0);
    put_number10(b, t ? cents(t->total) : 0, 2);
    put_text(b, t ? t->name : "", 19);
  }
  return b;  // 50 x 31 = 1550
}

Bytes Printer::reg_departments() const {
  Bytes b;
  for (const Department& dp : d_.deps) {
    put_number10(b, cents(dp.total), 2);
    // Quantities are kept in thousandths, hence 3 here where the amount above has 2.
    put_number10(b, cents(dp.qty_milli), 3);
    put_text(b, dp.name, 10);
  }
  return b;  // 20 x 30 = 600
}

// Covers only the first 20 forms, where reg_forms covers 52; later ones do not appear. The columns
// come in the same order, but amounts are 7 bytes of BCD and the TEF flag is 0x55 instead of 1.
Bytes Printer::reg_payment_means() const {
  Bytes b;
  // Null for a form that is not programmed, which each loop below turns into a blank name, a zero
  // or a cleared flag.
  auto form = [&](int i) -> const PaymentForm* {
    return i < int(d_.forms.size()) ? &d_.forms[size_t(i)] : nullptr;
  };
  for (int i = 0; i < 20; ++i) put_text(b, form(i) ? form(i)->name : "", 16);
  for (int i = 0; i < 20; ++i) put_signed_bcd(b, form(i) ? form(i)->day_total : 0, 7);
  for (int i = 0; i < 20; ++i) put_bcd(b, form(i) ? cents(form(i)->last_coupon) : 0, 7);
  for (int i = 0; i < 20; ++i) b.push_back(form(i) && form(i)->tef ? 0x55 : 0x00);
  return b;  // 20 x (16 + 7 + 7 + 1) = 620
}

Bytes Printer::reg_reports() const {
  Bytes b;
  for (const Report& r : d_.reports) {
    put_bcd(b, r.count, 2);
    put_text(b, r.name, 17);
  }
  return b;  // 30 x 19 = 570
}

Bytes Printer::reg_nf_data() const {
  // Printable on purpose: the console shows these bytes as characters.  Per
  // totalizer its name, its kind (E entry, S exit) and a six-digit count.
  Bytes b;
  for (int i = 0; i < kNfTotals; ++i) {
    put_text(b, d_.nf[size_t(i)].name, 19);
    // Only the totalizer before the last is an exit: index 28, number 29.
    b.push_back(i == kNfTotals - 2 ? 'S' : 'E');
    // The remainder keeps the count within six characters: 1000005 is sent as "000005".
    put_text(b, zero_pad(d_.nf[size_t(i)].count % 1000000, 6), 6);
  }
  return b;  // 30 x 26 = 780
}

// Answers one register by its number and does not look at the open document. Several numbers are
// wider forms of older ones: 0 and 40 both give the serial, in 15 and 20 characters.
Outcome Printer::read_register(unsigned n) {
  Outcome o;
  Bytes& b = o.data;
  const DayTotals& day = d_.day;
  // The stored minutes plus the whole minutes since this run started; 125 seconds add 2.
  unsigned minutes_on = d_.minutes_on + unsigned((clock_() - started_s_) / 60);
  switch (n) {
    case 0: put_text(b, d_.serial, 15); break;
    // Drops the last two digits to fit two bytes, so 10203 gives 102; register 41 sends the full
    // number in three.
    case 1: put_bcd(b, d_.firmware / 100, 2); break;
    case 2: put_text(b, d_.cnpj, 18); put_text(b, d_.ie, 15); break;
    case 3: put_bcd(b, d_.gt, 9); break;
    case 4: put_bcd(b, cents(day.canc[0] + day.canc[1]), 7); break;
    case 5: put_bcd(b, cents(day.disc[0] + day.disc[1]), 7); break;
    case 6: put_bcd(b, d_.coo, 3); break;
    case 7: put_bcd(b, d_.gnf, 3); break;
    case 8: put_bcd(b, d_.cfc, 2); break;
    case 9: put_bcd(b, d_.crz, 2); break;
    case 10: put_bcd(b, d_.cro, 2); break;
    case 11: put_bcd(b, d_.owner_subst, 2); break;
    case 12: put_bcd(b, d_.last_item, 2); break;
    case 13: {
      // Cut at 185 to leave room for the 0xFF that ends the text. The rest is filled with zeros: a
      // header of 100 characters is followed by 0xFF and 85 zeros, 186 bytes in all.
      std::string h = d_.header.substr(0, 185);
      b.insert(b.end(), h.begin(), h.end());
      b.push_back(0xFF);
      b.resize(186, 0);
      break;
    }
    case 14: put_bcd(b, d_.ecf_number, 2); break;
    case 15: put_bcd(b, d_.store, 2); break;
    case 16: put_text(b, d_.currency, 2); break;
    // A bit field: 0x04 while daylight-saving time is on, 0x08 once the day closed by a reduction
    // is today.
    case 17: b.push_back(uint8_t((d_.summer ? 0x04 : 0) | (d_.z_done == today() ? 0x08 : 0))); break;
    case 18: case 45: put_bcd(b, minutes_on, 2); break;
    case 19: case 46: put_bcd(b, d_.minutes_printing, 2); break;
    case 20: b.push_back(intervention_ ? 0xAA : 0x55); break;  // 0x55: normal operation
    case 21: b.push_back(0x00); break;  // EPROM connected
    case 22: put_bcd(b, cents(d_.last_paid), 7); break;
    case 23: put_datetime(b, now()); break;
    // Just the first nine totalizers, 18 bytes; register 47 sends all 30 counts in 60.
    case 24: for (int i = 0; i < 9; ++i) put_bcd(b, d_.nf[size_t(i)].count, 2); break;
    case 25: for (int i = 0; i < 9; ++i) put_text(b, d_.nf[size_t(i)].name, 19); break;
    case 26: put_datetime(b, d_.last_z); break;
    case 27: put_date(b, d_.movement); break;
    case 28: b.push_back(d_.rounding ? 0xFF : 0x00); break;
    case 29: {
      // One bit per rate, set for ISS, with the first rate in the highest bit. If rates 1 and 3
      // are ISS the bytes are 0xA0 and 0x00; rate 9 is the top bit of the second byte.
      uint8_t bits[2] = {0, 0};
      for (size_t i = 0; i < d_.rates.size() && i < 16; ++i)
        if (d_.rates[i].iss) bits[i / 8] |= uint8_t(0x80 >> (i % 8));
      b.push_back(bits[0]);
      b.push_back(bits[1]);
      break;
    }
    case 30: put_bcd(b, cents(day.surch[0] + day.surch[1]), 7); break;
    case 31: put_bcd(b, d_.tickets, 3); break;
    case 32: b = reg_forms(); break;
    case 33: b = reg_vouchers(); break;
    case 34: b = reg_departments(); break;
    case 40: put_text(b, d_.serial, 20); break;
    case 41: put_bcd(b, d_.firmware, 3); break;
    case 42: put_text(b, d_.cnpj, 20); break;
    case 43: put_text(b, d_.ie, 20); break;
    case 44: put_text(b, d_.im, 20); break;
    case 47: for (const NfTotalizer& t : d_.nf) put_bcd(b, t.count, 2); break;
    case 48: for (const NfTotalizer& t : d_.nf) put_text(b, t.name, 19); break;
    case 49: b = reg_payment_means(); break;
    case 50: b = reg_nf_data(); break;
    case 51: b = reg_reports(); break;
    case 52: put_bcd(b, d_.cdc, 2); break;
    case 53: put_bcd(b, d_.nfc, 2); break;
    case 54: put_bcd(b, d_.grg, 3); break;
    case 55: put_bcd(b, d_.ccf, 3); break;
    case 56: put_bcd(b, d_.cfd, 3); break;
    case 57: put_bcd(b, d_.ncn, 2); break;
    case 58: put_text(b, d_.mfd_serial, 20); break;
    // Reductions still free: 10 stored leave 1815. The test comes first because the subtraction is
    // unsigned and would wrap once the memory is full.
    case 59: put_bcd(b, d_.fm.size() >= kFmReductions ? 0 : kFmReductions - d_.fm.size(), 2); break;
    case 60: put_text(b, d_.model_name, 42); break;
    case 61: case 62: case 63: {
      // Texts of the detail-tape memory; a printer without one reports zeros.
      const uint64_t capacity = model_.mfd ? 67108864 : 0;
      // An estimate from the document counter, 2048 bytes per document and one more to start with:
      // COO 100 gives 2048 * 101 = 206848.
      const uint64_t used = model_.mfd ? 2048 * (uint64_t(d_.coo) + 1) : 0;
      const uint64_t left = capacity > used ? capacity - used : 0;
      if (n == 61) {
        // Hundredths of a percent, so that no floating point is needed. With COO 100 the free part
        // is 9969, printed as "099,69". The test on capacity avoids a division by zero.
        uint64_t pct = capacity ? left * 10000 / capacity : 0;
        put_text(b, zero_pad(pct / 100, 3) + "," + zero_pad(pct % 100, 2), 6);
      } else {
        put_text(b, zero_pad(n == 62 ? capacity : left, 10), 10);
      }
      break;
    }
    // With a movement open this is the present moment; with none it is the time of the last
    // reduction.
    case 64: put_datetime(b, d_.movement.empty() ? d_.last_z : now()); break;
    case 253:
      b.push_back(model_.ticket ? 0 : 1);  // coupon printer, or passenger ticket
      b.push_back(1);                      // cash drawer
      b.push_back(1);                      // authentication
      break;
    // Depends on the clock: the same register turns back to 0x00 a few seconds after the pulse.
    case 254: b.push_back(drawer_is_open() ? 0x01 : 0x00); break;
    default:
      o.rc = rc_param_type;  // no such register
      break;
  }
  return o;
}

}  // namespace sim
