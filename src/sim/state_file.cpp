/*
 * Turns a printer's state into line-based text and back, and moves that text to and from disk.
 * Loading runs lock_state_file, then read_file, then parse_state, which tokenizes through Fields
 * and ends with the range checks of plausible_state; saving runs serialize_state, then
 * write_file_atomic. Lines are positional, so the put_ and get_ helpers, serialize_state and
 * parse_state must list their fields in the same order. The lock has to be taken before the first
 * read and held until the last save, or two simulators could overwrite each other's state.
 */
#include "sim/state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace sim {

namespace {

// parse_state compares this with the whole first line. Values carry no names within a line, so a
// file with another field order but the same first line could load numbers into the wrong fields.
constexpr const char* kMagic = "ecf-sim-state 1";

// Texts travel as hex so that header line feeds, control bytes and code
// page 850 letters survive any editor or locale; "-" is the empty text.
std::string hex(const std::string& s) {
  if (s.empty()) return "-";
  static const char* digits = "0123456789abcdef";
  std::string r;
  // Unsigned, because a byte such as 0x87 held in a signed char would shift to a negative index.
  // Here it gives digits[8] and digits[7], "87".
  for (unsigned char c : s) {
    r += digits[c >> 4];
    r += digits[c & 15];
  }
  return r;
}

// Reverses hex: "5a" gives 5 * 16 + 10 = 90, the letter Z. Only the lower-case digits that hex
// writes are accepted. On a false return `out` may hold the bytes decoded so far.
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

// One line's fields.  Every number is read whole as a token: digits only
// (a minus sign only where the field is signed), no overflow, 0 or 1 for a
// flag.  A stream's own >> would take "-1" into an unsigned counter as four
// thousand million, or stop in the middle of "12x".
class Fields {
 public:
  explicit Fields(const std::string& line) : in_(line) {}
  template <class T>
  Fields& operator>>(T& v) {
    // A failure sticks: once one field is missing or malformed, later reads leave their targets
    // alone. A whole chain of >> can therefore be tested once at its end.
    std::string t;
    if (!ok_ || !(in_ >> t)) {
      ok_ = false;
      return *this;
    }
    if constexpr (std::is_same_v<T, std::string>) {
      v = std::move(t);
    } else if constexpr (std::is_same_v<T, bool>) {
      ok_ = t == "0" || t == "1";
      v = t == "1";
    } else {
      // from_chars reports overflow in ec and takes no minus sign for an unsigned type. The p ==
      // end test refuses trailing characters, but by then v may already hold the leading digits,
      // so callers must test the result before using the value.
      const char* end = t.data() + t.size();
      const auto [p, ec] = std::from_chars(t.data(), end, v);
      ok_ = ec == std::errc{} && p == end;
    }
    return *this;
  }
  explicit operator bool() const { return ok_; }

