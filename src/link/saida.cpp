// The time-out prompts and the abort they lead to.
#include "link/link.h"
#include "ui/console.h"
#include "ui/keyboard.h"

namespace comm {

namespace {

// Reads keys until S or N (either case).  N aborts the exchange.
void retry_or_abort() {
  for (;;) {
    // A whole key: Del's scan code is "S", which must not answer.
    int k = ui::EsperaTecla();
    if (k >= 'a' && k <= 'z') k -= 'a' - 'A';
    if (k == 'S') return;
    if (k == 'N') {
      sai2();
      return;
    }
  }
}

}  // namespace

void tout_rx() {
  ui::cputs("TIMEOUT DE RECEPCAO - Retentar (S/N)?");
  retry_or_abort();
}

void tout_tx() {
  ui::cputs("TIMEOUT DE TRANSMISSAO - Retentar (S/N)?");
  retry_or_abort();
}

void sai2() {
  init_com();
  LinkState& s = link().s;
  // Where the system marked a byte as waiting so that every read would
  // return at once with whatever the ring held, reads now return 0 until
  // the next discard step or send: an old reply is never read as new.
  s.reads_aborted = true;
  ++s.aborts;
  s.ii = static_cast<int16_t>(s.ptr_tx);
  s.c = 0;
  s.flgabort = 1;
}

void reopen_after_retry() {
  Link& L = link();
  if (L.device->is_open()) return;
  std::string why;
  if (open_port(false, why)) return;
  // Two lines of the window, each cut to its width so that the window
  // never scrolls under the prompt.
  const size_t cut = why.find("\r\n");
  const std::string lines[2] = {why.substr(0, cut),
                                cut == std::string::npos ? std::string() : why.substr(cut + 2)};
  const int width = ui::console().win.right - ui::console().win.left + 1;
  for (int k = 0; k < 2; ++k) {
    ui::gotoxy(1, 4 + k);
    ui::cputs(lines[k].substr(0, static_cast<size_t>(width - 1)));
  }
}

}  // namespace comm
