#include "sim/printer.h"

#include <algorithm>
#include <ctime>

#include "sim/frame_decoder.h"

namespace sim {

namespace {

int64_t local_wall_clock() {
  time_t t = time(nullptr);
  struct tm lt;
  localtime_r(&t, &lt);
  return int64_t(t) + lt.tm_gmtoff;
}

}  // namespace

Printer::Printer(Model m, Clock clock, PaperSink paper)
    : Printer(m, default_printer(m.mfd), std::move(clock), std::move(paper)) {}

Printer::Printer(Model m, PrinterData d, Clock clock, PaperSink paper)
    : model_(m), clock_(std::move(clock)), paper_(std::move(paper)), d_(std::move(d)) {
  if (!clock_) clock_ = local_wall_clock;
  started_s_ = clock_();
}

void Printer::set_clock(int64_t wall_s) {
  d_.clock_offset_s = wall_s - (clock_() + (d_.summer ? 3600 : 0));
  touch();
}

bool Printer::take_dirty() {
  bool was = dirty_;
  dirty_ = false;
  return was;
}

int64_t Printer::Coupon::net_items() const {
  int64_t s = 0;
  for (const Item& it : items)
    if (!it.cancelled) s += it.gross - it.discount + it.surcharge;
  return s;
}

DateTime Printer::now() const {
  // The clock gives wall-clock seconds of the printer's zone, so that the
  // calendar comes out of plain arithmetic and no time-zone state is read.
  time_t t = time_t(clock_() + d_.clock_offset_s + (d_.summer ? 3600 : 0));
  struct tm g;
  gmtime_r(&t, &g);
  DateTime r;
  r.date = {g.tm_year + 1900, g.tm_mon + 1, g.tm_mday};
  r.hh = g.tm_hour;
  r.mi = g.tm_min;
  r.ss = g.tm_sec;
  return r;
}

uint16_t Printer::fiscal_day_check() {
  Date t = today();
  // A day left open must be closed by its reduction before anything fiscal
  // happens on a later day; after a reduction the day is over until midnight.
  if (!d_.movement.empty() && d_.movement.key() < t.key()) return rc_waiting_z;
  if (d_.z_done == t) return rc_blocked_by_z;
  return rc_ok;
}

void Printer::start_movement() {
  if (d_.movement.empty()) {
    d_.movement = today();
    d_.day.coo_start = d_.coo;
  }
  touch();
}

std::string wrap_to_paper(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / kPaperColumns + 1);
  size_t column = 0;
  for (const char ch : text) {
    const auto b = static_cast<uint8_t>(ch);
    if (ch == '\n' || ch == '\r') {
      column = 0;
    } else if (b >= 0x20 && b != 0x7F) {
      if (column == kPaperColumns) {
        out += '\n';
        column = 0;
      }
      ++column;
    }
    out += ch;
  }
  return out;
}

void Printer::print(const std::string& text) {
  ++d_.minutes_printing;
  if (paper_) paper_(wrap_to_paper(text));
}

void Printer::print_sheet(const std::string& text) {
  ++d_.minutes_printing;
  if (paper_) paper_(text);
}

void Printer::status_bits(uint16_t rc, uint8_t& st1, uint8_t& st2) {
  switch (rc) {
    case rc_ok:
      return;
    case rc_invalid_command:
      st1 |= 0x04;  // "Comando Inexistente"
      break;
    case rc_param_count:
      st1 |= 0x01;  // "Numero de Parametros Invalido"
      break;
    case rc_param_type:
      st2 |= 0x80;  // "Tipo do Parametro Invalido"
      break;
    case rc_rates_full:
      st2 |= 0x08;  // "Capacidade de Aliquotas Esgotada"
      break;
    case rc_rate_not_programmed:
      st2 |= 0x10;  // "Aliquota Nao Programada"
      break;
    case rc_cancel_not_right_after:
    case rc_cancel_already_done:
    case rc_item_not_found:
      st2 |= 0x04;  // "Cancelamento Nao Permitido"
      break;
    case rc_coupon_open:
      st1 |= 0x0A;  // "Cupom Fiscal Aberto" and "Comando Invalido"
      break;
    default:
      st1 |= 0x08;  // "Comando Invalido"
      break;
  }
  // The console lists the ST1 reasons only when ST2 is non-zero; bit 0 is
  // the plain "not executed" for refusals that have no ST2 bit of their own.
  if (st2 == 0) st2 = 0x01;
}