 private:
  std::istringstream in_;
  bool ok_ = true;
};

// Writes a blank before each value, none after the last, so the list can follow a bare key or
// other fields on the same line.
void put_day(std::ostream& o, const DayTotals& t) {
  for (int64_t v : t.tot) o << ' ' << v;
  for (auto* a : {&t.disc, &t.surch, &t.canc}) o << ' ' << (*a)[0] << ' ' << (*a)[1];
  o << ' ' << t.fin_surch << ' ' << t.sangria << ' ' << t.suprimento << ' ' << t.nf_disc << ' '
    << t.nf_surch << ' ' << t.nf_canc << ' ' << t.first_coupon.y << ' ' << t.first_coupon.m << ' '
    << t.first_coupon.d << ' ' << t.coo_start;
}

// Must read in exactly put_day's order. The file holds no element counts for these arrays; the
// sizes come from DayTotals itself, so changing one changes how many tokens a line needs.
bool get_day(Fields& i, DayTotals& t) {
  for (int64_t& v : t.tot) i >> v;
  for (auto* a : {&t.disc, &t.surch, &t.canc}) i >> (*a)[0] >> (*a)[1];
  i >> t.fin_surch >> t.sangria >> t.suprimento >> t.nf_disc >> t.nf_surch >> t.nf_canc >>
      t.first_coupon.y >> t.first_coupon.m >> t.first_coupon.d >> t.coo_start;
  return bool(i);
}

void put_dt(std::ostream& o, const DateTime& t) {
  o << ' ' << t.date.y << ' ' << t.date.m << ' ' << t.date.d << ' ' << t.hh << ' ' << t.mi << ' ' << t.ss;
}

bool get_dt(Fields& i, DateTime& t) {
  i >> t.date.y >> t.date.m >> t.date.d >> t.hh >> t.mi >> t.ss;
  return bool(i);
}

// Reads one hex token. Since the empty text is written as "-", it still fills a token and the
// fields behind it do not shift.
bool get_text(Fields& i, std::string& s) {
  std::string h;
  return bool(i >> h) && unhex(h, s);
}

// Bounds a printer's own values never reach, chosen so that nothing the
// simulator adds up or turns into a date can overflow.
constexpr unsigned kMaxCounter = 99999999;          // wider than any counter field
// Nine such amounts still add up within an int64_t, whose limit is about 9.22e18.
constexpr int64_t kMaxAmount = 999999999999999999;  // 18 digits: the grand total's width
// 200 * 366 * 86400 = 6,324,480,000 seconds, which does not fit 32 bits; hence the int64_t at the
// start of the product.
constexpr int64_t kMaxClockOffsetS = int64_t(200) * 366 * 24 * 3600;

// Accepts 0/0/0 as "no date", otherwise a real calendar day from 1900 to 9999. The month is
// checked before it indexes the table. 29 February passes for 2000, divisible by 400, and fails
// for 1900, divisible by 100 only.
bool valid_date(const Date& t) {
  if (t.y == 0 && t.m == 0 && t.d == 0) return true;  // no date
  if (t.y < 1900 || t.y > 9999 || t.m < 1 || t.m > 12 || t.d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (t.y % 4 == 0 && t.y % 100 != 0) || t.y % 400 == 0;
  return t.d <= days[t.m - 1] + (t.m == 2 && leap ? 1 : 0);
}

// A missing date with a valid time of day passes, because valid_date lets 0/0/0 through. A leap
// second, 60, does not.
bool valid_time(const DateTime& t) {
  return valid_date(t.date) && t.hh >= 0 && t.hh < 24 && t.mi >= 0 && t.mi < 60 && t.ss >= 0 && t.ss < 60;
}

bool valid_amount(int64_t v) { return v >= -kMaxAmount && v <= kMaxAmount; }

bool valid_day(const DayTotals& t) {
  for (int64_t v : t.tot)
    if (!valid_amount(v)) return false;
  for (auto* a : {&t.disc, &t.surch, &t.canc})
    if (!valid_amount((*a)[0]) || !valid_amount((*a)[1])) return false;
  for (int64_t v : {t.fin_surch, t.sangria, t.suprimento, t.nf_disc, t.nf_surch, t.nf_canc})
    if (!valid_amount(v)) return false;
  return valid_date(t.first_coupon) && t.coo_start <= kMaxCounter;
}

bool valid_rates(const std::vector<TaxRate>& rates) {
  for (const TaxRate& r : rates)
    if (r.bps > 9999) return false;  // 99,99 %
  return true;
}

// Says which part of a parsed state no printer could hold.
bool plausible_state(const PrinterData& d, std::string& err) {
  // Returns false so that a check can set the message and leave in one statement. The message has
  // no path; Simulator's setup puts it in front.
  auto bad = [&err](const char* what) {
    err = std::string("bad value in the state file: ") + what;
    return false;
  };
  for (unsigned v : {d.coo, d.gnf, d.cfc, d.crz, d.cro, d.owner_subst, d.ccf, d.cdc, d.nfc, d.grg, d.cfd,
                     d.ncn, d.tickets, d.last_item, d.minutes_on, d.minutes_printing, d.firmware,
                     d.ecf_number, d.store})
    if (v > kMaxCounter) return bad("counter");
  // The grand total is unsigned and needs only the upper bound, while last_paid may be negative
  // and is checked on both sides.
  if (d.gt > uint64_t(kMaxAmount) || !valid_amount(d.last_paid)) return bad("grand total");
  if (!valid_day(d.day)) return bad("day totals");
  if (!valid_rates(d.rates)) return bad("tax rate");
  for (const PaymentForm& f : d.forms)
    if (!valid_amount(f.day_total) || !valid_amount(f.last_coupon)) return bad("payment form");
  for (const NfTotalizer& n : d.nf)
    if (n.count > kMaxCounter || !valid_amount(n.total)) return bad("non-fiscal totalizer");
  for (const Report& r : d.reports)
    if (r.count > kMaxCounter) return bad("report");
  for (const Department& dep : d.deps)
    if (!valid_amount(dep.total) || !valid_amount(dep.qty_milli)) return bad("department");
  for (unsigned v : {d.line_spacing, d.coupon_spacing, d.needle_force, d.cheque_time})
    if (v > 255) return bad("setting");
  if (!valid_date(d.movement) || !valid_date(d.z_done) || !valid_time(d.last_z)) return bad("date");
  if (d.clock_offset_s < -kMaxClockOffsetS || d.clock_offset_s > kMaxClockOffsetS) return bad("clock");
  for (const ZRecord& z : d.fm) {
    for (unsigned v : {z.crz, z.coo, z.gnf, z.cro, z.ccf, z.grg, z.cdc, z.cfc})
      if (v > kMaxCounter) return bad("reduction counter");
    if (!valid_time(z.when) || !valid_date(z.movement)) return bad("reduction date");
    if (z.gt > uint64_t(kMaxAmount) || z.gt_start > uint64_t(kMaxAmount) || !valid_day(z.day) ||
        !valid_rates(z.rates))
      return bad("reduction totals");
    // One index serves both arrays, so nf_count must have at least as many elements as nf_total.
    for (size_t i = 0; i < z.nf_total.size(); ++i)
      if (!valid_amount(z.nf_total[i]) || z.nf_count[i] > kMaxCounter) return bad("reduction totals");
    for (unsigned v : z.report_count)
      if (v > kMaxCounter) return bad("reduction totals");
  }
  return true;
}

}  // namespace

// Writes the text that parse_state reads back. Rates, forms and z records are stored in list order
// without an index, and that order is restored by appending; nf, report and dep lines carry their
// index.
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
  // No blank after the key: put_day supplies its own.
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
    // The number of rates varies from record to record, so it goes ahead of the pairs. The arrays
    // after it have a fixed length and go without a count, each written out in full before the
    // next begins.
    o << ' ' << z.rates.size();
    for (const TaxRate& r : z.rates) o << ' ' << r.bps << ' ' << (r.iss ? 1 : 0);
    for (int64_t v : z.nf_total) o << ' ' << v;
    for (unsigned v : z.nf_count) o << ' ' << v;
    for (unsigned v : z.report_count) o << ' ' << v;
    o << '\n';
  }
  // Marks a complete file: without this line parse_state reports the text as cut short, even if
  // the lines before it are all good.
  o << "end\n";
  return o.str();
}

