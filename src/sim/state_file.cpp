#include "sim/state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace sim {

namespace {

constexpr const char* kMagic = "ecf-sim-state 1";

// Texts travel as hex so that header line feeds, control bytes and code
// page 850 letters survive any editor or locale; "-" is the empty text.
std::string hex(const std::string& s) {
  if (s.empty()) return "-";
  static const char* digits = "0123456789abcdef";
  std::string r;
  for (unsigned char c : s) {
    r += digits[c >> 4];
    r += digits[c & 15];
  }
  return r;
}

bool unhex(const std::string& h, std::string& out) {
  out.clear();
  if (h == "-") return true;
  if (h.size() % 2) return false;
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < h.size(); i += 2) {
    int a = val(h[i]), b = val(h[i + 1]);
    if (a < 0 || b < 0) return false;
    out += char(a * 16 + b);
  }
  return true;
}

void put_day(std::ostream& o, const DayTotals& t) {
  for (int64_t v : t.tot) o << ' ' << v;
  for (auto* a : {&t.disc, &t.surch, &t.canc}) o << ' ' << (*a)[0] << ' ' << (*a)[1];
  o << ' ' << t.fin_surch << ' ' << t.sangria << ' ' << t.suprimento << ' ' << t.nf_disc << ' '
    << t.nf_surch << ' ' << t.nf_canc << ' ' << t.first_coupon.y << ' ' << t.first_coupon.m << ' '
    << t.first_coupon.d << ' ' << t.coo_start;
}

bool get_day(std::istream& i, DayTotals& t) {
  for (int64_t& v : t.tot) i >> v;
  for (auto* a : {&t.disc, &t.surch, &t.canc}) i >> (*a)[0] >> (*a)[1];
  i >> t.fin_surch >> t.sangria >> t.suprimento >> t.nf_disc >> t.nf_surch >> t.nf_canc >>
      t.first_coupon.y >> t.first_coupon.m >> t.first_coupon.d >> t.coo_start;
  return bool(i);
}

void put_dt(std::ostream& o, const DateTime& t) {
  o << ' ' << t.date.y << ' ' << t.date.m << ' ' << t.date.d << ' ' << t.hh << ' ' << t.mi << ' ' << t.ss;
}

bool get_dt(std::istream& i, DateTime& t) {
  i >> t.date.y >> t.date.m >> t.date.d >> t.hh >> t.mi >> t.ss;
  return bool(i);
}

bool get_text(std::istream& i, std::string& s) {
  std::string h;
  return bool(i >> h) && unhex(h, s);
}

}  // namespace

std::string serialize_state(const PrinterData& d) {
  std::ostringstream o;
  o << kMagic << '\n';
  o << "id " << hex(d.serial) << ' ' << hex(d.mfd_serial) << ' ' << hex(d.cnpj) << ' ' << hex(d.ie) << ' '
    << hex(d.im) << ' ' << hex(d.header) << ' ' << hex(d.currency) << ' ' << hex(d.model_name) << ' '
    << d.firmware << ' ' << d.ecf_number << ' ' << d.store << '\n';
  o << "counters " << d.coo << ' ' << d.gnf << ' ' << d.cfc << ' ' << d.crz << ' ' << d.cro << ' '
    << d.owner_subst << ' ' << d.ccf << ' ' << d.cdc << ' ' << d.nfc << ' ' << d.grg << ' ' << d.cfd << ' '
    << d.ncn << ' ' << d.tickets << ' ' << d.last_item << ' ' << d.minutes_on << ' ' << d.minutes_printing
    << '\n';
  o << "gt " << d.gt << ' ' << d.last_paid << '\n';
  o << "day";
  put_day(o, d.day);
  o << '\n';
  for (const TaxRate& r : d.rates) o << "rate " << r.bps << ' ' << (r.iss ? 1 : 0) << '\n';
  for (const PaymentForm& f : d.forms)
    o << "form " << hex(f.name) << ' ' << (f.tef ? 1 : 0) << ' ' << f.day_total << ' ' << f.last_coupon << '\n';
  for (size_t i = 0; i < d.nf.size(); ++i)
    o << "nf " << i << ' ' << hex(d.nf[i].name) << ' ' << d.nf[i].count << ' ' << d.nf[i].total << '\n';
  for (size_t i = 0; i < d.reports.size(); ++i)
    o << "report " << i << ' ' << hex(d.reports[i].name) << ' ' << d.reports[i].count << '\n';
  for (size_t i = 0; i < d.deps.size(); ++i)
    o << "dep " << i << ' ' << hex(d.deps[i].name) << ' ' << d.deps[i].total << ' ' << d.deps[i].qty_milli << '\n';
  o << "settings " << d.rounding << ' ' << d.summer << ' ' << d.partial_cut << ' ' << d.line_spacing << ' '
    << d.coupon_spacing << ' ' << d.needle_force << ' ' << d.cheque_time << ' ' << hex(d.currency_singular)
    << ' ' << hex(d.currency_plural) << '\n';
  o << "dates " << d.movement.y << ' ' << d.movement.m << ' ' << d.movement.d << ' ' << d.z_done.y << ' '
    << d.z_done.m << ' ' << d.z_done.d;
  put_dt(o, d.last_z);
  o << ' ' << d.clock_offset_s << '\n';
  for (const ZRecord& z : d.fm) {
    o << "z " << z.crz << ' ' << z.coo << ' ' << z.gnf << ' ' << z.cro << ' ' << z.ccf << ' ' << z.grg << ' '
      << z.cdc << ' ' << z.cfc;
    put_dt(o, z.when);
    o << ' ' << z.movement.y << ' ' << z.movement.m << ' ' << z.movement.d << ' ' << z.gt << ' ' << z.gt_start
      << ' ' << z.automatic;
    put_day(o, z.day);
    o << ' ' << z.rates.size();
    for (const TaxRate& r : z.rates) o << ' ' << r.bps << ' ' << (r.iss ? 1 : 0);
    for (int64_t v : z.nf_total) o << ' ' << v;
    for (unsigned v : z.nf_count) o << ' ' << v;
    for (unsigned v : z.report_count) o << ' ' << v;
    o << '\n';
  }
  o << "end\n";
  return o.str();
}

