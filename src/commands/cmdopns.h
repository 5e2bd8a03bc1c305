// The operations outside the sales tax: cash withdrawals and supplies,
// receipts, non-fiscal reports, the vouchers linked to a coupon's payment,
// the unlinked non-fiscal voucher and the management report.
//
// Menu4b is their menu.  As in the coupon's menus, every handler asks its
// parameters with the field kinds of commands/campos.h, builds its payload
// from scratch, sends it and shows the reply: the printer keeps each
// document's state and refuses commands out of order.
#pragma once

namespace cmd {

void Menu4b();

// Cash movements and receipts (command 25); `str` is the two-character
// totalizer type ("SA" withdrawal, "SU" supply, or a receipt's code).
void Receb(const char* str);
void Receb2(const char* str);
void Recebimento();

// Non-fiscal report text, linked vouchers and the moves between forms.
void Naofiscal();
void UsaCompNaofiscalVinc();
void AbreCompNaoFiscalVinc();
void AbreCompNaoFiscalVinc2();
void Estorno();
void EstornoDeCDC();

// The unlinked non-fiscal voucher and the management report.
void AbreNaoFis();
void EfetuaNaoFis();
void IniciaFechamentoNF();
void CancelaComprovanteNF();
void AbreRelatorioGerencial();

// The voucher's newer commands, in their own submenu.
void NovosCNF();
void SubtotalizaComprovanteNaoFiscal();
void AcrescimoDescontoEmSubtotalDeCNF();
void CancelaAcrDescEmSubtotalDeCNF();
void TotalizaComprovanteNaoFiscal();
void CancitNaoFiscal();
void AcresDescItemNaoFiscal();
void CancelaAcrescDescEmItemNaoFiscal();

}  // namespace cmd
