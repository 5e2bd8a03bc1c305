// The coupon's newer commands: subtotal, a surcharge or discount on it and
// its cancel, totalize, the owner's header, and the surcharges or discounts
// on an item sold earlier.  The flows are shared with the unlinked
// non-fiscal voucher, which sends the same fields under other numbers.
#include <string>
#include <utility>
#include <vector>

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

constexpr char kPerguntaAD[] = "Acrescimo ou Desconto? (A/D)";
constexpr char kPerguntaPV[] = "Percentual ou Valor? (P/V)";

void Envia(std::string& Protocolo) {
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

// The command window and the A/D choice; 0 for Escape.
char JanelaAD() {
  ui::CreateWindow(20, 6, 65, 15);
  Rotulo(5, 3, kPerguntaAD);
  ui::gotoxy(5 + static_cast<int>(sizeof kPerguntaAD), 3);
  return TeclaEscolha("AD");
}

bool NumeroDoItem(std::string& Protocolo) {
  Rotulo(5, 5, "Numero do Item:");
  Branco(20, 5, 3);
  return CampoValor(3, 0, 20, 5, Protocolo);
}

}  // namespace

namespace passos {

void SemParametros(char comando, bool janela) {
  if (janela) ui::CreateWindow(20, 6, 65, 15);
  ComandoSimples(comando);
}

void AcresDescSubtotal(char comando) {
  std::string Protocolo{kESC, comando};
  ui::CreateWindow(20, 6, 65, 15);
  if (!AcrescimoOuDesconto(Protocolo)) return;
  Envia(Protocolo);
}

void CancelaAcresDescSubtotal(char comando) {
  const char ad = JanelaAD();
  if (ad == 0) return;
  std::string Protocolo{kESC, comando, ad};
  Envia(Protocolo);
}

void AcresDescItem(char comando) {
  const char ad = JanelaAD();
  if (ad == 0) return;
  Rotulo(5, 4, kPerguntaPV);
  ui::gotoxy(5 + static_cast<int>(sizeof kPerguntaPV), 4);
  // P or V only chooses the width of the value: the printer tells a
  // percentage from an amount by the payload's length.
  const char pv = TeclaEscolha("PV");
  if (pv == 0) return;
  const bool acrescimo = ad == 'A';
  if (pv == 'P')
    Rotulo(5, 7, acrescimo ? "Acréscimo Percentual:"_cp : "Desconto Percentual:");
  else
    Rotulo(5, 7, acrescimo ? "Valor do acréscimo:"_cp : "Valor do desconto:");

  std::string Protocolo{kESC, comando, ad};
  if (!NumeroDoItem(Protocolo)) return;
  bool ok;
  if (pv == 'P') {
    Branco(27, 7, 5);
    ok = CampoValor(4, 2, 27, 7, Protocolo);
  } else {
    Branco(25, 7, 8);
    ok = CampoValor(8, 2, 25, 7, Protocolo);
  }
  if (!ok) return;
  Envia(Protocolo);
}

void CancelaAcresDescItem(char comando) {
  const char ad = JanelaAD();
  if (ad == 0) return;
  std::string Protocolo{kESC, comando, ad};
  if (!NumeroDoItem(Protocolo)) return;
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

void MenuNovos(std::vector<ui::MenuEntry> entries) {
  ui::run_menu({.ci = 4,
                  .li = 1,
                  .cf = 68,
                  .lf = 23,
                  .title = "Comandos Novos do Cupom Fiscal",
                  .entries = std::move(entries),
                  .f1_dump = false});
}

}  // namespace passos

void SubtotalizaCupomFiscal() { passos::SemParametros('g', false); }
void AcrescimoDescontoEmSubtotal() { passos::AcresDescSubtotal('h'); }
void CancelaAcrescimoDescontoEmSubtot() { passos::CancelaAcresDescSubtotal('i'); }
void TotalizaCupomFiscal() { passos::SemParametros('j', true); }
void CancelaAcrescDescEmItem() { passos::CancelaAcresDescItem('r'); }
void ImprimeCliche() { passos::SemParametros('w', false); }
void AcresDescItemPosterior() { passos::AcresDescItem(']'); }

void Novos() {
  passos::MenuNovos({
      {"[ 0 ] - SUBTOTALIZA CUPOM FISCAL", SubtotalizaCupomFiscal},
      {"[ 1 ] - ACRESCIMO/DESCONTO EM SUBTOTAL", AcrescimoDescontoEmSubtotal},
      {"[ 2 ] - CANCELA ACRESCIMO/DESCONTO EM SUBTOTAL", CancelaAcrescimoDescontoEmSubtot},
      {"[ 3 ] - TOTALIZA CUPOM FISCAL", TotalizaCupomFiscal},
      {"[ 4 ] - CANCELA ACRESCIMO/DESCONTO EM ITEM", CancelaAcrescDescEmItem},
      {"[ 5 ] - IMPRIME CLICHE", ImprimeCliche},
  });
}

}  // namespace cmd
