// Opening the coupon and cancelling the last one: both may name the
// consumer in the same window.
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "ui/colors.h"
#include "ui/newmenu.h"

namespace cmd {

void AbreFis2() {
  // Byte 1, the command number, is zero: the payload goes with its length.
  std::string Protocolo{kESC, '\0'};

  static const char* const opcoes[] = {"[ 0 ] - NAO", "[ 1 ] - SIM"};
  const signed char r =
      ui::MenuItens(5, 5, 60, 10, ui::WHITE, ui::CYAN, "Informa CGC/CPF do Consumidor?", 2, opcoes, nullptr, 0);
  // The printer finds the name and the address by their places: a CPF
  // shorter than its field is padded, or the name would be read as its
  // tail.
  if (r != 0) AnexaConsumidor(Protocolo, JanelaConsumidor());
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

void CancelaCupomFiscal() {
  std::string Protocolo{kESC, 0x0E};
  AnexaConsumidor(Protocolo, JanelaConsumidor());
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
