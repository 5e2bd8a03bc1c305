// The command frame, the first reply byte and the status display.
#include "link/frame.h"

#include <cstring>
#include <string>

#include "link/control_bytes.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace comm {

void Transmite(char* Protocolo, uint8_t op, int16_t len) {
  LinkState& s = link().s;
  // A reply is only what comes after its frame: bytes waiting now came
  // before it (the late answer of a command that stopped waiting, the
  // status bytes a handler left), and taking them would shift every reply
  // after this one.
  discard_waiting();
  if (s.protocolFull) Protocolo[0] = static_cast<char>(FS);
  // A negative explicit length would be read as a huge one.
  const unsigned n = op == 0 ? static_cast<unsigned>(std::strlen(Protocolo))
                             : static_cast<unsigned>(len < 0 ? 0 : len);
  // A frame longer than one batch goes out in several; if the operator
  // aborts one of them, the rest of the frame is not sent to the port the
  // abort opened.
  const unsigned aborts = s.aborts;
  auto queue = [&](uint8_t b) {
    if (s.aborts == aborts) poebufout(b);
  };
  uint16_t sum = 0;
  queue(STX);
  queue(static_cast<uint8_t>((n + 2) % 256));
  queue(static_cast<uint8_t>((n + 2) / 256));
  for (unsigned i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(Protocolo[i]);
    sum = static_cast<uint16_t>(sum + b);
    queue(b);
  }
  queue(static_cast<uint8_t>(sum & 0xFF));
  queue(static_cast<uint8_t>(sum >> 8));
  if (s.aborts == aborts) send();
  RTS(1);
  s.old_ptr_rx = ptr_ret();
  s.taken_since_frame = 0;
  s.Answ = static_cast<uint8_t>(getdado(1000));
}

signed char Status(unsigned tout) {
  LinkState& s = link().s;
  if (s.Answ == ACK) {
    RTS(1);
    const unsigned st1 = getdado(tout);
    const unsigned st2 = getdado(tout);
    ui::CreateWindow(33, 2, 48, 6);
    ui::cputs("    STATUS\r\n");
    ui::cprintf("  ACK %1.2X %1.2X", st1, st2);
    ui::CreateWindow(20, 8, 60, 20);
    if (st1 & protocol::kPaperBits[0].mask) ui::cprintf("%s\r\n", protocol::kPaperBits[0].text);
    if (st1 & protocol::kPaperBits[1].mask)
      ui::cprintf("        %s\r\n", protocol::kPaperBits[1].text);
    if (st2 == 0 && !s.flgabort) {
      ui::cputs("        Comando Executado\r\n");
    } else if (s.flgabort) {
      ui::cputs("        Comando Não Executado\r\n\r\n"_cp);
      ui::cputs("        Comando Abortado");
    } else {
      ui::cputs("        Comando Não Executado\r\n\r\n"_cp);
      for (const auto& e : protocol::kErrorBits)
        if (((e.byte == 1 ? st1 : st2) & e.mask) != 0) {
          ui::cputs(e.text);
          ui::cputs("\n\r");
        }
    }
    // After an abort there is no return code to read: the reads give 0,
    // which would name the aborted command "RETORNO_COMANDO_OK".
    if (s.protocolFull && !s.flgabort) TrataRetornoDeErros();
  } else if (s.Answ == NAK) {
    ui::CreateWindow(30, 11, 50, 16);
    ui::gotoxy(7, 1);
    ui::cputs("STATUS");
    ui::gotoxy(9, 3);
    ui::cputs("NAK");
  } else {
    ui::MsgBox("Erro de Comunicacao");
  }
  // The whole key: an extended key's scan code must neither answer here
  // ("S" is Del's) nor be left over as a character for the next field.
  const int key = ui::EsperaTecla();
  s.flgabort = 0;
  return key >= ui::kEstendida ? 0 : static_cast<signed char>(key);
}

void TrataRetornoDeErros() {
  const unsigned low = getdado(1000);
  const unsigned high = getdado(1000);
  const unsigned code = low + 256 * high;
  // An abort while the code was awaited leaves reads of 0: code 0 would
  // call the command RETORNO_COMANDO_OK.
  if (link().s.flgabort)
    ui::cputs("Comando Abortado");
  else if (code < kFiscalErrorCount)
    ui::cputs_wrapped(FiscalErrors[code]);
  else
    ui::cputs_wrapped("RETORNO_DESCONHECIDO (código "_cp + std::to_string(code) + ")");
  ui::cputs("\n");
}

}  // namespace comm
