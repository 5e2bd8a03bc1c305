// A strict reader of one JSON value, for tests of what the program writes
// for tools: it says whether a text is exactly one valid JSON object (RFC
// 8259: no raw control byte in a string, no trailing text, UTF-8 checked)
// and gives its top-level members, strings decoded.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// Reads JSON by recursive descent, with one cursor, i_, that only moves forward. The static
// object() makes the reader, parses the outer object into a map and accepts the text only if
// nothing but whitespace is left. Values call back into object() and array() for nesting; a nested
// object gets a null map, so its contents are checked but not kept. A parse method that returns
// false ends the whole read, while a false from eat() may just mean that another character comes
// next.
class JsonReader {
 public:
  // The members of the object `text` holds (strings decoded to UTF-8,
  // other values as written), or nothing when it is not exactly one valid
  // JSON object.
  static std::optional<std::map<std::string, std::string>> object(std::string_view text) {
    JsonReader r(text);
    std::map<std::string, std::string> members;
    r.ws();
    if (!r.object(&members)) return std::nullopt;
    r.ws();
    // Anything after the closing brace and its whitespace leaves the cursor short of the end, so
    // "{} x" is refused.
    if (r.i_ != text.size()) return std::nullopt;
    return members;
  }

 private:
  explicit JsonReader(std::string_view t) : t_(t) {}

  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool eat(char c) {
    ws();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool object(std::map<std::string, std::string>* members) {
    if (!eat('{')) return false;
    // The empty object must be accepted here, because the loop demands a key on each pass. That
    // same demand refuses a trailing comma, as in {"a":1,}.
    if (eat('}')) return true;
    do {
      ws();
      std::string key;
      if (!string(&key) || !eat(':')) return false;
      ws();
      // Taken after the whitespace, and value() stops right behind the value, so the member in
      // {"a": 12 } is kept as "12" without blanks.
      const std::size_t from = i_;
      std::string decoded;
      const bool is_string = i_ < t_.size() && t_[i_] == '"';
      if (!value(is_string ? &decoded : nullptr)) return false;
      // A repeated key keeps its last value. The quotes of a string are dropped, so "1" and 1 look
      // the same in the map.
      if (members) (*members)[key] = is_string ? decoded : std::string(t_.substr(from, i_ - from));
    } while (eat(','));
    return eat('}');
  }
  bool array() {
    if (!eat('[')) return false;
    if (eat(']')) return true;
    do {
      ws();
      if (!value(nullptr)) return false;
    } while (eat(','));
    return eat(']');
  }
  bool value(std::string* s) {
    ws();
    if (i_ >= t_.size()) return false;
    const char c = t_[i_];
    if (c == '{') return object(nullptr);
    if (c == '[') return array();
    if (c == '"') {
      std::string tmp;
      return string(s ? s : &tmp);
    }
    // Only the prefix is compared: "trueX" passes here, but the caller then finds X where it needs
    // a comma or a closing bracket, and fails.
    for (std::string_view w : {"true", "false", "null"})
      if (t_.substr(i_, w.size()) == w) {
        i_ += w.size();
        return true;
      }
    return number();
  }
  bool number() {
    const std::size_t from = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    const std::size_t digits = i_;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    if (i_ == digits) return false;
    // A leading zero must stand alone before the point: 0 and 0.5 pass, 01 does not.
    if (t_[digits] == '0' && i_ - digits > 1) return false;
    if (i_ < t_.size() && t_[i_] == '.') {
      ++i_;
      const std::size_t frac = i_;
      while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
      if (i_ == frac) return false;
    }
    return i_ > from;
  }
  // Skips no whitespace itself, so callers must put the cursor on the opening quote. Decoded text
  // is appended to *out, which may hold a partial string when the result is false.
  bool string(std::string* out) {
    if (i_ >= t_.size() || t_[i_] != '"') return false;
    ++i_;
    while (i_ < t_.size()) {
      const auto c = static_cast<uint8_t>(t_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= t_.size()) return false;
        const char e = t_[i_++];
        switch (e) {
          case '"': *out += '"'; break;
          case '\\': *out += '\\'; break;
          case '/': *out += '/'; break;
          case 'b': *out += '\b'; break;
          case 'f': *out += '\f'; break;
          case 'n': *out += '\n'; break;
          case 'r': *out += '\r'; break;
          case 't': *out += '\t'; break;
          case 'u': {
            if (i_ + 4 > t_.size()) return false;
            unsigned cp = 0;
            for (int k = 0; k < 4; ++k) {
              const char h = t_[i_++];
              cp <<= 4;
              if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
              else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
              else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
              else return false;
            }
            // Only the escapes of the basic plane that the tests meet.
            if (cp < 0x80) {
              *out += static_cast<char>(cp);
            } else if (cp < 0x800) {
              *out += static_cast<char>(0xC0 | (cp >> 6));
              *out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
              *out += static_cast<char>(0xE0 | (cp >> 12));
              *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
              *out += static_cast<char>(0x80 | (cp & 0x3F));
            }
            break;
          }
          default:
            return false;
        }
        continue;
      }
      // A UTF-8 sequence, checked.
      const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      // The lead byte gives the length; n is 0 for a stray continuation byte or one from 0xF8 up.
      // A sequence cut off by the end of the text is refused before its bytes are read.
      if (n == 0 || i_ + n > t_.size()) return false;
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<uint8_t>(t_[i_ + k]) & 0xC0) != 0x80) return false;
      out->append(t_.substr(i_, n));
      i_ += n;
    }
    return false;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace testing_support
