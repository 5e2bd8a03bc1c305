// The dump of the last exchange: the batch last sent and every byte taken
// from the receive ring since that frame went out.
#include "link/dump.h"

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

void title(const char* text) {
  ui::gotoxy(10, 1);
  ui::cputs(text);
}

// The last frame and its reply, decoded: what the hex below says, in
// words.  The line is CP850 with no control byte; it is cut to the row.
struct Decoded {
  std::string frame, reply;
};

template <typename SentAt, typename ReceivedAt>
Decoded decode(unsigned sent, SentAt sent_at, unsigned received, ReceivedAt received_at) {
  protocol::Decoder d;
  std::vector<protocol::Record> out;
  std::vector<uint8_t> b;
  for (unsigned k = 0; k < sent; ++k) b.push_back(sent_at(k));
  d.feed(protocol::Dir::Tx, b.data(), b.size(), 0, out);
  b.clear();
  for (unsigned k = 0; k < received; ++k) b.push_back(received_at(k));
  d.feed(protocol::Dir::Rx, b.data(), b.size(), 0, out);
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
  const unsigned from = old_ptr_rx;
  const unsigned to = ptr_ret();
  const unsigned count = (to + kRingSize - from) % kRingSize;
  const auto at = [from](unsigned k) { return bufin_at(static_cast<uint16_t>((from + k) % kRingSize)); };
  const Decoded words = decode(old_ptr_tx(), [out](unsigned k) { return out[k]; }, count, at);
  decoded_line(words.frame);
  dump_bytes(old_ptr_tx(), kSentTitle, false, [out](unsigned k) { return out[k]; });
  ui::Le_Tecla();

  ui::clrscr();
  title(kReceivedTitle);
  decoded_line(words.reply);
  const bool shown = dump_bytes(count, kReceivedTitle, true, at);
  if (shown) ui::Le_Tecla();
}

}  // namespace comm
