// Port selection and the check that a printer answers on the port.
#include "link/detect.h"

#include <string>

#include "link/control_bytes.h"
#include "link/serial.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/newmenu.h"
#include "ui/sai.h"

namespace comm {

namespace {

const char* const selcom[] = {
    "[ 0 ] - COM[1]",
    "[ 1 ] - COM[2]",
    "[ 2 ] - COM[3]",
    "[ 3 ] - COM[4]",
};

const char* const configcom[] = {
    "Configura Outra Porta",
    "Retenta",
    "Ignora o aviso e continua",
    "Sai do programa",
};

// The status request (ESC 19) as fixed bytes, whatever the protocol: it
// goes out byte by byte outside the transmit queue, so the dump of the
// last command is left as it was.
constexpr uint8_t kProbe[] = {STX, 0x04, 0x00, ESC, 0x13, 0x2E, 0x00};

// ACK within 250 ms, then each status byte within 100 ms.  What comes
// later counts as no answer and is discarded by the next attempt.
bool printer_answers() {
  DTR(1);
  RTS(1);
  trash_data_rx();
  for (uint8_t b : kProbe) send_raw_byte(b);
  OUT2(1);
  ui::delay(250);
  if (!tem_dado() || getdado(1000) != ACK) return false;
  for (int k = 0; k < 2; ++k) {
    ui::delay(100);
    if (!tem_dado()) return false;
    getdado(1000);
  }
  return true;
}

}  // namespace

void menu_com() {
  const signed char r =
      ui::MenuItens(8, 7, 68, 14, ui::WHITE, ui::CYAN, "Selecione a porta de comunicacao", 4,
                    selcom, "Porta Atual COM", which_com + 1);
  if (r >= 0 && r <= 3) set_com(r);
}

void check_printer() {
  for (;;) {
    if (printer_answers()) return;
    for (bool again = true; again;) {
      // Which device COMn is, so that a wrong path is seen at once.
      const std::string& path = com_info[which_com].path;
      const std::string device = "Dispositivo: " + (path.empty() ? std::string("(nenhum)") : path);
      const auto d = static_cast<uint8_t>(
          ui::MenuItensNota(9, 6, 69, 16, ui::WHITE, ui::CYAN, "", 4, configcom,
                            "Nao foi possivel detetar a impressora em COM", which_com + 1,
                            device.c_str()));
      switch (d) {
        case 0:
          menu_com();
          again = false;
          break;
        case 1:
        case 27: again = false; break;
        case 2: return;
        case 3: sai();
        default: break;  // the failure menu once more
      }
    }
  }
}

}  // namespace comm
