// Item sales in the two text formats, the unit of measure and the long
// description that go with the next item, and the cancel of any item.
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis_payloads.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

// What tells command 56 from command 9: three decimals in the quantity
// and in the unit price.
struct FormatoItem {
  char comando;
  int qtde_digitos;
  int qtde_decimais;
  int qtde_branco;
  int unitario_decimais;
};

void VendeItem(const FormatoItem& f) {
  std::string codigo, descricao, aliquota, qtde, unitario, desconto;

  ui::CreateWindow(18, 6, 62, 21);
  Rotulo(3, 3, "Codigo:");
  Rotulo(3, 5, "Descricao:");
  Rotulo(3, 7, "Aliquota:");
  Rotulo(3, 9, "Quantidade:");
  Rotulo(3, 11, "Valor Unitario:");
  Rotulo(3, 12, "Desconto Percentual ou Valor? (P/V)");
  Branco(11, 3, 13);
  Branco(14, 5, 29);
  Branco(13, 7, 2);
  Branco(15, 9, f.qtde_branco);
  Branco(19, 11, 9);

  if (!CampoTexto(11, 3, 13, codigo)) return;
  if (!CampoTexto(14, 5, 29, descricao)) return;
  if (!CampoCodigo(13, 7, 2, aliquota)) return;
  if (!CampoValor(f.qtde_digitos, f.qtde_decimais, 15, 9, qtde)) return;
  if (!CampoValor(8, f.unitario_decimais, 19, 11, unitario)) return;

  ui::gotoxy(38, 12);
  const char tipo = TeclaEscolha("PV");
  if (tipo == 0) return;
  // The letter is not sent: the printer tells a percentage from an amount
  // by the payload's length.
  RotuloAzul(3, 13, "Desconto:");
  if (tipo == 'P') {
    Branco(24, 13, 5);
    if (!CampoValor(4, 2, 24, 13, desconto)) return;
  } else {
    Branco(24, 13, 9);
    if (!CampoValor(8, 2, 24, 13, desconto)) return;
  }
  std::string Protocolo =
      PayloadVendaItem(f.comando, codigo, descricao, aliquota, qtde, unitario, desconto);

  ui::collor_default();
  // S at the status display sells the same item again, whatever the reply
  // was; the buffer keeps the lead byte Transmite gave it.
  signed char tecla;
  do {
    comm::Transmite(Protocolo.data(), 0, 0);
    tecla = comm::Status(1000);
  } while (tecla == 'S' || tecla == 's');
}

}  // namespace

void Item() { VendeItem({0x09, 4, 0, 4, 2}); }

void Item2() { VendeItem({'8', 7, 3, 8, 3}); }

void CancitNum() {
  ui::CreateWindow(25, 6, 55, 16);
  Rotulo(11, 4, "Item: ");
  Branco(17, 4, 4);
  std::string item;
  if (!CampoValor(4, 0, 17, 4, item)) return;
  std::string Protocolo = PayloadCancelaItem(item);
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void UnidadeMed() {
  std::string Protocolo{kESC, '>', '3'};
  ui::CreateWindow(10, 5, 60, 10);
  Rotulo(2, 3, "Unidade de Medida:");
  Branco(20, 3, 2);
  if (!CampoTexto(20, 3, 2, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void DescricaoItem200() {
  std::string Protocolo{kESC, '>', '4'};
  if (!JanelaMensagem(200, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