bool parse_state(const std::string& text, PrinterData& out, std::string& err) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    err = "not a simulator state file";
    return false;
  }
  PrinterData d;
  d.rates.clear();
  d.forms.clear();
  bool ended = false;
  int n = 1;
  while (std::getline(in, line)) {
    ++n;
    std::istringstream l(line);
    std::string key;
    l >> key;
    bool ok = true;
    size_t idx = 0;
    if (key == "id") {
      ok = get_text(l, d.serial) && get_text(l, d.mfd_serial) && get_text(l, d.cnpj) && get_text(l, d.ie) &&
           get_text(l, d.im) && get_text(l, d.header) && get_text(l, d.currency) &&
           get_text(l, d.model_name) && bool(l >> d.firmware >> d.ecf_number >> d.store);
    } else if (key == "counters") {
      ok = bool(l >> d.coo >> d.gnf >> d.cfc >> d.crz >> d.cro >> d.owner_subst >> d.ccf >> d.cdc >> d.nfc >>
                d.grg >> d.cfd >> d.ncn >> d.tickets >> d.last_item >> d.minutes_on >> d.minutes_printing);
    } else if (key == "gt") {
      ok = bool(l >> d.gt >> d.last_paid);
    } else if (key == "day") {
      ok = get_day(l, d.day);
    } else if (key == "rate") {
      TaxRate r;
      int iss = 0;
      ok = bool(l >> r.bps >> iss) && d.rates.size() < kTaxed;
      r.iss = iss != 0;
      d.rates.push_back(r);
    } else if (key == "form") {
      PaymentForm f;
      int tef = 0;
      ok = get_text(l, f.name) && bool(l >> tef >> f.day_total >> f.last_coupon) && d.forms.size() < kMaxForms;
      f.tef = tef != 0;
      d.forms.push_back(f);
    } else if (key == "nf") {
      ok = bool(l >> idx) && idx < d.nf.size() && get_text(l, d.nf[idx].name) &&
           bool(l >> d.nf[idx].count >> d.nf[idx].total);
    } else if (key == "report") {
      ok = bool(l >> idx) && idx < d.reports.size() && get_text(l, d.reports[idx].name) &&
           bool(l >> d.reports[idx].count);
    } else if (key == "dep") {
      ok = bool(l >> idx) && idx < d.deps.size() && get_text(l, d.deps[idx].name) &&
           bool(l >> d.deps[idx].total >> d.deps[idx].qty_milli);
    } else if (key == "settings") {
      ok = bool(l >> d.rounding >> d.summer >> d.partial_cut >> d.line_spacing >> d.coupon_spacing >>
                d.needle_force >> d.cheque_time) &&
           get_text(l, d.currency_singular) && get_text(l, d.currency_plural);
    } else if (key == "dates") {
      ok = bool(l >> d.movement.y >> d.movement.m >> d.movement.d >> d.z_done.y >> d.z_done.m >> d.z_done.d) &&
           get_dt(l, d.last_z) && bool(l >> d.clock_offset_s);
    } else if (key == "z") {
      ZRecord z;
      size_t nr = 0;
      ok = bool(l >> z.crz >> z.coo >> z.gnf >> z.cro >> z.ccf >> z.grg >> z.cdc >> z.cfc) && get_dt(l, z.when) &&
           bool(l >> z.movement.y >> z.movement.m >> z.movement.d >> z.gt >> z.gt_start >> z.automatic) &&
           get_day(l, z.day) && bool(l >> nr) && nr <= kTaxed;
      for (size_t i = 0; ok && i < nr; ++i) {
        TaxRate r;
        int iss = 0;
        ok = bool(l >> r.bps >> iss);
        r.iss = iss != 0;
        z.rates.push_back(r);
      }
      for (int64_t& v : z.nf_total) ok = ok && bool(l >> v);
      for (unsigned& v : z.nf_count) ok = ok && bool(l >> v);
      for (unsigned& v : z.report_count) ok = ok && bool(l >> v);
      d.fm.push_back(z);
    } else if (key == "end") {
      ended = true;
      break;
    } else {
      ok = key.empty();
    }
    if (!ok) {
      err = "bad state file line " + std::to_string(n);
      return false;
    }
  }
  if (!ended) {
    err = "state file is cut short";
    return false;
  }
  out = std::move(d);
  return true;
}

bool write_file_atomic(const std::string& path, const std::string& content, std::string& err) {
  std::string tmp = path + ".tmp." + std::to_string(getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    err = path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    ssize_t w = ::write(fd, content.data() + done, content.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      err = path + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += size_t(w);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    err = path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk for the new state to count.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string("/")
                                                     : path.substr(0, slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool read_file(const std::string& path, std::string& content, bool& exists, std::string& err) {
  content.clear();
  exists = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    err = path + ": " + std::strerror(errno);
    return false;
  }
  exists = true;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    content.append(buf, size_t(r));
  }
  ::close(fd);
  return true;
}

}  // namespace sim
