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
  std::fputs(protocol::hex_lines(clock_text(wall_us, true), dir == protocol::Dir::Tx ? "TX" : "RX", p, n).c_str(), f_);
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
