// The unlinked non-fiscal voucher (open, amounts, closing, cancel), the
// management report, and the voucher's newer commands in their submenu.
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "commands/cmdopns.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

// Passes zero for both trailing arguments, as for the other text payloads, so a zero byte inside
// the payload would cut it short. The status is read here so that a refusal shows at once and not
// at the next command.
void Envia(std::string& Protocolo) {
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

// Opening and cancelling differ only in the command letter. If the consumer window returns
// nothing, the function leaves before anything is sent.
void ComConsumidor(char comando) {
  std::string Protocolo{kESC, comando};
  const auto c = JanelaConsumidor();
  if (!c) return;
  AnexaConsumidor(Protocolo, *c);
  Envia(Protocolo);
}

}  // namespace

void AbreNaoFis() { ComConsumidor('M'); }

void CancelaComprovanteNF() { ComConsumidor('Q'); }

void EfetuaNaoFis() {
  std::string Protocolo{kESC, 'N'};
  ui::CreateWindow(10, 6, 64, 20);
  Rotulo(3, 3, "Comprovante:");
  Rotulo(3, 5, "Valor:");
  Branco(16, 3, 2);
  // The blank is 15 wide for a 14-digit amount because the comma takes a column on screen.
  Branco(28, 5, 15);
  if (!CampoValor(2, 0, 16, 3, Protocolo)) return;
  if (!CampoValor(14, 2, 28, 5, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

void IniciaFechamentoNF() {
  static const char kPergunta1[] = "Acrescimo, Desconto ou Ambos? (A,D ou T)";
  static const char kPergunta2[] = "Percentual ou Valor? (P/V)";
  std::string Protocolo{kESC, 'O'};
  ui::CreateWindow(20, 6, 65, 15);
  Rotulo(5, 3, kPergunta1);
  Rotulo(5, 4, kPergunta2);
  // sizeof counts the closing zero, which leaves one blank column before the answer: 40 characters
  // from column 5 end at 44, and the cursor goes to 46.
  ui::gotoxy(5 + static_cast<int>(sizeof kPergunta1), 3);
  const char tipo = TeclaEscolha("ADT");
  if (tipo == 0) return;
  ui::gotoxy(5 + static_cast<int>(sizeof kPergunta2), 4);
  const char pv = TeclaEscolha("PV");
  if (pv == 0) return;
  const bool percentual = pv == 'P';
  // On V the letter goes in lower case: the printer reads amounts.
  Protocolo.push_back(percentual ? tipo : static_cast<char>(tipo - 'A' + 'a'));

  // Both widths include two implied decimals, so 12.50% is typed as the four digits 1250. A
  // discount by amount sends 'd' and a 14-digit field, one by percentage 'D' and four digits.
  const int digitos = percentual ? 4 : 14;
  // With 'T' both values go in one payload, surcharge first and discount second. Nothing but their
  // order tells them apart, so the two reads must not be swapped.
  if (tipo == 'T') {
    Rotulo(5, 5, "Valor do acréscimo:"_cp);
    Rotulo(5, 6, "Valor do desconto :");
    Branco(24, 5, digitos + 1);
    Branco(24, 6, digitos + 1);
    if (!CampoValor(digitos, 2, 24, 5, Protocolo)) return;
    if (!CampoValor(digitos, 2, 24, 6, Protocolo)) return;
  } else {
    const bool acrescimo = tipo == 'A';
    if (percentual)
      Rotulo(5, 5, acrescimo ? "Acréscimo Percentual:"_cp : "Desconto Percentual:");
    else
      Rotulo(5, 5, acrescimo ? "Valor do acréscimo:"_cp : "Valor do desconto:");
    // The field starts one blank column after the longer label of each pair: 21 characters from
    // column 5 end at 25, giving 27, and 19 end at 23, giving 25.
    const int x = percentual ? 27 : 25;
    Branco(x, 5, digitos + 1);
    if (!CampoValor(digitos, 2, x, 5, Protocolo)) return;
  }
  Envia(Protocolo);
}

void AbreRelatorioGerencial() {
  std::string Protocolo{kESC, 'S'};
  ui::CreateWindow(10, 6, 64, 10);
  Rotulo(3, 3, "Numero do Relatorio:");
  Branco(23, 3, 2);
  if (!CampoValor(2, 0, 23, 3, Protocolo)) return;
  Envia(Protocolo);
}

// These handlers hand the voucher's own command letter to shared steps. Case matters in these
// letters: 'n' totalizes the voucher here, while 'N' in EfetuaNaoFis sends a voucher number and
// its amount.
void SubtotalizaComprovanteNaoFiscal() { passos::SemParametros('k', false); }
void AcrescimoDescontoEmSubtotalDeCNF() { passos::AcresDescSubtotal('l'); }
void CancelaAcrDescEmSubtotalDeCNF() { passos::CancelaAcresDescSubtotal('m'); }
void TotalizaComprovanteNaoFiscal() { passos::SemParametros('n', true); }
void AcresDescItemNaoFiscal() { passos::AcresDescItem('u'); }
void CancelaAcrescDescEmItemNaoFiscal() { passos::CancelaAcresDescItem('v'); }

void CancitNaoFiscal() {
  // Four digits, as the coupon's item cancel; the adjustments take three.
  std::string Protocolo{kESC, 't'};
  ui::CreateWindow(25, 6, 55, 16);
  Rotulo(11, 4, "Item: ");
  // An item number has no decimals, so the blank is exactly as wide as the digits, with no extra
  // column for a comma.
  Branco(17, 4, 4);
  if (!CampoValor(4, 0, 17, 4, Protocolo)) return;
  Envia(Protocolo);
}

void NovosCNF() {
  // The coupon's submenu in its window and under its title.
  passos::MenuNovos({
      {"[ 0 ] - SUBTOTALIZA COMPROVANTE NAO FISCAL", SubtotalizaComprovanteNaoFiscal},
      {"[ 1 ] - ACRESCIMO/DESCONTO EM SUBTOTAL DE CNF", AcrescimoDescontoEmSubtotalDeCNF},
      {"[ 2 ] - CANCELA ACRESCIMO/DESCONTO EM SUBTOTAL DE CNF", CancelaAcrDescEmSubtotalDeCNF},
      {"[ 3 ] - TOTALIZA COMPROVANTE NAO FISCAL", TotalizaComprovanteNaoFiscal},
      {"[ 4 ] - CANCELA ITEM NAO FISCAL", CancitNaoFiscal},
      {"[ 5 ] - ACRESCIMO/DESCONTO EM ITEM NAO FISCAL", AcresDescItemNaoFiscal},
      {"[ 6 ] - CANCELA ACRESCIMO/DESCONTO EM ITEM NAO FISCAL", CancelaAcrescDescEmItemNaoFiscal},
  });
}

}  // namespace cmd
