// Opening the coupon and cancelling the last one: both may name the
// consumer in the same window.
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "ui/colors.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

void AbreFis2() {
  // Byte 1, the command number, is zero: the payload goes with its length.
  std::string Protocolo{kESC, '\0'};

  const ui::Resposta r =
      ui::PerguntaSimNao(5, 5, 60, 10, "Informa CGC/CPF do Consumidor?", ui::Grafia::NAOSIM);
  if (r == ui::Resposta::Abandona) return;
  // The printer finds the name and the address by their places: a CPF
  // shorter than its field is padded, or the name would be read as its
  // tail.
  if (r == ui::Resposta::Sim) {
    const auto c = JanelaConsumidor();
    if (!c) return;
    AnexaConsumidor(Protocolo, *c);
  }
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

void CancelaCupomFiscal() {
  std::string Protocolo{kESC, 0x0E};
  const auto c = JanelaConsumidor();
  if (!c) return;
  AnexaConsumidor(Protocolo, *c);
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
