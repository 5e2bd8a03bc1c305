// The two programming commands that take their reply themselves: the
// rounding mode (read back first) and the reset of a printer in error.
#include "commands/campos.h"
#include "commands/cmdini_payloads.h"
#include "commands/cmdini.h"
#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/keyboard.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

constexpr uint8_t kRegistroArredonda = 28;
constexpr uint8_t kArredonda = 255;

void MostraModo(bool arredonda) {
  ui::gotoxy(2, 2);
  ui::cputs(arredonda ? "Trunca[ ] - Arredonda[X]" : "Trunca[X] - Arredonda[ ]");
  ui::gotoxy(arredonda ? 24 : 9, 2);
}

}  // namespace

void Trunca() {
  ui::CreateWindow(20, 5, 50, 10);
  char Pergunta[4] = {kESC, '#', static_cast<char>(kRegistroArredonda), 0};
  // The mode byte comes only with an acknowledgement; a NAK, a silence or
  // an abort leaves nothing to read, and the screen must not show a mode
  // the printer never sent.
  uint8_t modo = 0;
  comm::receive_fixed(Pergunta, 0, 0, &modo, 1);
  const comm::StatusReply r = comm::take_status(1000);
  if (!r.executed()) {
    AvisoFalha(comm::describe(r));
    return;
  }

  bool arredonda = modo == kArredonda;
  MostraModo(arredonda);
  // K and M choose; the arrows come as a zero byte and the same letters
  // (Left is K, Right is M).
  for (;;) {
    unsigned char c = getch2();
    const bool estendida = c == 0;
    if (estendida) c = getch2();
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (!estendida && c == 27) return;
    if (!estendida && c == 13) break;
    if (c == 'K' || c == 'M') {
      arredonda = c == 'M';
      MostraModo(arredonda);
    }
  }
  std::string Protocolo = PayloadTrunca(arredonda);
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void ResetaImpressora() {
  char Protocolo[3] = {kESC, 'F', 0};
  comm::Transmite(Protocolo, 0, 0);
  // A reset that worked shows nothing; one that did not says why.
  const comm::StatusReply r = comm::take_status(1000);
  if (!r.executed()) AvisoFalha(comm::describe(r));
}

}  // namespace cmd
