// Non-fiscal report text, the voucher linked to a coupon's payment (open,
// text, reversal) and the move of an amount between payment forms.
#include <string>

#include "commands/campos.h"
#include "commands/cmdopns.h"
#include "link/frame.h"
#include "ui/colors.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

// The 621-character text of a report or a voucher, typed inside the
// command's own window.
bool Texto621(const char* rotulo, std::string& Protocolo) {
  ui::CreateWindow(10, 6, 70, 16);
  Rotulo(5, 3, rotulo);
  return JanelaMensagem({6, 9, 16, 10, 63, 13}, 621, Protocolo);
}

void TextoEmDocumento(char comando, const char* rotulo) {
  std::string Protocolo{kESC, comando};
  if (!Texto621(rotulo, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(100);
}

void Envia(std::string& Protocolo) {
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace

void Naofiscal() { TextoEmDocumento(0x14, "Cupom Nao Fiscal:"); }

void UsaCompNaofiscalVinc() { TextoEmDocumento('C', "Compr.Nao Fiscal:"); }

void AbreCompNaoFiscalVinc2() {
  ui::JanelaMenu(3, 3, 77, 21, ui::WHITE, ui::CYAN, "Informe a Forma de pagamento, Valor e COO");
  Rotulo(2, 3, "Forma:");
  Rotulo(2, 5, "Valor:");
  Rotulo(2, 7, "COO:");
  Rotulo(2, 9, "CPF do Consumidor:");
  Rotulo(2, 11, "Nome:");
  Rotulo(1, 13, "Endereco:");
  std::string forma, valor, coo;
  if (!CampoAberto(8, 3, 16, forma)) return;
  Branco(8, 5, 15);
  if (!CampoValor(14, 2, 8, 5, valor)) return;
  Branco(8, 7, 6);
  if (!CampoValor(6, 0, 8, 7, coo)) return;
  Consumidor c;
  if (!CampoAberto(20, 9, 29, c.documento)) return;
  if (!CampoAberto(7, 11, 30, c.nome)) return;
  if (!CampoAberto(11, 13, 40, c.endereco1)) return;
  if (!CampoAberto(11, 14, 40, c.endereco2)) return;

  // A form name typed short is padded: the amount and the coupon's number
  // are found by their places.
  std::string Protocolo{kESC, 'B'};
  AnexaDelimitados(Protocolo, {{forma, 16},
                               {valor, 14},
                               {coo, 6},
                               {c.documento, 29},
                               {c.nome, 30},
                               {c.endereco1, 40},
                               {c.endereco2, 40}});
  Envia(Protocolo);
}

void AbreCompNaoFiscalVinc() {
  std::string Protocolo{kESC, 'B'};
  ui::CreateWindow(10, 6, 64, 11);
  Rotulo(3, 3, "Forma de Pagamento:");
  Branco(22, 3, 16);
  if (!CampoTexto(22, 3, 16, Protocolo)) return;
  // The reply is read and shown here: a refused voucher must not pass
  // unseen until the next command's status.
  Envia(Protocolo);
}

void Estorno() {
  std::string Protocolo{kESC, 'J'};
  ui::CreateWindow(10, 6, 64, 17);
  Rotulo(3, 3, "DE:                ");
  Rotulo(3, 5, "PARA:              ");
  Rotulo(3, 7, "Valor:             ");
  Branco(22, 3, 16);
  Branco(22, 5, 16);
  Branco(22, 7, 15);
  if (!CampoTexto(22, 3, 16, Protocolo)) return;
  if (!CampoTexto(22, 5, 16, Protocolo)) return;
  if (!CampoValor(14, 2, 22, 7, Protocolo)) return;
  Envia(Protocolo);
}

void EstornoDeCDC() {
  std::string Protocolo{kESC, 'f'};
  const auto c = JanelaConsumidor();
  if (!c) return;
  AnexaConsumidor(Protocolo, *c);
  Envia(Protocolo);
}

}  // namespace cmd
