// The dump of the last exchange: the batch last sent and every byte taken
// from the receive ring since that frame went out.
#include "link/dump.h"

#include <algorithm>
#include <string>

#include "link/frame.h"
#include "link/serial.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/newmenu.h"

namespace comm {

namespace {

constexpr int kFirstRow = 3;
constexpr int kLastRow = 21;
constexpr int kPerLine = 16;
constexpr short kEscKey = 27;

const char* const kSentTitle = "DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO.";
const char* const kReceivedTitle = "DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO.";

// Above the received bytes, when the ring no longer holds all of them.
std::string g_note;

void title(const char* text) {
  ui::gotoxy(10, 1);
  ui::cputs(text);
  if (text == kReceivedTitle && !g_note.empty()) {
    ui::gotoxy(10, 2);
    ui::cputs(g_note);
  }
}

// Lays out `count` bytes, byte(k) giving the k-th, 16 to a line from row 3.
// Each time row 21 has been filled it waits for a key; when `esc_ends` an
// ESC there stops the listing, and the result says so.
template <typename ByteAt>
bool dump_bytes(unsigned count, const char* heading, bool esc_ends, ByteAt byte) {
  int row = kFirstRow;
  for (unsigned start = 0; start < count; start += kPerLine) {
    ui::gotoxy(2, row);
    ui::cprintf("%1.4X", start);
    for (unsigned k = 0; k < kPerLine && start + k < count; ++k) {
      const uint8_t b = byte(start + k);
      ui::gotoxy(7 + 3 * static_cast<int>(k), row);
      ui::cprintf("%1.2X ", b);
      ui::gotoxy(57 + static_cast<int>(k), row);
      ui::putch(b < 0x20 ? '.' : b);
    }
    // A filled page always waits for its key, even when nothing follows
    // it: the dump has always paged this way (and ESC there still ends the
    // received part).
    if (++row > kLastRow) {
      const short key = ui::Le_Tecla();
      if (esc_ends && key == kEscKey) return false;
      ui::clrscr();
      title(heading);
      row = kFirstRow;
    }
  }
  return true;
}

}  // namespace

void DUMP_SCREEN() {
  ui::CreateWindow(1, 1, 80, 24);
  title(kSentTitle);
  const uint8_t* out = bufout();
  dump_bytes(old_ptr_tx(), kSentTitle, false, [out](unsigned k) { return out[k]; });
  ui::Le_Tecla();

  // A long reply goes round the ring many times: what the ring still holds
  // is its last bytes, up to the ring's capacity less what is waiting
  // unread (the reader writes there next).  The offsets count from the
  // first byte shown.
  const uint64_t taken = taken_since_frame();
  const unsigned to = ptr_ret();
  const unsigned held = kRingSize - 1 - pending();
  const auto count = static_cast<unsigned>(std::min<uint64_t>(taken, held));
  const unsigned from = (to + kRingSize - count) % kRingSize;
  g_note.clear();
  if (count < taken)
    g_note = "Recebidos " + std::to_string(taken) + " bytes; mostrados os ultimos " + std::to_string(count) + ".";
  ui::clrscr();
  title(kReceivedTitle);
  const bool shown = dump_bytes(count, kReceivedTitle, true, [from](unsigned k) {
    return bufin_at(static_cast<uint16_t>((from + k) % kRingSize));
  });
  g_note.clear();
  if (shown) ui::Le_Tecla();
}

}  // namespace comm
