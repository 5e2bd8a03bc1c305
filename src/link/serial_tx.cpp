// The transmit queue: batches of 1024 bytes, each written with a deadline,
// with the wait window and its prompt when the device takes nothing.
#include <algorithm>

#include "link/link.h"
#include "link/trace.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace comm {

namespace {

// A write attempt waits up to 10 ms for the device to take bytes.  Once one
// has failed, the wait window counts time as 10 ms attempts would: 1000 of
// them without progress (10 s) bring the prompt, as the 1000 failed
// attempts of the UART polling did, and the bar grows one dot every 50.  At
// 9600 baud the kernel drains ten characters in 10 ms, so a device that
// takes nothing for 10 s is holding the line, not busy with the previous
// batch.  The window itself sleeps until the device can take bytes, a key
// is pressed or the next dot is due.
constexpr unsigned kAttemptMs = 10;
constexpr unsigned kAttemptsBeforePrompt = 1000;
constexpr unsigned kDots = 20;
constexpr unsigned kPromptMs = kAttemptMs * kAttemptsBeforePrompt;
constexpr unsigned kDotMs = kPromptMs / kDots;
// A probe byte goes out alone; the UART poll gave up after a few ms, a
// device gets 100 ms here.
constexpr unsigned kRawByteMs = 100;

// One attempt at the rest of the batch; the bytes taken, or 0.  A device
// that is gone answers at once, so the attempt still lasts its 10 ms:
// the wait never spins.
int attempt(Link& L) {
  const int r = L.device->write(L.s.bufout + L.s.ii, static_cast<size_t>(L.s.ptr_tx - L.s.ii),
                                kAttemptMs);
  if (r > 0) return r;
  if (r == platform::SerialDevice::kGone) platform::current().clock->sleep_ms(kAttemptMs);
  return 0;
}

// The window's wait for its next event, at most `ms`: the device able to
// take bytes, a key, or the time.  A device that is gone can only be
// waited out (the prompt's S reopens it).
// True when the device may take bytes now.
bool wait_for_device(Link& L, unsigned ms) {
  platform::Keyboard& keys = *platform::current().keyboard;
  switch (L.device->wait_writable(keys, ms)) {
    case platform::SerialDevice::TxWoken::writable: return true;
    case platform::SerialDevice::TxWoken::gone: keys.wait_key(static_cast<int>(ms)); break;
    case platform::SerialDevice::TxWoken::key:
    case platform::SerialDevice::TxWoken::time: break;
  }
  return false;
}

}  // namespace

void expect_reply(unsigned n) { link().s.next_owed = static_cast<int32_t>(std::min(n, 1u << 30)); }

void poebufout(uint8_t dado) {
  LinkState& s = link().s;
  s.bufout[s.ptr_tx++] = dado;
  if (s.ptr_tx == kBatch) send();
}

void send() {
  Link& L = link();
  LinkState& s = L.s;
  s.reads_aborted = false;
  // The reply's length, when the caller announced it for this frame, is
  // known before its first byte can come.
  s.owed = s.next_owed;
  s.next_owed = -1;
  s.flgabort = 0;
  uint64_t waited = 0;  // the window's time: one count for the whole batch
  trace::tx(s.bufout, s.ptr_tx);
  s.ii = 0;
  while (s.ii < static_cast<int16_t>(s.ptr_tx)) {
    int r = attempt(L);
    if (r > 0) {
      s.ii = static_cast<int16_t>(s.ii + r);
      s.c = 0;
      continue;
    }
    s.c = 0x8000;
    ui::savescr();
    ui::JanelaMenu(15, 12, 65, 18, ui::WHITE, ui::CYAN, "");
    platform::Clock& clock = *platform::current().clock;
    // The time already spent in this batch's earlier windows counts on.
    uint64_t since = clock.now_ms() - waited;  // started again by S
    while (s.c & 0x8000) {
      platform::exit_if_termination_requested();
      const uint64_t spent = clock.now_ms() - since;
      const auto t = static_cast<unsigned>(spent / kAttemptMs);
      ui::gotoxy(1, 1);
      ui::cputs("Aguardando Transmissao!");
      ui::gotoxy(1, 2);
      for (unsigned k = 0; k < std::min(t, kAttemptsBeforePrompt) * kDots / kAttemptsBeforePrompt; ++k)
        ui::putch('.');
      if (t >= kAttemptsBeforePrompt || ui::kbhit()) {
        ui::gotoxy(1, 3);
        tout_tx();
        // N: the abort has moved ii to the end and cleared c.
        if (!(s.c & 0x8000)) break;
        ui::clrscr();
        since = clock.now_ms();
        waited = 0;
        reopen_after_retry();
        continue;
      }
      if (!wait_for_device(L, static_cast<unsigned>(kDotMs - spent % kDotMs))) continue;
      r = attempt(L);
      if (r > 0) {
        s.ii = static_cast<int16_t>(s.ii + r);
        s.c = 0;
        waited = clock.now_ms() - since;
        break;
      }
    }
    ui::rstscr();
  }
  OUT2(1);
  s.old_ptr_tx = s.ptr_tx;
  s.ptr_tx = 0;
}

bool send_raw_byte(uint8_t b) {
  Link& L = link();
  if (!L.device->is_open()) return false;
  const int r = L.device->write(&b, 1, kRawByteMs);
  if (r != 1) return false;
  trace::tx_raw(b);
  return true;
}

const uint8_t* bufout() { return link().s.bufout; }
uint16_t old_ptr_tx() { return link().s.old_ptr_tx; }

}  // namespace comm
