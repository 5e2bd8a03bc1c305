// Taking bytes from the receive ring: getd, the two-phase wait getdado and
// the discard step of every menu.
//
// Every wait blocks on the ring's condition variable through the platform
// clock, so a byte ends it at once and virtual time can run a 200-second
// time-out in a test without sleeping.
#include <algorithm>
#include <cstring>
#include <string>

#include "link/link.h"
#include "link/trace.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace comm {

namespace {

// What taking bytes does besides moving ptr_ret, done once per take however
// many bytes it took (room_before and room: the free positions before and
// after it).  The common case touches only the ring positions (see
// LinkState); the lock is taken only when RTS is to rise or a reader asleep
// on a full ring has kReaderWakeRoom to read into, not for every byte taken
// while either waits.
void after_taken(Link& L, unsigned room_before, unsigned room) {
  // A look at the flags without ordering against the store of ptr_ret: the
  // reader may drop RTS, or go to sleep on a full ring, just as the bytes
  // are taken and so be missed here.  Link::wait_data settles both under
  // the lock before the main thread ever blocks, so neither can outlast the
  // drained ring.
  const bool raise_rts = !L.s.rts.v.load(std::memory_order_relaxed) && room > kRingCapacity - kRtsOnBelow;
  const bool wake = room >= kReaderWakeRoom && L.s.reader_waiting.v.load(std::memory_order_relaxed);
  if (raise_rts || wake) {
    std::lock_guard<std::mutex> g(L.mu);
    L.settle_flow_locked();
  }
  // The fake device is told of the moment the room reaches the amount a
  // woken reader would read into.
  if (room_before < kReaderWakeRoom && room >= kReaderWakeRoom) L.device->room_freed();
  // `tracing` is written by this thread only (with the trace file), so it
  // is read here without the lock: the per-byte path stays a few loads.
  if (L.s.tracing) trace::drain();
}

// Takes the next byte if one is waiting.
bool take(Link& L, uint8_t& b) {
  const uint16_t ret = L.s.ptr_ret.v.load(std::memory_order_relaxed);  // this side's own
  const uint16_t ins = L.s.ptr_ins.v.load(std::memory_order_acquire);
  if (ret == ins) return false;
  b = L.s.bufin[ret];
  const uint16_t next = static_cast<uint16_t>(ret + 1 == kRingSize ? 0 : ret + 1);
  L.s.ptr_ret.v.store(next, std::memory_order_release);
  ++L.s.taken_since_frame;
  const unsigned room = kRingCapacity - Link::pending_between(ins, next);
  after_taken(L, room - 1, room);
  return true;
}

// Link::wait_data, showing meanwhile what the program wrote to the screen:
// no key is read while the printer is awaited, so nothing else would.  A
// change is shown at once when the screen was last shown kRefreshMs ago or
// more, otherwise when that time comes; an unchanged screen costs nothing.
bool wait_data_showing(Link& L, unsigned ms) {
  platform::Clock& clock = *platform::current().clock;
  const uint64_t start = clock.now_ms();
  for (;;) {
    const int due = ui::ms_until_refresh();
    if (due == 0) {
      ui::flush();
      continue;
    }
    const uint64_t spent = clock.now_ms() - start;
    if (spent >= ms) return L.tem_dado_now();
    const auto left = static_cast<unsigned>(ms - spent);
    const unsigned slice = due < 0 ? left : std::min(left, static_cast<unsigned>(due));
    if (L.wait_data(slice)) return true;
    if (slice == left) return false;
  }
}

// Every getdado passes here first, so that a printer that never stops
// sending, flooding or trickling, cannot hold the program.  The termination
// flag costs a load; the look at the terminal (platform::watch_for_exit,
// which limits itself by time) is asked for every kLookEvery bytes of a
// flood, and whenever the ring holds no more than the byte about to be
// taken, which is every byte of a trickle.
constexpr unsigned kLookEvery = 256;

void stop_if_asked(Link& L) {
  platform::exit_if_termination_requested();
  const uint16_t ret = L.s.ptr_ret.v.load(std::memory_order_relaxed);
  const uint16_t ins = L.s.ptr_ins.v.load(std::memory_order_relaxed);
  if (++L.s.taken_since_look < kLookEvery && Link::pending_between(ins, ret) > 1) return;
  L.s.taken_since_look = 0;
  platform::watch_for_exit();
}

}  // namespace

size_t take_waiting(uint8_t* out, size_t max, int stop) {
  Link& L = link();
  if (L.s.reads_aborted || max == 0) return 0;
  const uint16_t ret = L.s.ptr_ret.v.load(std::memory_order_relaxed);
  const uint16_t ins = L.s.ptr_ins.v.load(std::memory_order_acquire);
  const unsigned before = Link::pending_between(ins, ret);
  if (before == 0) return 0;
  size_t n = std::min<size_t>(before, max);
  // Up to the end of the ring, then from its start.
  const size_t first = std::min<size_t>(n, kRingSize - ret);
  const auto copy_until_stop = [&](const uint8_t* from, size_t len, size_t at) {
    if (stop >= 0) {
      if (const void* hit = std::memchr(from, stop, len)) len = static_cast<size_t>(static_cast<const uint8_t*>(hit) - from) + 1;
    }
    std::memcpy(out + at, from, len);
    return len;
  };
  size_t got = copy_until_stop(L.s.bufin + ret, first, 0);
  if (got == first && n > first) got += copy_until_stop(L.s.bufin, n - first, got);
  n = got;
  const auto next = static_cast<uint16_t>((ret + n) % kRingSize);
  L.s.ptr_ret.v.store(next, std::memory_order_release);
  L.s.taken_since_frame += n;
  // What taking these bytes one by one would have done, once.
  after_taken(L, kRingCapacity - before, kRingCapacity - Link::pending_between(ins, next));
  return n;
}

