#include "commands/cmdcfis.h"

#include <vector>

#include "commands/campos.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"

namespace cmd {

// Sent as text: the command number is never a NUL.
void ComandoSimples(char numero) {
  char Protocolo[3] = {kESC, numero, 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

void Menu2(int tipo) {
  std::vector<ui::MenuEntry> entries = {
      {"[ 0 ] - Abre Cupom Fiscal", AbreFis2},
      {"[ 1 ] - Vende Item", Item},
      {"[ 2 ] - Cancela Último item Vendido"_cp, [] { ComandoSimples(0x0D); }},
      {"[ 3 ] - Cancela Qualquer Item Vendido", CancitNum},
      {"[ 4 ] - Abre Fechamento com formas de Pagamento", FechacomForma},
      {"[ 5 ] - Efetua Forma de Pagamento", Forma},
      {"[ 6 ] - Fecha Formas de Pagamento", EncerraFech},
      {"[ 7 ] - Cancela último cupom emitido"_cp, CancelaCupomFiscal},
      {"[ 8 ] - Programa Formas de Pagamento", PrgFormas},
      {"[ 9 ] - Vende Item com 3 casas na quantidade", Item2},
      {"[ A ] - Venda de Item com departamento", SuperVenda},
      {"[ B ] - Acrescimo Financeiro", AcrescimoIOF},
      {"[ C ] - Unidade de Medida", UnidadeMed},
      {"[ D ] - Descricao de Item com ate 200 Caracteres", DescricaoItem200},
      {"[ E ] - Programa N formas de Pagamento", PrgNFormas},
      {"[ F ] - INICIA FECHAMENTO COM ACRESCIMO E DESCONTO", FechacomForma2},
      {"[   ] - EMITE CUPOM ADICIONAL", [] { ComandoSimples('U'); }},
      {"[   ] - EFETUA FORMA DE PAGAMENTO COM PARCELAS", FormaParcelada},
      {"[   ] - ACRESCIMO OU DESCONTO EM ITEM POSTERIOR", AcresDescItemPosterior},
      {"[   ] - NOVOS", Novos},
  };
  const bool cupom = tipo == 0;
  if (!cupom) {
    // The ticket menu shows its opening and the first eight commands; the
    // key 9 and the letters A to F still reach the coupon's entries 9 to
    // 15, since the menu returns a key's index whatever the length of its
    // list.
    entries[0] = {"[ 0 ] - Abre Bilhete de Passagem", Bilhete};
    for (size_t i = 9; i < entries.size(); ++i) entries[i].text = nullptr;
  }
  ui::run_menu({.ci = 4,
                  .li = 1,
                  .cf = 68,
                  .lf = 23,
                  .title = cupom ? "Comandos do Cupom Fiscal" : "Comandos do Bilhete de Passagem",
                  .entries = std::move(entries)});
}

}  // namespace cmd
