// Option syntax of ecf-sim and of `ecf-console --simulate=...`.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "sim/simulator.h"

namespace sim {

namespace {

// Keeps empty pieces: "a,,b" gives three, and an empty string gives one. The comma lists skip
// them, while the ':' lists of fault_item refuse them as bad numbers.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> r;
  size_t at = 0;
  for (;;) {
    size_t k = s.find(sep, at);
    r.push_back(s.substr(at, k == std::string::npos ? std::string::npos : k - at));
    if (k == std::string::npos) break;
    at = k + 1;
  }
  return r;
}

bool to_double(const std::string& v, double& out) {
  if (v.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(v.c_str(), &end);
  // The range is tested in the negative so that NaN, which strtod accepts and which fails both
  // comparisons, is refused too. Text left after the number, as in "0.5x", stops at *end.
  if (errno || *end || !(d >= 0 && d <= 1)) return false;
  out = d;
  return true;
}

bool to_ulong(const std::string& v, unsigned long long& out) {
  // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest number.
  if (v.empty() || v[0] == '-' || v[0] == '+') return false;
  char* end = nullptr;
  // Overflow is reported through errno, which success does not reset; an old error would otherwise
  // refuse a good number.
  errno = 0;
  unsigned long long n = std::strtoull(v.c_str(), &end, 10);
  if (errno || *end) return false;
  out = n;
  return true;
}

// One fault item: "nak=P", "ignore-rts", ...  false: not a fault key at all.
bool fault_item(const std::string& item, Options& o, std::string& err, bool& known) {
  size_t eq = item.find('=');
  std::string k = item.substr(0, eq);
  std::string v = eq == std::string::npos ? "" : item.substr(eq + 1);
  unsigned long long n = 0;
  // Stays true for a known key with a bad value. parse_option_list needs the difference to choose
  // between this function's message and its own.
  known = true;
  if (k == "nak" || k == "drop" || k == "garble") {
    // Refers to the option itself, which to_double writes only on success; a bad value leaves the
    // earlier probability.
    double& p = k == "nak" ? o.nak : k == "drop" ? o.drop : o.garble;
    if (!to_double(v, p)) {
      err = "fault " + k + " wants a probability from 0 to 1: " + item;
      return false;
    }
  } else if (k == "delay" || k == "baud") {
    // The limit also keeps the number within unsigned, to which it is narrowed below.
    if (!to_ulong(v, n) || n > 100000000ull) {
      err = "fault " + k + " wants a whole number: " + item;
      return false;
    }
    (k == "delay" ? o.delay_ms : o.baud) = unsigned(n);
  } else if (k == "vanish-after") {
    if (!to_ulong(v, n) || n > 1000000000ull) {
      err = "fault vanish-after wants a number of frames: " + item;
      return false;
    }
    o.vanish_after = long(n);
  } else if (k == "ignore-rts" && eq == std::string::npos) {
    // A flag takes no value: "ignore-rts=1" fails this test and ends as an unknown fault.
    o.ignore_rts = true;
  } else if (k == "endless-cmc7" && eq == std::string::npos) {
    o.endless_cmc7 = true;
  } else if (k == "nak-frames" || k == "pause-after") {
    // A list of whole numbers, ':' between them (',' separates the faults).
    std::vector<uint64_t> list;
    // "3:7" gives 3 and 7. "3::7" and an empty value are refused, because the empty piece is no
    // number.
    for (const std::string& x : split(v, ':')) {
      if (!to_ulong(x, n) || n == 0 || n > 1000000000ull) {
        err = "fault " + k + " wants whole numbers from 1, ':' between them: " + item;
        return false;
      }
      list.push_back(n);
    }
    if (k == "nak-frames") {
      // Replaces the list, so a repeated key does not add to the earlier one.
      o.nak_frames.assign(list.begin(), list.end());
    } else {
      // The order typed does not matter: "30:10" is kept as 10, 30.
      std::sort(list.begin(), list.end());
      o.pause_after = list;
    }
  } else if (k == "pause-ms" || k == "flood-after") {
    if (!to_ulong(v, n) || n > 100000000ull) {
      err = "fault " + k + " wants a whole number: " + item;
      return false;
    }
    if (k == "pause-ms")
      o.pause_ms = unsigned(n);
    else
      o.flood_after = long(n);
  } else {
    known = false;
    err = "unknown fault: " + item;
    return false;
  }
  return true;
}

bool seed_value(const std::string& v, Options& o, std::string& err) {
  unsigned long long n = 0;
  if (!to_ulong(v, n)) {
    err = "seed wants a whole number: " + v;
    return false;
  }
  o.seed = n;
  return true;
}

bool clock_value(const std::string& v, Options& o, std::string& err) {
  int64_t s = 0;
  if (!parse_clock(v, s)) {
    err = "clock wants \"YYYY-MM-DD HH:MM\": " + v;
    return false;
  }
  o.clock_s = s;
  return true;
}

}  // namespace

bool parse_clock(const std::string& text, int64_t& wall_s) {
  // Fixed shape, digits where digits go: "2027-01-02 08:30".
  static constexpr char kShape[] = "dddd-dd-dd dd:dd";
  // sizeof counts the terminating zero, so the length wanted is 17 - 1 = 16.
  if (text.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  // atoi cannot report an error; the shape check above has already made sure that these places
  // hold digits.
  auto num = [&](size_t at, size_t n) { return std::atoi(text.substr(at, n).c_str()); };
  struct tm t = {};
  t.tm_year = num(0, 4) - 1900;
  t.tm_mon = num(5, 2) - 1;
  t.tm_mday = num(8, 2);
  t.tm_hour = num(11, 2);
  t.tm_min = num(14, 2);
  // timegm normalises the structure it is given, so the fields as asked must be copied before the
  // call.
  const struct tm asked = t;
  // Reads the fields as UTC, so the host's time zone and daylight saving do not shift the wall
  // time: 1970-01-02 00:00 gives 86400.
  const time_t s = timegm(&t);
  // timegm() rolls 31 April over into May: a date it had to move is no date.
  if (t.tm_year != asked.tm_year || t.tm_mon != asked.tm_mon || t.tm_mday != asked.tm_mday ||
      t.tm_hour != asked.tm_hour || t.tm_min != asked.tm_min || asked.tm_year < 70)
    return false;
  // Written only after all checks; a refused text leaves the caller's value alone.
  wall_s = int64_t(s);
  return true;
}

// Items take effect as they are read, so after a failure those before the bad one are already in
// o.
bool parse_fault_spec(const std::string& spec, Options& o, std::string& err) {
  for (const std::string& item : split(spec, ',')) {
    bool known = false;
    if (item.empty()) continue;
    if (!fault_item(item, o, err, known)) return false;
  }
  return true;
}

// The start states: "z-today", "intervention", "movement".
static bool start_state(const std::string& k, Options& o) {
  // The assignment yields true, which doubles as the answer that the key was recognised.
  if (k == "z-today") return o.z_today = true;
  if (k == "intervention") return o.intervention = true;
  if (k == "movement") return o.movement_today = true;
  return false;
}

bool parse_option_list(const std::string& list, Options& o, std::string& err) {
  // A comma ends an item, so a value given here cannot contain one; a file name with a comma has
  // to come through parse_args.
  for (const std::string& item : split(list, ',')) {
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string k = item.substr(0, eq);
    std::string v = eq == std::string::npos ? "" : item.substr(eq + 1);
    bool has_value = eq != std::string::npos;
    // "mfd=1" does not match and falls through to the last branch, where it is refused as unknown.
    if (k == "mfd" && !has_value) {
      o.mfd = true;
    } else if (k == "ticket" && !has_value) {
      o.ticket = true;
    } else if ((k == "paper" || k == "state" || k == "link") && has_value && !v.empty()) {
      (k == "paper" ? o.paper_file : k == "state" ? o.state_file : o.link_path) = v;
    } else if ((k == "paper" || k == "state" || k == "link" || k == "clock" || k == "cmc7") && v.empty()) {
      // Reached both by a bare key and by a key with nothing after '='. The order matters: the
      // clock branch below relies on an empty value having been caught here.
      err = k + (k == "clock" ? " needs =YYYY-MM-DD HH:MM" : k == "cmc7" ? " needs =TEXT" : " needs =FILE");
      return false;
    } else if (!has_value && start_state(k, o)) {
    } else if (k == "cmc7" && has_value && !v.empty()) {
      o.cmc7 = v;
    } else if (k == "seed" && has_value) {
      if (!seed_value(v, o, err)) return false;
    } else if (k == "clock") {
      if (!clock_value(v, o, err)) return false;
    } else if (k == "fault" && has_value) {
      bool known = false;
      // Only the first '=' was split off, so "fault=nak=0.1" leaves "nak=0.1", a complete item.
      if (!fault_item(v, o, err, known)) return false;
    } else {
      // The fault keys may follow "fault=..." directly in the same list.
      bool known = false;
      if (!fault_item(item, o, err, known)) {
        // A known fault with a bad value keeps the more exact message set by fault_item.
        if (!known) err = "unknown simulator option: " + item;
        return false;
      }
    }
  }
  return true;
}

bool parse_args(int argc, char** argv, Options& o, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string k = a, v;
    bool inline_value = false;
    size_t eq = a.find('=');
    // Splits at the first '=' only, so "--fault=nak=0.1" keeps "nak=0.1" as its value.
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      k = a.substr(0, eq);
      v = a.substr(eq + 1);
      inline_value = true;
    }
    auto value = [&](std::string& out) {
      if (inline_value) {
        out = v;
      } else if (i + 1 < argc) {
        // Moves the loop's own index, so the value is not read again as an option. It is taken as
        // it stands, even when it begins with "--".
        out = argv[++i];
      } else {
        err = k + " wants a value";
        return false;
      }
      // Catches an empty value in both forms, "--seed=" and "--seed" followed by an empty
      // argument.
      if (out.empty()) {
        err = k + " wants a value";
        return false;
      }
      return true;
    };
    std::string s;
    if ((k == "--mfd" || k == "--ticket") && !inline_value) {
      (k == "--mfd" ? o.mfd : o.ticket) = true;
    } else if (k == "--state" || k == "--paper" || k == "--link") {
      // The value goes straight into the option, so the last of several repeated options wins.
      if (!value(k == "--state" ? o.state_file : k == "--paper" ? o.paper_file : o.link_path)) return false;
    } else if (k.rfind("--", 0) == 0 && !inline_value && start_state(k.substr(2), o)) {
    } else if (k == "--cmc7") {
      if (!value(o.cmc7)) return false;
    } else if (k == "--fault") {
      // Repeated --fault options add up, since each one writes into the same o; a key given twice
      // keeps its last value.
      if (!value(s) || !parse_fault_spec(s, o, err)) return false;
    } else if (k == "--seed") {
      if (!value(s) || !seed_value(s, o, err)) return false;
    } else if (k == "--clock") {
      if (!value(s) || !clock_value(s, o, err)) return false;
    } else {
      // Shows the whole argument and not just k, so a flag refused for its "=value" is seen with
      // it.
      err = "unknown argument: " + a;
      return false;
    }
  }
  return true;
}

