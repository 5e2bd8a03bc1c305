/*
 * Ties each operation outside the sales tax to a line of one menu table. Handlers that ask for
 * their own fields are listed directly, while those needing an argument are wrapped in a lambda
 * that fixes it, such as "SA" or "SU" for Receb. Commands made of a code alone go through
 * ComandoSimples.
 */
#include "commands/cmdopns.h"

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "ui/menu_table.h"

namespace cmd {

void Menu4b() {
  // Entry 4 sends 0x15, which closes the report whose text entry 3 sends with 0x14. Entry 5 and
  // the first blank-key entry both send command 'B': the former asks for form, amount, COO and
  // consumer, the latter for the form's name alone.
  ui::run_menu({.ci = 9,
                  .li = 3,
                  .cf = 69,
                  .lf = 24,
                  .title = "Operacoes nao Sujeitas ao ICMS",
                  .entries = {
                      {"[ 0 ] - Sangria", [] { Receb("SA"); }},
                      {"[ 1 ] - Suprimento", [] { Receb("SU"); }},
                      {"[ 2 ] - Recebimento Nao Sujeito ao ICMS", Recebimento},
                      {"[ 3 ] - Relatorio Nao Sujeito ao ICMS", Naofiscal},
                      {"[ 4 ] - Fecha Relatorio Nao Sujeito ao ICMS", [] { ComandoSimples(0x15); }},
                      {"[ 5 ] - Abre Comprovante Nao Fiscal Vinculado", AbreCompNaoFiscalVinc2},
                      {"[ 6 ] - Usa Comprovante Nao Fiscal Vinculado", UsaCompNaofiscalVinc},
                      {"[ 7 ] - Estorno de Formas de Pagamento", Estorno},
                      {"[ 8 ] - REIMPRIME VINCULADO", [] { ComandoSimples('\\'); }},
                      {"[ 9 ] - ABRE COMPROVANTE NAO FISCAL", AbreNaoFis},
                      {"[ A ] - EFETUA COMPROVANTE NAO FISCAL", EfetuaNaoFis},
                      {"[ B ] - INICIA FECHAMENTO DE NAO FISCAL ", IniciaFechamentoNF},
                      {"[ C ] - CANCELA COMPROVANTE NAO FISCAL", CancelaComprovanteNF},
                      {"[ D ] - ABRE RELATORIO GERENCIAL", AbreRelatorioGerencial},
                      {"[ E ] - IMPRIME SEGUNDA VIA DO VINCULADO", [] { ComandoSimples('['); }},
                      {"[ F ] - ESTORNO DE VINCULADO", EstornoDeCDC},
                      {"[   ] - ABRE VINCULADO IMEDIATAMENTE APOS", AbreCompNaoFiscalVinc},
                      {"[   ] - NOVOS", NovosCNF},
                  }});
}

}  // namespace cmd
