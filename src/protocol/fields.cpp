// A payload split into its fields by the command table, each value as text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "protocol/decoder.h"

namespace protocol {

namespace {

constexpr uint8_t kFS = 0x1C;

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// CP850 text with every control byte (and the backslash that introduces
// an escape) written as \xNN, so the value never moves a cursor.
std::string safe(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7F || c == '\\') {
      char buf[6];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string rtrim(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string hex(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", static_cast<uint8_t>(s[i]));
    out += buf;
  }
  return out;
}

// 00001250 with 2 decimals: "12,50"; the integer part loses its leading
// zeros but keeps one digit.
std::string amount(std::string_view d, unsigned dec) {
  if (!all_digits(d) || d.size() < dec) return safe(d);
  std::string ip(d.substr(0, d.size() - dec));
  const std::size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "0" : ip.substr(nz);
  if (dec == 0) return ip;
  return ip + "," + std::string(d.substr(d.size() - dec));
}

std::string value_of(const FieldSpec& f, std::string_view raw) {
  switch (f.kind) {
    case FieldKind::Text:
      return safe(rtrim(raw));
    case FieldKind::Digits:
    case FieldKind::Flag:
      return safe(raw);
    case FieldKind::Amount:
      return amount(raw, f.decimals);
    case FieldKind::Date:
      if (raw.size() == 6 && all_digits(raw))
        return std::string(raw.substr(0, 2)) + "/" + std::string(raw.substr(2, 2)) + "/" +
               std::string(raw.substr(4, 2));
      return safe(raw);
    case FieldKind::Time:
      if (raw.size() == 6 && all_digits(raw))
        return std::string(raw.substr(0, 2)) + ":" + std::string(raw.substr(2, 2)) + ":" +
               std::string(raw.substr(4, 2));
      return safe(raw);
    case FieldKind::DateTime:
      if (raw.size() == 12 && all_digits(raw))
        return std::string(raw.substr(0, 2)) + "/" + std::string(raw.substr(2, 2)) + "/" +
               std::string(raw.substr(4, 2)) + " " + std::string(raw.substr(6, 2)) + ":" +
               std::string(raw.substr(8, 2)) + ":" + std::string(raw.substr(10, 2));
      return safe(raw);
    case FieldKind::Byte:
      return raw.empty() ? std::string() : std::to_string(static_cast<uint8_t>(raw[0]));
    case FieldKind::Bytes:
      return hex(raw);
  }
  return safe(raw);
}

Field make(const FieldSpec& f, std::string_view payload, std::size_t off, std::size_t width,
           bool partial) {
  Field out;
  out.name = f.name;
  out.kind = f.kind;
  out.offset = off;
  out.width = width;
  out.raw = std::string(payload.substr(off, width));
  std::string_view v = out.raw;
  if (f.zero_ended && !v.empty() && v.back() == '\0') v.remove_suffix(1);
  out.value = value_of(f, v);
  out.partial = partial;
  return out;
}

}  // namespace

DecodedFrame decode_payload(const uint8_t* payload, std::size_t n) {
  DecodedFrame d;
  d.payload.assign(payload, payload + n);
  if (n == 0) return d;
  d.new_protocol = payload[0] == kFS;
  if (n < 2) return d;
  d.command = payload[1];
  d.spec = find_command(payload, n);
  const std::string_view p(reinterpret_cast<const char*>(payload), n);
  std::size_t off = 2;
  static constexpr FieldSpec kRest{"dados", FieldKind::Bytes};
  if (d.spec) {
    const auto& specs = d.spec->fields;
    // The number each field holds, for the repeated fields that count on it.
    std::vector<long> numbers(specs.size(), 0);
    for (std::size_t si = 0; si < specs.size(); ++si) {
      const FieldSpec& f = specs[si];
      long reps = 1;
      if (f.count_of >= 0 && static_cast<std::size_t>(f.count_of) < si)
        reps = std::clamp(numbers[static_cast<std::size_t>(f.count_of)] + f.count_adjust, 0L, 99L);
      for (long rep = 0; rep < reps; ++rep) {
      if (off >= n) break;  // the fields after the payload's end were left out
      std::size_t w;
      bool partial = false;
      const std::size_t limit = f.width ? std::min(n, off + f.width) : n;
      if (f.zero_ended) {
        const std::size_t z = p.find('\0', off);
        if (z != std::string_view::npos && z < limit) {
          w = z - off + 1;
        } else {
          w = limit - off;
          partial = f.width == 0 || w < f.width;
        }
      } else if (f.charset) {
        const std::size_t e = p.find_first_not_of(f.charset, off);
        w = (e == std::string_view::npos ? n : std::min(e, limit)) - off;
      } else if (f.width == 0) {
        w = n - off;
        if (f.suffix) {
          const std::string_view sfx(f.suffix);
          if (w >= sfx.size() && p.substr(n - sfx.size()) == sfx) w -= sfx.size();
        }
      } else {
        w = limit - off;
        partial = w < f.width && !f.open;
      }
      d.fields.push_back(make(f, p, off, w, partial));
      if (f.count_of >= 0) d.fields.back().index = static_cast<int>(rep) + 1;
      const std::string_view raw = p.substr(off, w);
      if (!raw.empty() && all_digits(raw)) numbers[si] = std::stol(std::string(raw.substr(0, 9)));
      off += w;
      }
    }
  }
  if (off < n) {
    static constexpr FieldSpec kExtra{"resto", FieldKind::Bytes};
    d.fields.push_back(make(d.spec ? kExtra : kRest, p, off, n - off, false));
  }
  return d;
}

}  // namespace protocol