// Option names and defaults, such as 3000 for pause-ms, are written out by hand here, so a change
// in the parsers above has to be repeated in this text.
const char* usage_text() {
  return "usage: ecf-sim [--mfd] [--ticket] [--state FILE] [--paper FILE] [--link PATH]\n"
         "               [--cmc7 TEXT] [--clock \"YYYY-MM-DD HH:MM\"]\n"
         "               [--fault SPEC]... [--seed N]\n"
         "               [--z-today] [--intervention] [--movement]\n"
         "       ecf-sim --help | --version\n"
         "A simulated fiscal printer on a pseudo-terminal. Prints the terminal's path\n"
         "on one line and serves until SIGINT, SIGTERM or SIGHUP.\n"
         "  --mfd          printer with a detail-tape memory (MFD)\n"
         "  --ticket       passenger-ticket printer instead of a coupon printer\n"
         "  --state FILE   keep fiscal memory, counters and programming in FILE\n"
         "  --paper FILE   append what the printer prints to FILE (UTF-8 text)\n"
         "  --link PATH    also reach the terminal through the symlink PATH (refused\n"
         "                 while PATH leads to a terminal that is still in use)\n"
         "  --clock \"YYYY-MM-DD HH:MM\"\n"
         "                 set the printer's clock to that time at start; it runs on\n"
         "                 from there (kept in the state file, as a clock set by a Z)\n"
         "  --cmc7 TEXT    the CMC-7 line a cheque reading returns (without it the\n"
         "                 reading times out: no cheque is inserted)\n"
         "  --fault SPEC   comma list of nak=P, drop=P, garble=P (probabilities),\n"
         "                 delay=MS, baud=N (N/10 bytes per second), ignore-rts,\n"
         "                 vanish-after=N (close the terminal after N frames),\n"
         "                 nak-frames=N:N... (NAK those frames, counted from 1),\n"
         "                 pause-after=N:N... (a reply pauses after N of its bytes)\n"
         "                 with pause-ms=MS (3000), flood-after=N (send without end\n"
         "                 after frame N's reply), endless-cmc7 (a cheque reading's\n"
         "                 line that never ends)\n"
         "  --seed N       seed of the fault generator (repeatable faulty runs)\n"
         "  --z-today      start with a reduction Z already made today\n"
         "  --intervention start in technical intervention\n"
         "  --movement     start with documents already issued today\n"
         "  --help         this text\n"
         "  --version      the version\n";
}

}  // namespace sim
