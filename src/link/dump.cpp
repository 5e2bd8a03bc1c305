// The dump of the last exchange: the batch last sent and every byte taken
// from the receive ring since that frame went out.
#include "link/dump.h"

#include <algorithm>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/serial.h"
#include "protocol/decoder.h"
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

// The received bytes the ring still holds: a long reply goes round the
// ring many times, and what it still holds is its last bytes, up to the
// ring's capacity less what is waiting unread (the reader writes there
// next).
struct Received {
  uint64_t taken;  // taken since the frame went out
  unsigned from;   // ring position of the first one held
  unsigned count;  // how many are held
};
Received received() {
  Received r;
  r.taken = taken_since_frame();
  const unsigned to = ptr_ret();
  const unsigned held = kRingSize - 1 - pending();
  r.count = static_cast<unsigned>(std::min<uint64_t>(r.taken, held));
  r.from = (to + kRingSize - r.count) % kRingSize;
  return r;
}

// The last frame and its reply, decoded: what the hex below says, in
// words (CP850, no control byte).  A reply whose start the ring no longer
// holds is not decoded: its last bytes alone would be misread.
struct Decoded {
  std::string frame, reply;
};
Decoded decode(const uint8_t* sent, unsigned n, const Received& rx) {
  protocol::Decoder d;
  std::vector<protocol::Record> out;
  d.feed(protocol::Dir::Tx, sent, n, 0, out);
  if (rx.count == rx.taken) {
    std::vector<uint8_t> b;
    for (unsigned k = 0; k < rx.count; ++k) b.push_back(bufin_at(static_cast<uint16_t>((rx.from + k) % kRingSize)));
    d.feed(protocol::Dir::Rx, b.data(), b.size(), 0, out);
  }
  d.finish(out);
  Decoded r;
  // The frame and the reply first; bytes that are neither (a batch that
  // holds only the end of a long frame) when there is nothing else.  The
  // dump has no times: the reply's time is left out.
  for (const bool stray : {false, true})
    for (const auto& rec : out) {
      std::string& to = rec.dir == protocol::Dir::Tx ? r.frame : r.reply;
      if (to.empty() && (rec.type == protocol::Record::Type::Stray) == stray)
        to = protocol::line(rec, false);
    }
  return r;
}

// On the row between the title and the hex, cut to the window.
void decoded_line(const std::string& text) {
  if (text.empty()) return;
  ui::gotoxy(2, 2);
  ui::cputs(text.substr(0, 77).c_str());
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
  const Decoded words = decode(out, old_ptr_tx(), received());
  decoded_line(words.frame);
  dump_bytes(old_ptr_tx(), kSentTitle, false, [out](unsigned k) { return out[k]; });
  ui::Le_Tecla();

  // The offsets count from the first byte shown.
  const Received rx = received();
  const unsigned from = rx.from;
  const unsigned count = rx.count;
  g_note.clear();
  if (count < rx.taken)
    g_note = "Recebidos " + std::to_string(rx.taken) + " bytes; mostrados os ultimos " + std::to_string(count) + ".";
  ui::clrscr();
  title(kReceivedTitle);
  if (g_note.empty()) decoded_line(words.reply);
  const bool shown = dump_bytes(count, kReceivedTitle, true, [from](unsigned k) {
    return bufin_at(static_cast<uint16_t>((from + k) % kRingSize));
  });
  g_note.clear();
  if (shown) ui::Le_Tecla();
}

}  // namespace comm
