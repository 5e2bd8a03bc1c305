#include "platform/crash_restore.h"

#include <atomic>

namespace platform {

namespace {

struct Slot {
  std::atomic<int> fd{-1};
  struct termios saved {};
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

}  // namespace

void crash_restore_add(int fd, const struct termios& saved) {
  for (auto& s : g_slots) {
    int expected = -1;
    // Fill the settings before publishing the fd, so the handler never
    // sees a slot half written.
    if (s.fd.load() == -1) {
      s.saved = saved;
      if (s.fd.compare_exchange_strong(expected, fd)) return;
    }
  }
}

void crash_restore_remove(int fd) {
  for (auto& s : g_slots) {
    int expected = fd;
    s.fd.compare_exchange_strong(expected, -1);
  }
}

void crash_restore_run() noexcept {
  for (auto& s : g_slots) {
    const int fd = s.fd.load();
    if (fd >= 0) tcsetattr(fd, TCSANOW, &s.saved);
  }
}

}  // namespace platform
