#include "commands/cmdcfis.h"

#include "commands/campos.h"
#include "link/dump.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

const char* const menu2[] = {
    "[ 0 ] - Abre Cupom Fiscal",
    "[ 1 ] - Vende Item",
    "[ 2 ] - Cancela Último item Vendido"_cp,
    "[ 3 ] - Cancela Qualquer Item Vendido",
    "[ 4 ] - Abre Fechamento com formas de Pagamento",
    "[ 5 ] - Efetua Forma de Pagamento",
    "[ 6 ] - Fecha Formas de Pagamento",
    "[ 7 ] - Cancela último cupom emitido"_cp,
    "[ 8 ] - Programa Formas de Pagamento",
    "[ 9 ] - Vende Item com 3 casas na quantidade",
    "[ A ] - Venda de Item com departamento",
    "[ B ] - Acrescimo Financeiro",
    "[ C ] - Unidade de Medida",
    "[ D ] - Descricao de Item com ate 200 Caracteres",
    "[ E ] - Programa N formas de Pagamento",
    "[ F ] - INICIA FECHAMENTO COM ACRESCIMO E DESCONTO",
    "[   ] - EMITE CUPOM ADICIONAL",
    "[   ] - EFETUA FORMA DE PAGAMENTO COM PARCELAS",
    "[   ] - ACRESCIMO OU DESCONTO EM ITEM POSTERIOR",
    "[   ] - NOVOS",
};

const char* const menu2b[] = {
    "[ 0 ] - Abre Bilhete de Passagem",
    menu2[1],
    menu2[2],
    menu2[3],
    menu2[4],
    menu2[5],
    menu2[6],
    menu2[7],
    menu2[8],
};

// A command with no parameters: ESC and its number, sent as text.
void ComandoSimples(char numero) {
  char Protocolo[3] = {kESC, numero, 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

}  // namespace

void Menu2(int tipo) {
  const bool cupom = tipo == 0;
  for (;;) {
    const signed char r =
        cupom ? ui::MenuItens(4, 1, 68, 23, 15, 3, "Comandos do Cupom Fiscal", 20, menu2, nullptr, 0)
              : ui::MenuItens(4, 1, 68, 23, 15, 3, "Comandos do Bilhete de Passagem", 9, menu2b,
                              nullptr, 0);
    comm::trash_data_rx();
    // Read unsigned, as the menu's F1 (-1) becomes the dump key 255.
    const unsigned char opcao = static_cast<unsigned char>(r);
    // One dispatch for both modes: the letters A to F reach entries 10 to
    // 15 in ticket mode too, since the menu returns a letter's index
    // whatever the length of its list.
    switch (opcao) {
      case 0:
        if (cupom)
          AbreFis2();
        else
          Bilhete();
        break;
      case 1: Item(); break;
      case 2: ComandoSimples(0x0D); break;  // cancel the last item
      case 3: CancitNum(); break;
      case 4: FechacomForma(); break;
      case 5: Forma(); break;
      case 6: EncerraFech(); break;
      case 7: CancelaCupomFiscal(); break;
      case 8: PrgFormas(); break;
      case 9: Item2(); break;
      case 10: SuperVenda(); break;
      case 11: AcrescimoIOF(); break;
      case 12: UnidadeMed(); break;
      case 13: DescricaoItem200(); break;
      case 14: PrgNFormas(); break;
      case 15: FechacomForma2(); break;
      case 16: ComandoSimples('U'); break;  // the extra coupon
      case 17: FormaParcelada(); break;
      case 18: AcresDescItemPosterior(); break;
      case 19: Novos(); break;
      case 27: return;
      case 255: comm::DUMP_SCREEN(); break;
      default: break;
    }
  }
}

}  // namespace cmd
