#include "platform/temp_registry.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// A slot is filled while no one else may read it, then published; the
// undo claims it before reading it, so that a slot is never read half
// written nor rewritten while read.
enum State : int { kFree, kFilling, kLive, kUndoing };
enum Kind : int { kFile, kAppend };

struct Slot {
  std::atomic<int> state{kFree};
  int kind = kFile;
  int fd = -1;
  int64_t length = 0;
  std::size_t folder = 0;  // the folder's length in `path`, or 0
  char path[PATH_MAX] = {};
};
constexpr int kSlots = 16;
Slot g_slots[kSlots];

std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

Slot* claim() {
  for (auto& s : g_slots) {
    int expected = kFree;
    if (s.state.compare_exchange_strong(expected, kFilling)) return &s;
  }
  return nullptr;
}

bool fill(Slot& s, Kind kind, const std::string& path) {
  if (path.size() >= sizeof s.path) {
    s.state.store(kFree);
    return false;
  }
  s.kind = kind;
  std::memcpy(s.path, path.c_str(), path.size() + 1);
  s.state.store(kLive);
  return true;
}

// Frees the live slot that `match` picks.  A slot being undone is left to
// the undo: the program is on its way out.
template <class Match>
void release(Match match) {
  for (auto& s : g_slots) {
    if (s.state.load() != kLive || !match(s)) continue;
    int expected = kLive;
    s.state.compare_exchange_strong(expected, kFree);
    return;
  }
}

}  // namespace

bool track_temporary(const std::string& path, bool and_folder) {
  const std::string full = absolute(path);
  Slot* s = claim();
  if (!s) return false;
  s->fd = -1;
  s->length = 0;
  s->folder = 0;
  if (and_folder) {
    const auto slash = full.rfind('/');
    if (slash != std::string::npos && slash > 0) s->folder = slash;
  }
  return fill(*s, kFile, full);
}

void untrack_temporary(const std::string& path) {
  const std::string full = absolute(path);
  release([&](const Slot& s) { return s.kind == kFile && full == s.path; });
}

bool track_append(int fd, int64_t length, const std::string& created) {
  const std::string full = absolute(created);
  Slot* s = claim();
  if (!s) return false;
  s->fd = fd;
  s->length = length;
  s->folder = 0;
  return fill(*s, kAppend, full);
}

void untrack_append(int fd) {
  release([&](const Slot& s) { return s.kind == kAppend && s.fd == fd; });
}

void remove_tracked_temporaries() noexcept {
  for (auto& s : g_slots) {
    int expected = kLive;
    if (!s.state.compare_exchange_strong(expected, kUndoing)) continue;
    if (s.kind == kAppend && s.path[0] == '\0') {
      [[maybe_unused]] const int r = ::ftruncate(s.fd, static_cast<off_t>(s.length));
    } else {
      ::unlink(s.path);
      if (s.folder > 0) {
        s.path[s.folder] = '\0';
        ::rmdir(s.path);
      }
    }
    s.state.store(kFree);
  }
}

}  // namespace platform
