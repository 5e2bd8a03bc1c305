// The restaurant menu and its information sub-menu.
#include "commands/cmdcfis.h"
#include "commands/rest.h"
#include "ui/menu_table.h"

namespace cmd {

void Rest() {
  // The labels skip C, E and J: each key runs the entry that shows it, so
  // no key sends a command other than the one it names.
  static const ui::MenuTable m{
      .ci = 4,
      .li = 1,
      .cf = 59,
      .lf = 24,
      .title = "Comandos de Restaurante",
      .entries = {
          {"[ 0 ] - Registra Venda", RegistraVenda},
          {"[ 1 ] - Cancela Venda", CancelaVenda},
          {"[ 2 ] - Conferencia de Mesa", ConferenciaMesa},
          {"[ 3 ] - Juncao/Transferencia de Mesa", JuntaTransfereMesa},
          {"[ 4 ] - Abre Cupom Fiscal", CupomFiscalR},
          {"[ 5 ] - Inicia Fechamento com Formas de Pagamento", FechacomForma},
          {"[ 6 ] - Relatorio de Mesas em Aberto", RelatorioMesasAberto},
          {"[ 7 ] - Imprime o Cardapio", ImprimeCardapio},
          {"[ 8 ] - Recebe Informacoes", Ret_info},
          {"[ 9 ] - Efetua Forma de Pagamento", Forma},
          {"[ A ] - Termina Fechamento com Formas de Pagamento", EncerraFech},
          {"[ B ] - Cancela Cupom Fiscal", CancelaCupomR},
          {"[ D ] - Comprovante NF Vinculado posterior", ComprovanteNF},
          {"[ F ] - Abre Cupom de Conferencia", AbreCCM},
          {"[ G ] - Fecha Cupom de Conferencia", FechaCCM},
          {"[ H ] - Fechamento Fracionado de Cupom Fiscal", FechaFrac},
          {"[ I ] - Transferencia de Itens", TransferenciaItens},
          {"[ K ] - Teste", {}},
      },
      .keys_from_labels = true};
  ui::run_menu(m);
}

void Ret_info() {
  static const ui::MenuTable m{
      .ci = 4,
      .li = 6,
      .cf = 59,
      .lf = 20,
      .title = "Comandos de Retorno  de Informacoes ",
      .entries = {
          {"[ 0 ] - Recebe Memoria Livre", RecebeMemoriaLivre},
          {"[ 1 ] - Relatorio de Mesas em Aberto pela Serial", RelMesasAbertoSerial},
          {"[ 2 ] - Cardapio pela Serial", CardapioPelaSerial},
          {"[ 3 ] - Recebe Registros da Mesa", RecebeRegMesa},
      },
      .keys_from_labels = true};
  ui::run_menu(m);
}

}  // namespace cmd
