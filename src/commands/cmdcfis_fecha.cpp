// Starting and ending the closing of a coupon, and the financial surcharge.
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis_payloads.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/newmenu.h"

namespace cmd {

// The window must be open before AcrescimoOuDesconto asks its fields in it; that call appends the
// answers to the prefix, and a false return leaves before anything is sent.
void FechacomForma() {
  std::string Protocolo{kESC, ' '};
  ui::CreateWindow(20, 6, 65, 15);
  if (!AcrescimoOuDesconto(Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void FechacomForma2() {
  static const char kPergunta[] = "Percentual ou Valor? (P/V)";
  std::string Protocolo{kESC, ' '};
  ui::CreateWindow(20, 6, 65, 15);
  Rotulo(5, 4, kPergunta);
  // sizeof counts the terminator, so the 26-character question puts the cursor at column 32, one
  // blank after its end.
  ui::gotoxy(5 + static_cast<int>(sizeof kPergunta), 4);
  const char tipo = TeclaEscolha("PV");
  if (tipo == 0) return;
  Protocolo.push_back(tipo);

  // The surcharge always comes before the discount.
  const int digitos = tipo == 'P' ? 4 : 14;
  Rotulo(5, 6, "Valor do acréscimo:"_cp);
  Rotulo(5, 8, "Valor do desconto :");
  // Each blank is one column wider than its digits: 5 for a percentage, 15 for an amount.
  Branco(24, 6, digitos + 1);
  Branco(24, 8, digitos + 1);
  // Both values go into the same payload, so swapping these calls would swap surcharge and
  // discount.
  if (!CampoValor(digitos, 2, 24, 6, Protocolo)) return;
  if (!CampoValor(digitos, 2, 24, 8, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void EncerraFech() {
  std::string mensagem;
  if (!JanelaMensagem(494, mensagem)) return;
  std::string Protocolo = PayloadEncerraFechamento(mensagem);
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void AcrescimoIOF() {
  std::string Protocolo{kESC, '>', '2'};
  ui::CreateWindow(10, 5, 60, 10);
  Rotulo(2, 3, "Acrescimo:");
  Branco(12, 3, 11);
  // Ten digits, the last two decimals, follow the '2'.
  if (!CampoValor(10, 2, 12, 3, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