size_t discard_waiting() {
  Link& L = link();
  const bool aborted = L.s.reads_aborted;
  L.s.reads_aborted = false;
  uint8_t drop[4096];
  size_t total = 0;
  for (size_t left = pending(); left > 0;) {
    const size_t n = take_waiting(drop, std::min(left, sizeof drop), -1);
    if (n == 0) break;
    total += n;
    left -= n;
  }
  L.s.reads_aborted = aborted;
  if (total > 0) trace::discarded(total);
  return total;
}

uint8_t getd() {
  Link& L = link();
  uint8_t b = 0;
  // The system only calls getd with a byte waiting; without one there is
  // nothing sound to return.
  if (L.s.reads_aborted || !take(L, b)) return 0;
  return b;
}

uint16_t getdado(unsigned tout) {
  Link& L = link();
  stop_if_asked(L);
  if (L.s.reads_aborted) return 0;
  uint8_t b = 0;
  if (take(L, b)) return b;
  if (trace::enabled()) trace::drain();

  // Silent phase: a reply that starts within 100 ms leaves the screen alone.
  if (wait_data_showing(L, 100)) return getd();

  ui::savescr();
  ui::JanelaMenu(15, 12, 65, 18, ui::WHITE, ui::CYAN, "");
  while (ui::kbhit()) ui::getch2();

  // tout counts 200 ms steps; 0 would divide the bar by zero, so it is
  // taken as a single step.
  const unsigned steps = tout ? tout : 1;
  unsigned n = 0;
  while (!wait_data_showing(L, 200)) {
    // A termination signal cannot wake this wait; it is seen here, within
    // one step, and ends the program through its exit handlers.
    platform::exit_if_termination_requested();
    ++n;
    ui::gotoxy(1, 1);
    ui::cputs("Aguardando recepcao!");
    ui::gotoxy(1, 2);
    for (unsigned k = 0; k < n * 20 / steps; ++k) ui::putch('.');
    if (n >= steps || ui::kbhit()) {
      ui::gotoxy(1, 3);
      tout_rx();
      if (L.s.reads_aborted) {
        ui::rstscr();
        return 0;
      }
      ui::clrscr();
      n = 0;
      reopen_after_retry();
    }
  }
  ui::rstscr();
  ui::flush();  // the window goes as soon as the printer answers
  return getd();
}

void trash_data_rx() {
  Link& L = link();
  // The discard step is where the link leaves the state of an abort.
  L.s.reads_aborted = false;
  RTS(1);
  // It ends when the line has been quiet for 100 ms.  A printer that keeps
  // sending would hold it, and the menu that runs it before every key, for
  // ever: once the line has not gone quiet for 2 s, a key ends it too.  The
  // key stays for the menu, and a box says why the menu came back with the
  // line still busy.
  constexpr unsigned kQuietMs = 100;
  constexpr uint64_t kBusyMs = 2000;
  constexpr uint64_t kBoxMs = 1500;
  platform::Clock& clock = *platform::current().clock;
  const uint64_t start = clock.now_ms();
  uint64_t dropped = 0;
  uint8_t drop[4096];
  for (;;) {
    for (size_t n; (n = take_waiting(drop, sizeof drop, -1)) > 0;) {
      dropped += n;
      // A signal or the terminal's end still ends the program, as in any
      // wait for the printer.
      platform::exit_if_termination_requested();
      platform::watch_for_exit();
      if (clock.now_ms() - start >= kBusyMs) break;
    }
    if (clock.now_ms() - start >= kBusyMs && ui::kbhit()) {
      const std::string msg = "A impressora continua enviando.\n" + std::to_string(dropped) +
                              " bytes descartados; o restante fica na linha.";
      ui::MsgBox(msg.c_str());  // returns at once: the key is waiting
      // The box stays long enough to be read before the menu acts on the
      // key and covers it; what the printer sends meanwhile waits in the
      // ring.  A signal or the terminal's end is still seen.
      for (const uint64_t shown = clock.now_ms(); clock.now_ms() - shown < kBoxMs;) {
        platform::exit_if_termination_requested();
        platform::watch_for_exit();
        ui::delay(kQuietMs);
      }
      return;
    }
    // The menu that runs the step is drawn already: show it while the
    // line keeps the step going.
    if (ui::refresh_due()) ui::flush();
    ui::delay(kQuietMs);
    if (!tem_dado()) return;
  }
}

bool tem_dado() { return link().tem_dado_now(); }

bool reads_aborted() { return link().s.reads_aborted; }

unsigned pending() {
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  return L.pending_locked();
}

bool wait_pending(unsigned n, unsigned ms) {
  Link& L = link();
  std::unique_lock<std::mutex> lk(L.mu);
  return platform::current().clock->wait_for(lk, L.data_cv, ms,
                                             [&] { return L.pending_locked() >= n; });
}

uint64_t taken_since_frame() { return link().s.taken_since_frame; }

uint16_t ptr_ret() {
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  return L.s.ptr_ret;
}

uint16_t ptr_ins() {
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  return L.s.ptr_ins;
}

uint8_t bufin_at(uint16_t pos) {
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  return pos < kRingSize ? L.s.bufin[pos] : 0;
}

}  // namespace comm
