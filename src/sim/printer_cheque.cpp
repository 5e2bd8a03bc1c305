// The cheque mechanism: cheques in each form, the endorsement and the
// CMC-7 reading.  A cheque is printed on the paper as the mechanism would
// lay it out: each item at the column and line the record gives.
#include <algorithm>
#include <vector>

#include "sim/cheque_words.h"
#include "sim/printer.h"

namespace sim {

namespace {

constexpr size_t kRecord = 107;
constexpr size_t kMessageMax = 240;

Outcome refuse(uint16_t rc) { return {rc, {}, false, {}}; }

// The fixed part of the cheque record.
struct ChequeRecord {
  std::string_view valor, payee, city, day, month, year;
  uint8_t valor_x, ext1_x, ext2_x, fav_x, local_x, dia_x, mes_x, ano_x;
  uint8_t valor_y, ext1_y, ext2_y, fav_y, local_y;
};

ChequeRecord parse_record(std::string_view r) {
  ChequeRecord c;
  c.valor = r.substr(0, 14);
  c.payee = r.substr(14, 45);
  c.city = r.substr(59, 27);
  c.day = r.substr(86, 2);
  c.month = r.substr(88, 2);
  c.year = r.substr(90, 4);
  auto b = [&](size_t i) { return uint8_t(r[94 + i]); };
  c.valor_x = b(0), c.ext1_x = b(1), c.ext2_x = b(2), c.fav_x = b(3), c.local_x = b(4);
  c.dia_x = b(5), c.mes_x = b(6), c.ano_x = b(7);
  c.valor_y = b(8), c.ext1_y = b(9), c.ext2_y = b(10), c.fav_y = b(11), c.local_y = b(12);
  return c;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// A page of text on which items are put at (column, line), both from 1.
class Sheet {
 public:
  void put(unsigned x, unsigned y, std::string_view text) {
    if (text.empty()) return;
    const size_t col = x > 0 ? x - 1 : 0, row = y > 0 ? y - 1 : 0;
    if (rows_.size() <= row) rows_.resize(row + 1);
    std::string& line = rows_[row];
    if (line.size() < col + text.size()) line.resize(col + text.size(), ' ');
    line.replace(col, text.size(), text);
  }
  std::string text() const {
    std::string s;
    for (const std::string& r : rows_) s += std::string(trim(r).empty() ? "" : r) + "\n";
    return s;
  }

 private:
  std::vector<std::string> rows_;
};

// The amount in words over its two lines: as much as fits the first one,
// the rest on the second.
void put_words(Sheet& s, const ChequeRecord& c, const std::string& words) {
  constexpr size_t kLine = 60;
  size_t cut = words.size();
  if (cut > kLine) {
    cut = words.rfind(' ', kLine);
    if (cut == std::string::npos) cut = kLine;
  }
  s.put(c.ext1_x, c.ext1_y, words.substr(0, cut));
  if (cut < words.size()) s.put(c.ext2_x, c.ext2_y, trim(words.substr(cut)));
}

}  // namespace

Outcome Printer::cheque(std::string_view a, const char* mechanism) {
  // The record, then the message and its zero terminator.
  if (a.size() < kRecord + 1) return refuse(rc_param_count);
  if (a.back() != '\0') return refuse(rc_param_type);
  const std::string_view msg = a.substr(kRecord, a.size() - kRecord - 1);
  if (msg.size() > kMessageMax) return refuse(rc_param_count);
  if (msg.find('\0') != std::string_view::npos) return refuse(rc_param_type);
  const ChequeRecord c = parse_record(a.substr(0, kRecord));
  uint64_t cents = 0;
  if (!parse_digits(c.valor, cents)) return refuse(rc_param_type);

  Sheet s;
  std::string valor = "#";
  valor += money(int64_t(cents));
  valor += '#';
  s.put(c.valor_x, c.valor_y, valor);
  put_words(s, c, amount_in_words(cents, d_.currency_singular, d_.currency_plural));
  s.put(c.fav_x, c.fav_y, trim(c.payee));
  s.put(c.local_x, c.local_y, trim(c.city));
  s.put(c.dia_x, c.local_y, c.day);
  s.put(c.mes_x, c.local_y, trim(c.month));
  s.put(c.ano_x, c.local_y, c.year);
  std::string out = "================ CHEQUE ";
  if (*mechanism) out += std::string(mechanism) + " ";
  out += "================\n";
  out += s.text();
  if (!msg.empty()) out += std::string(msg) + "\n";
  out += "================================================\n\n";
  print_sheet(out);
  return {};
}

Outcome Printer::cheque_print(uint8_t cmd, std::string_view a) {
  if (cmd == 94) {  // TQ-6000: endorsement flag and line advances first
    if (a.size() < 2) return refuse(rc_param_count);
    if (uint8_t(a[0]) > 1) return refuse(rc_param_type);
    Outcome o = cheque(a.substr(2), "TQ-6000");
    if (o.rc == rc_ok && a[0] == 1) print_sheet(std::string(uint8_t(a[1]), '\n') + "(verso: endosso)\n\n");
    return o;
  }
  // The vertical frontal, horizontal frontal and horizontal top forms put
  // their digit before the record; the others start with the amount.  A
  // digit followed by a full amount is taken as that digit.
  static const char* const kTyped[] = {"VERTICAL FRONTAL", "HORIZONTAL FRONTAL", "HORIZONTAL SUPERIOR"};
  if (a.size() >= 15 && a[0] >= '0' && a[0] <= '2' && all_digits(a.substr(0, 15)))
    return cheque(a.substr(1), kTyped[a[0] - '0']);
  if (a.size() >= 14 && !all_digits(a.substr(0, 14))) return refuse(rc_param_type);
  return cheque(a, "");
}

Outcome Printer::endorsement(std::string_view a) {
  if (a.size() < 2 || a.size() > 2 + kMessageMax) return refuse(rc_param_count);
  if (uint8_t(a[0]) > 1) return refuse(rc_param_type);
  std::string out = "================ ENDOSSO ================\n";
  out += std::string(uint8_t(a[1]), '\n');
  out += std::string(a.substr(2)) + "\n";
  out += "=========================================\n\n";
  print_sheet(out);
  return {};
}

Outcome Printer::cmc7_read() {
  Outcome o;
  if (cmc7_.empty()) {
    o.rc = rc_cheque_timeout;  // no cheque was inserted in time
  } else {
    o.data.assign(cmc7_.begin(), cmc7_.end());
  }
  o.data.push_back(0);
  return o;
}

}  // namespace sim
