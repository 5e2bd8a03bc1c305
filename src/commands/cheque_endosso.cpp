// The TQ-6000's endorsement question and the endorsement print.
#include <string>

#include "commands/campos.h"
#include "commands/cheque.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

namespace {

ui::Resposta QuerEndosso() {
  return ui::PerguntaSimNao(10, 5, 60, 10, "Deseja Imprimir endosso no verso?", ui::Grafia::NAOSIM);
}

// The number of line advances, two digits; false on Escape.
bool LeAvancos(uint8_t& n) {
  ui::CreateWindow(14, 6, 66, 16);
  Rotulo(4, 6, "Número de avanço de linhas:"_cp);
  Branco(31, 6, 2);
  std::string d;
  if (!CampoValor(2, 0, 31, 6, d)) return false;
  n = static_cast<uint8_t>(10 * (d[0] - '0') + (d[1] - '0'));
  return true;
}

}  // namespace

void ChequeTQ6000() {
  const ui::Resposta endosso = QuerEndosso();
  if (endosso == ui::Resposta::Abandona) return;
  if (endosso == ui::Resposta::Nao) {
    ImprimeCheque(kTQ6000, 0, 0);
    return;
  }
  uint8_t n = 0;
  if (!LeAvancos(n)) return;
  ImprimeCheque(kTQ6000, 1, n);
}

void ImprimeInfoAdicionais() {
  const ui::Resposta r = QuerEndosso();
  if (r == ui::Resposta::Abandona) return;
  const bool endosso = r == ui::Resposta::Sim;
  uint8_t n = 0;
  // Without a line count there is nothing defined to send: the
  // endorsement is given up.
  if (!LeAvancos(n)) return;
  std::string Protocolo{kESC, 'x', static_cast<char>(endosso ? 1 : 0), static_cast<char>(n)};
  // The printer takes the message by the frame's length: no terminator.
  const auto mensagem = MensagemCheque();
  if (!mensagem) return;
  Protocolo += *mensagem;
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

}  // namespace cmd
