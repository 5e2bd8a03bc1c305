// A decoded record as one line of text, or as one JSON object.
#include <cstdio>

#include "platform/cp850.h"
#include "protocol/decoder.h"

namespace protocol {

namespace {

// At most this many data bytes (or text characters) on a line; the JSON
// object carries them all.
constexpr std::size_t kLineBytes = 16;
constexpr std::size_t kLineText = 48;

std::string hex(const uint8_t* p, std::size_t n) {
  std::string out;
  out.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
    out += buf;
  }
  return out;
}
std::string hex(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

std::string hex_short(const std::vector<uint8_t>& v) {
  std::string s = hex(v.data(), std::min(v.size(), kLineBytes));
  if (v.size() > kLineBytes) s += " ...";
  return s;
}

std::string safe_text(const std::vector<uint8_t>& v, std::size_t max) {
  std::string out;
  for (std::size_t i = 0; i < v.size() && i < max; ++i) {
    const uint8_t c = v[i];
    if (c < 0x20 || c == 0x7F || c == '\\') {
      char buf[6];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (v.size() > max) out += "...";
  return out;
}

std::string fmt(const char* f, unsigned a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, a);
  return buf;
}

std::string ms(Micros us) {
  char buf[32];
  if (us < 0) us = 0;
  // Under 10 ms a tenth tells a reply at once from one that took a while.
  if (us < 9950)
    std::snprintf(buf, sizeof buf, "%.1f ms", static_cast<double>(us) / 1000.0);
  else
    std::snprintf(buf, sizeof buf, "%lld ms", static_cast<long long>((us + 500) / 1000));
  return buf;
}

std::string command_head(const DecodedFrame& f) {
  if (f.command < 0) return "(no command)";
  std::string s = fmt("%02X ", static_cast<unsigned>(f.command));
  s += f.spec ? f.spec->handler : "(unknown)";
  return s;
}

std::string fields_text(const DecodedFrame& f) {
  std::string s;
  for (const Field& x : f.fields) {
    s += "  ";
    s += x.name;
    if (x.index > 0) s += std::to_string(x.index);
    s += "=";
    s += x.value;
    if (x.partial) s += "(cut)";
  }
  return s;
}

std::string frame_line(const Record& r) {
  std::string s = "TX ";
  if (r.type == Record::Type::Broken) {
    s += "broken frame: ";
    s += frame_error_name(r.error);
    if (r.error == FrameError::BadLength && r.bytes.size() >= 3)
      s += fmt(" %u", static_cast<unsigned>(r.bytes[1] | (r.bytes[2] << 8)));
    if (r.error == FrameError::Short) s += fmt(" (%u bytes)", static_cast<unsigned>(r.bytes.size()));
    if (r.frame.command >= 0) s += "  " + command_head(r.frame) + fields_text(r.frame);
    return s;
  }
  if (r.error == FrameError::BadLead)
    s += fmt("lead %02X (neither ESC nor FS)  ", r.frame.payload.empty() ? 0u : r.frame.payload[0]);
  s += command_head(r.frame);
  s += fields_text(r.frame);
  return s;
}

std::string reply_line(const Record& r, bool with_time) {
  const DecodedReply& d = r.reply;
  if (d.kind == ReplyKind::Nak) return with_time ? "RX NAK  " + ms(d.elapsed_us) : "RX NAK";
  std::string s = "RX ACK";
  if (d.has_status) {
    s += fmt(" %02X", d.st1);
    s += fmt(" %02X", d.st2);
  }
  if (!d.data.empty() || d.reg >= 0) {
    s += "  ";
    if (d.reg >= 0) s += fmt("reg %u ", static_cast<unsigned>(d.reg));
    s += fmt(d.length_known ? "[%u]" : "[%u?]", static_cast<unsigned>(d.data.size()));
    // Appended in two steps: GCC 12 at -O3 warns (-Wrestrict, wrongly) on
    // a literal + temporary string here.
    if (!d.data.empty()) {
      s += ' ';
      s += hex_short(d.data);
    }
  }
  if (!d.text.empty()) s += fmt("  text [%u] \"", static_cast<unsigned>(d.text.size())) +
                            safe_text(d.text, kLineText) + "\"";
  for (const char* t : d.status_texts) {
    s += "  ";
    s += t;
  }
  if (d.has_code && d.code != 0) {
    s += fmt("  return code %u ", d.code);
    s += d.code_name ? d.code_name : "RETORNO_DESCONHECIDO";
  }
  if (d.executed()) {
    s += "  ok";
  } else if (d.has_status && d.status_texts.empty() && !(d.has_code && d.code != 0)) {
    s += "  ";
    s += "Comando Não Executado"_cp;
  }
  if (!d.complete) s += "  (incomplete)";
  if (with_time) s += "  " + ms(d.elapsed_us);
  return s;
}

void json_string(std::string& out, std::string_view cp) {
  out += '"';
  out += json_text(cp);
  out += '"';
}

void json_bytes_text(std::string& out, const std::vector<uint8_t>& v) {
  json_string(out, std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
}

const char* kind_name(FieldKind k) {
  switch (k) {
    case FieldKind::Text: return "text";
    case FieldKind::Digits: return "digits";
    case FieldKind::Amount: return "amount";
    case FieldKind::Date: return "date";
    case FieldKind::Time: return "time";
    case FieldKind::DateTime: return "datetime";
    case FieldKind::Flag: return "flag";
    case FieldKind::Byte: return "byte";
    case FieldKind::Bytes: return "bytes";
  }
  return "bytes";
}

const char* type_name(Record::Type t) {
  switch (t) {
    case Record::Type::Frame: return "frame";
    case Record::Type::Broken: return "broken";
    case Record::Type::Reply: return "reply";
    case Record::Type::Stray: return "stray";
  }
  return "stray";
}

}  // namespace

std::string json_text(std::string_view cp) {
  std::string out;
  out.reserve(cp.size());
  for (char ch : cp) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else if (c < 0x80) {
      out += ch;
    } else {
      out += cp850::glyph_utf8(c);
    }
  }
  return out;
}

std::string line(const Record& r, bool with_time) {
  switch (r.type) {
    case Record::Type::Frame:
    case Record::Type::Broken:
      return frame_line(r);
    case Record::Type::Reply:
      return reply_line(r, with_time);
    case Record::Type::Stray:
      break;
  }
  std::string s = r.dir == Dir::Tx ? "TX" : "RX";
  s += fmt(" stray [%u] ", static_cast<unsigned>(r.bytes.size()));
  s += hex_short(r.bytes);
  return s;
}

std::string json(const Record& r, std::string_view extra) {
  std::string o = "{";
  o += extra;
  o += "\"dir\":";
  o += r.dir == Dir::Tx ? "\"tx\"" : "\"rx\"";
  o += ",\"type\":\"";
  o += type_name(r.type);
  o += "\",\"exchange\":" + std::to_string(r.exchange);
  o += ",\"bytes\":\"" + hex(r.bytes) + "\"";
  if (r.type == Record::Type::Frame || r.type == Record::Type::Broken) {
    if (r.error != FrameError::None) {
      o += ",\"error\":\"";
      o += frame_error_name(r.error);
      o += "\"";
    }
    const DecodedFrame& f = r.frame;
    if (!f.payload.empty()) o += f.new_protocol ? ",\"lead\":\"FS\"" : ",\"lead\":\"ESC\"";
    if (f.command >= 0) o += ",\"command\":" + std::to_string(f.command);
    if (f.spec) {
      o += ",\"handler\":";
      json_string(o, f.spec->handler);
      o += ",\"menu\":";
      json_string(o, f.spec->menu);
    } else if (f.command >= 0) {
      o += ",\"handler\":null";
    }
    if (f.command >= 0) {
      o += ",\"fields\":[";
      for (std::size_t i = 0; i < f.fields.size(); ++i) {
        const Field& x = f.fields[i];
        if (i) o += ",";
        o += "{\"name\":";
        json_string(o, x.name);
        if (x.index > 0) o += ",\"index\":" + std::to_string(x.index);
        o += ",\"kind\":\"";
        o += kind_name(x.kind);
        o += "\",\"offset\":" + std::to_string(x.offset);
        o += ",\"width\":" + std::to_string(x.width);
        o += ",\"value\":";
        // The value escapes control bytes as \xNN for the line; here the
        // raw bytes go, JSON-escaped.
        if (x.kind == FieldKind::Text) {
          std::string_view v(x.raw);
          if (!v.empty() && v.back() == '\0') v.remove_suffix(1);  // a zero-ended field's end
          json_string(o, v.substr(0, v.find_last_not_of(' ') + 1));
        } else
          json_string(o, x.value);
        if (x.partial) o += ",\"partial\":true";
        o += "}";
      }
      o += "]";
    }
  } else if (r.type == Record::Type::Reply) {
    const DecodedReply& d = r.reply;
    o += d.kind == ReplyKind::Nak ? ",\"reply\":\"NAK\"" : ",\"reply\":\"ACK\"";
    if (d.command >= 0) o += ",\"command\":" + std::to_string(d.command);
    if (d.has_status) {
      o += ",\"st1\":" + std::to_string(d.st1) + ",\"st2\":" + std::to_string(d.st2);
      o += ",\"status\":[";
      for (std::size_t i = 0; i < d.status_texts.size(); ++i) {
        if (i) o += ",";
        json_string(o, d.status_texts[i]);
      }
      o += "]";
    }
    if (d.has_code) {
      o += ",\"code\":" + std::to_string(d.code) + ",\"code_name\":";
      if (d.code_name)
        json_string(o, d.code_name);
      else
        o += "null";
    }
    if (d.reg >= 0) o += ",\"register\":" + std::to_string(d.reg);
    if (!d.data.empty()) o += ",\"data\":\"" + hex(d.data) + "\"";
    if (!d.text.empty()) {
      o += ",\"text\":";
      json_bytes_text(o, d.text);
    }
    o += d.executed() ? ",\"executed\":true" : ",\"executed\":false";
    o += d.complete ? ",\"complete\":true" : ",\"complete\":false";
    if (!d.length_known) o += ",\"length_known\":false";
    char buf[48];
    std::snprintf(buf, sizeof buf, ",\"elapsed_ms\":%.3f", static_cast<double>(d.elapsed_us) / 1000.0);
    o += buf;
  }
  o += ",\"line\":";
  json_string(o, line(r));
  o += "}";
  return o;
}

std::string hex_lines(const std::string& when, const char* dir, const uint8_t* p, std::size_t n) {
  std::string out;
  for (std::size_t off = 0; off < n; off += 16) {
    std::string hex, chars;
    for (std::size_t k = off; k < off + 16; ++k) {
      if (k < n) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", p[k]);
        hex += h;
        chars += (p[k] >= 0x20 && p[k] < 0x7F) ? static_cast<char>(p[k]) : '.';
      } else {
        hex += "   ";
      }
    }
    char at[24];
    std::snprintf(at, sizeof at, "%04zX", off);
    out += when + " " + dir + " " + at + "  " + hex + " |" + chars + "|\n";
  }
  return out;
}

}  // namespace protocol
