// The transmit queue: batches of 1024 bytes, each written with a deadline,
// with the wait window and its prompt when the device takes nothing.
#include "link/link.h"
#include "link/trace.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace comm {

namespace {

// One write attempt waits up to 10 ms for the device to take bytes, and
// 1000 attempts without progress (about 10 s) bring the prompt, as the
// 1000 failed attempts of the UART polling did.  At 9600 baud the kernel
// drains ten characters in 10 ms, so a device that takes nothing for 10 s
// is holding the line, not busy with the previous batch.
constexpr unsigned kAttemptMs = 10;
constexpr unsigned kAttemptsBeforePrompt = 1000;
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

}  // namespace

void poebufout(uint8_t dado) {
  LinkState& s = link().s;
  s.bufout[s.ptr_tx++] = dado;
  if (s.ptr_tx == kBatch) send();
}

void send() {
  Link& L = link();
  LinkState& s = L.s;
  s.reads_aborted = false;
  s.flgabort = 0;
  unsigned t = 0;  // one counter for the whole batch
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
    while (s.c & 0x8000) {
      platform::exit_if_termination_requested();
      ++t;
      r = attempt(L);
      if (r > 0) {
        s.ii = static_cast<int16_t>(s.ii + r);
        s.c = 0;
        break;
      }
      ui::gotoxy(1, 1);
      ui::cputs("Aguardando Transmissao!");
      ui::gotoxy(1, 2);
      for (unsigned k = 0; k < t * 20 / kAttemptsBeforePrompt; ++k) ui::putch('.');
      if (t >= kAttemptsBeforePrompt || ui::kbhit()) {
        ui::gotoxy(1, 3);
        tout_tx();
        // N: the abort has moved ii to the end and cleared c.
        if (!(s.c & 0x8000)) break;
        ui::clrscr();
        t = 0;
        reopen_after_retry();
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