Bytes Printer::handle(const Bytes& p) {
  // The minutes switched on accrue into the record that the state file
  // keeps; counted only from the start of the run, they would go back to
  // the old figure after every restart.
  if (const int64_t on = (clock_() - started_s_) / 60; on > 0) {
    d_.minutes_on += unsigned(on);
    started_s_ += on * 60;
    touch();
  }
  Outcome o;
  bool fs = !p.empty() && p[0] == kFS;
  if (p.size() < 2) {
    o.rc = rc_param_count;
  } else if (p[0] != kESC && p[0] != kFS) {
    o.rc = rc_bad_lead;
  } else {
    std::string_view a(reinterpret_cast<const char*>(p.data()) + 2, p.size() - 2);
    o = run(p[1], a);
  }
  Bytes r;
  r.reserve(o.data.size() + o.body.size() + 8);
  r.push_back(kACK);
  r.insert(r.end(), o.data.begin(), o.data.end());
  uint8_t st1 = 0, st2 = 0;
  status_bits(o.rc, st1, st2);
  if (doc_ == Doc::coupon) st1 |= 0x02;
  r.push_back(st1);
  r.push_back(st2);
  if (fs) put_word(r, o.rc);
  if (o.text) {
    for (char c : o.body)
      if (uint8_t(c) != kETX) r.push_back(uint8_t(c));  // ETX only ends the text
    r.push_back(kETX);
  }
  return r;
}

Outcome Printer::run(uint8_t cmd, std::string_view a) {
  if (Outcome o; run_documents(cmd, a, o)) return o;
  switch (cmd) {
    case 0: return open_coupon(a, false);
    case 5: return reduction_z(a);
    case 6: return reading_x(false);
    case 7: return add_rate(a);
    case 8: return fm_reading(a);
    case 9: return sell(a, 9);
    case 11: return read_fm_dump(a);
    case 13: return cancel_last_item();
    case 14: return cancel_coupon(a);
    case 16: return authenticate(a);
    case 19: return {};  // status only
    case 22: case 23: return drawer(cmd);
    case 20: return nf_text(a);
    case 21: return nf_close();
    case 25: return cash_movement(a);
    case 26: return read_rates();
    case 27: return read_partials();
    case 29: {
      Outcome o;
      put_bcd(o.data, uint64_t(doc_ == Doc::coupon ? std::max<int64_t>(cp_.total(), 0) : 0), 7);
      return o;
    }
    case 30: {
      Outcome o;
      put_bcd(o.data, d_.coo, 3);
      return o;
    }
    case 31: return cancel_item(a);
    case 32: return start_closing(a);
    case 34: return end_closing(a);
    case 35: {
      if (a.empty()) return {rc_param_count, {}, false, {}};
      return read_register(uint8_t(a[0]));
    }
    case 37: return open_coupon(a, true);
    case 56: return sell(a, 56);
    case 57: case 94: return cheque_print(cmd, a);
    case 62:
      if (!a.empty() && a[0] == '7') return read_last_z_short();
      return item_extras(a);
    case 63: return sell(a, 63);
    case 66: return open_linked_voucher(a);
    case 67: return linked_voucher_text(a);
    case 69: return reading_x(true);
    case 71: return program_form(a);
    case 72: return pay_by_code(a);
    case 73: return program_forms(a);
    case 76: return cmc7_read();
    case 80: return restaurant(a);
    case 83: return open_mgmt_report(a);
    case 85: return extra_coupon();
    case 87: return read_partials_full();
    case 88: return read_last_z_full();
    case 90: return pay_installments(a);
    case 93: return item_adjust(a);
    case 95: return read_integrity(true);
    case 103: return subtotalize();
    case 104: return subtotal_adjust(a);
    case 105: return cancel_subtotal_adjust(a);
    case 106: return totalize();
    case 114: return cancel_item_adjust(a);
    case 119: return print_header();
    case 120: return endorsement(a);
    case 126: return read_integrity(false);
    default: return program(cmd, a);
  }
}

std::string Printer::doc_header(const char* title) {
  // The owner's header as programmed; the paper writer drops its control
  // sequences.
  std::string s = "------------------------------------------------\n";
  std::string h = d_.header;
  while (!h.empty() && (uint8_t(h.back()) == 0xFF || h.back() == '\0')) h.pop_back();
  s += h;
  if (!h.empty() && h.back() != '\n') s += '\n';
  s += "CNPJ " + std::string(trim(d_.cnpj)) + "  IE " + std::string(trim(d_.ie)) + "\n";
  DateTime t = now();
  s += zero_pad(t.date.d, 2) + "/" + zero_pad(t.date.m, 2) + "/" + zero_pad(t.date.y, 4) + " " +
       zero_pad(t.hh, 2) + ":" + zero_pad(t.mi, 2) + ":" + zero_pad(t.ss, 2) +
       "          COO:" + zero_pad(d_.coo, 6) + "\n";
  // The title in the middle of the paper, or from its first column when it
  // is too long for the usual 12 blanks before it.
  const size_t len = std::string_view(title).size();
  s += std::string(len + 12 <= kPaperColumns ? 12 : (kPaperColumns - std::min(len, kPaperColumns)) / 2, ' ') +
       title + "\n";
  return s;
}

std::string Printer::doc_footer() {
  return "ECF:" + zero_pad(d_.ecf_number, 3) + " LJ:" + zero_pad(d_.store, 4) + "  " +
         std::string(trim(d_.model_name)) + "\nFAB:" + std::string(trim(d_.serial)) +
         "\n------------------------------------------------\n\n";
}

}  // namespace sim