// Fills a local PrinterData and moves it to `out` only after the last check, so a refused file
// leaves the caller's data as it was. Between the first line and "end" the lines may come in any
// order, and a kind of line that is absent leaves the defaults in place.
bool parse_state(const std::string& text, PrinterData& out, std::string& err) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    err = "not a simulator state file";
    return false;
  }
  PrinterData d;
  // Rate and form lines are appended, so entries from a default PrinterData would otherwise stay
  // in front of the loaded ones and shift their positions.
  d.rates.clear();
  d.forms.clear();
  bool ended = false;
  int n = 1;
  while (std::getline(in, line)) {
    ++n;
    Fields l(line);
    std::string key;
    l >> key;
    // A blank line yields no token. Its empty key matches no branch and is accepted at the end of
    // the chain, while an unknown key is an error there.
    if (!l) key.clear();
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
      // The size is tested before the push, so exactly kTaxed rates are allowed and one more fails
      // the line.
      ok = bool(l >> r.bps >> r.iss) && d.rates.size() < kTaxed;
      d.rates.push_back(r);
    } else if (key == "form") {
      PaymentForm f;
      ok = get_text(l, f.name) && bool(l >> f.tef >> f.day_total >> f.last_coupon) && d.forms.size() < kMaxForms;
      d.forms.push_back(f);
    } else if (key == "nf") {
      // The order of the && terms matters: the index must be read and found in range before it
      // selects an element. A repeated index overwrites the earlier entry.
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
      // The count is limited to kTaxed before the loop uses it, so a damaged number cannot make
      // the record grow without bound.
      ok = bool(l >> z.crz >> z.coo >> z.gnf >> z.cro >> z.ccf >> z.grg >> z.cdc >> z.cfc) && get_dt(l, z.when) &&
           bool(l >> z.movement.y >> z.movement.m >> z.movement.d >> z.gt >> z.gt_start >> z.automatic) &&
           get_day(l, z.day) && bool(l >> nr) && nr <= kTaxed;
      for (size_t i = 0; ok && i < nr; ++i) {
        TaxRate r;
        ok = bool(l >> r.bps >> r.iss);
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
  if (!plausible_state(d, err)) return false;
  out = std::move(d);
  return true;
}

// Replaces the file as a whole: the content goes to a temporary file, is synced, and is then
// renamed over `path`, so a reader finds either the old state or the new one. The temporary name
// extends `path` to stay in the same directory, since rename cannot cross file systems.
bool write_file_atomic(const std::string& path, const std::string& content, std::string& err) {
  // A new file that nothing else holds: a name that is there already (a
  // link planted to make the save write elsewhere, a simulator of the same
  // pid in another namespace) is passed over, never followed or emptied.
  static std::atomic<unsigned> serial{0};
  std::string tmp;
  int fd = -1;
  for (int tries = 0; tries < 100 && fd < 0; ++tries) {
    // For "s.txt" and process 4242 the first name is "s.txt.tmp.4242.0". The counter is atomic and
    // shared by the process, so threads saving at the same time draw different names.
    tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    // Only a name already taken is worth another try with the next number; other errors end the
    // loop and are reported below.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    err = path + ": " + std::strerror(errno);
    return false;
  }
  // write may take only part of the content, so the loop continues from what has been accepted.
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
  // The data must be on disk before the rename; otherwise a power cut could leave the new name
  // pointing at incomplete content.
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
  // "a/b" gives "a", "b" gives "." and "/b" gives "/", where the plain substr would give an empty
  // path.
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string("/")
                                                     : path.substr(0, slash);
  // Best effort: the new file is already in place, so a directory that cannot be opened or synced
  // does not turn the save into a failure.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// A missing file counts as success with `exists` false, which setup takes as the cue to write a
// fresh state. With a false return, `content` is not to be used, as a read error can leave part of
// the file in it.
bool read_file(const std::string& path, std::string& content, bool& exists, std::string& err) {
  content.clear();
  exists = false;
  // Without blocking: a FIFO in its place must not hold the simulator in
  // open() waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    err = path + ": " + std::strerror(errno);
    return false;
  }
  exists = true;
  struct stat st {};
  // Checked on the open descriptor, not the path, so the file examined is the one that is read
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = path + ": not a regular file";
    ::close(fd);
    return false;
  }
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
    // Checked while reading too: the file may grow under us.
    if (content.size() > kMaxStateBytes) {
      err = path + ": larger than " + std::to_string(kMaxStateBytes) + " bytes, not a state file";
      ::close(fd);
      content.clear();
      return false;
    }
  }
  ::close(fd);
  return true;
}

// Returns a descriptor that is itself the lock: the caller keeps it open while it may still save,
// and closing it lets the next simulator in. Returns -1 with `err` set on failure.
int lock_state_file(const std::string& path, std::string& err) {
  // The state file itself is replaced by rename on every save, and a lock
  // on it would stay with the old copy; the lock lives in a file of its
  // own beside it, never removed (removing it would let a third simulator
  // lock a new file while the second still holds the old one).
  const std::string lock = path + ".lock";
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Named after the file the user gave: the lock is ours.
    err = path + ": " + std::strerror(errno) + " (its lock file " + lock + ")";
    return -1;
  }
  // LOCK_NB makes a second simulator fail at once instead of waiting. flock belongs to the open
  // file, not the process, so two simulators within one process exclude each other too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno before the message is built.
    const int e = errno;
    ::close(fd);
    err = e == EWOULDBLOCK ? path + ": in use by another simulator"
                           : path + ": " + std::strerror(e) + " (its lock file " + lock + ")";
    return -1;
  }
  return fd;
}

}  // namespace sim
