#include "monitor/trace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "monitor/screen.h"
#include "platform/cp850.h"

namespace monitor {

bool Trace::open(const std::string& path, bool jsonl, std::string& error) {
  close();
  f_ = std::fopen(path.c_str(), "ab");
  if (!f_) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  jsonl_ = jsonl;
  if (!jsonl_) {
    const std::time_t now = std::time(nullptr);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(f_, "# ecf-console monitor trace opened %s\n", when);
  }
  std::fflush(f_);
  return true;
}

void Trace::chunk(protocol::Dir dir, const uint8_t* p, std::size_t n, int64_t wall_us) {
  if (!f_ || jsonl_) return;
  const std::string when = clock_text(wall_us, true);
  const char* d = dir == protocol::Dir::Tx ? "TX" : "RX";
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
    std::fprintf(f_, "%s %s %04zX  %s |%s|\n", when.c_str(), d, off, hex.c_str(), chars.c_str());
  }
}

void Trace::record(const protocol::Record& r) {
  if (!f_) return;
  const std::string when = clock_text(r.last_at, true);
  if (jsonl_) {
    std::fprintf(f_, "%s\n", protocol::json(r, "\"time\":\"" + when + "\",").c_str());
  } else {
    std::fprintf(f_, "%s == %s\n", when.c_str(), cp850::to_utf8(protocol::line(r)).c_str());
  }
}

void Trace::note(int64_t wall_us, const std::string& what, const char* event, const char* side) {
  if (!f_) return;
  const std::string when = clock_text(wall_us, true);
  if (jsonl_) {
    std::fprintf(f_, "{\"time\":\"%s\",\"event\":\"%s\",\"side\":\"%s\",\"text\":\"%s\"}\n", when.c_str(),
                 event, side, protocol::json_text(what).c_str());
  } else {
    std::fprintf(f_, "%s ## %s\n", when.c_str(), cp850::to_utf8(what).c_str());
  }
}

void Trace::flush() {
  if (f_) std::fflush(f_);
}

void Trace::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

}  // namespace monitor
