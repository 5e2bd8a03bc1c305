// The scripted coupon: a fixed sale sent without any dialogue, for trying a
// printer (or the link) quickly.  Replies are read and dropped, never
// examined, so a refused command does not stop the script.
#include <cstdio>
#include <cstring>

#include "link/control_bytes.h"
#include "link/frame.h"
#include "link/serial.h"
#include "shell/factory.h"
#include "ui/console.h"

namespace shell {

namespace {

using comm::ESC;

// The item line before and after the item's number.
const char* const kItemHead = "0000000001234 Bisc. Vitaminado            FF";
const char* const kItemTail = "000012340000";

const char* const kVoucherText =
    "CTEF 0000000012354\n"
    " DEBITO EM CONTA CORRENTE\n"
    " CARTAO:54658797546546464321\n"
    "\n"
    "\n"
    "TRANSFERENCIA AUTORIZADA COM SENHA PESSOAL\n"
    "TRANSACAO EFETUADA POR T.E.F                             ********CHEQUE ELETRONICO*********\n";

// Sends one payload (ESC, command, text; its length up to the terminating
// zero) and drops the two reply bytes that follow the first.
void send_command(char command, const char* text) {
  char Protocolo[512];
  std::snprintf(Protocolo, sizeof Protocolo, "%c%c%s", ESC, command, text);
  comm::Transmite(Protocolo, 0, 0);
  comm::getdado(1000);
  comm::getdado(1000);
}

}  // namespace

void ImprimeCFcomNItens(int n) {
  // Opening the coupon: command 0 is a zero byte, so the length is given.
  char Protocolo[2] = {ESC, 0};
  comm::Transmite(Protocolo, 1, 2);
  comm::getdado(1000);
  comm::getdado(1000);

  for (int i = 1; i <= n; ++i) {
    char item[64];
    std::snprintf(item, sizeof item, "%s%04d%s", kItemHead, i % 10000, kItemTail);
    send_command(9, item);
    // A key pressed meanwhile stops the sale here, the coupon left open.
    if (ui::kbhit()) return;
  }

  send_command(32, "A0000");
  send_command('H', "0400000000100000");
  send_command('"', "");
  send_command('B', "cartao          ");
  send_command('C', kVoucherText);
  send_command(21, "");
}

void Testes() { ImprimeCFcomNItens(5); }

}  // namespace shell
