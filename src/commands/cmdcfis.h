// The fiscal coupon menu and its command handlers.
//
// Menu2 runs one dispatch for both of its modes (tipo 0 the fiscal coupon,
// any other value the passenger ticket); only entry 0 differs.  Each
// handler asks its parameters with the field kinds of commands/campos.h,
// builds its payload from scratch, sends it and shows the reply: the
// printer keeps the coupon's state and refuses commands out of order.
#pragma once

#include <vector>

#include "ui/menu_table.h"

namespace cmd {

void Menu2(int tipo);

// A command with no parameters: ESC and its number, then the status
// display.  The coupon's, the ticket's and the non-fiscal menus send
// several such.
void ComandoSimples(char numero);

// Opening, items and cancellations.
void AbreFis2();
void Item();
void Item2();
void SuperVenda();
void UnidadeMed();
void DescricaoItem200();
void CancitNum();
void CancelaCupomFiscal();

// Closing and payment forms.
void FechacomForma();
void FechacomForma2();
void Forma();
void FormaParcelada();
void EncerraFech();
void AcrescimoIOF();
void PrgFormas();
void PrgNFormas();

// The newer coupon commands: the closing in explicit steps and the
// surcharges or discounts on items sold earlier.
void Novos();
void SubtotalizaCupomFiscal();
void AcrescimoDescontoEmSubtotal();
void CancelaAcrescimoDescontoEmSubtot();
void TotalizaCupomFiscal();
void CancelaAcrescDescEmItem();
void ImprimeCliche();
void AcresDescItemPosterior();

// The passenger ticket's opening.
void Bilhete();

// The flows of those newer commands, which the unlinked non-fiscal voucher
// repeats under its own command numbers.
namespace passos {
// ESC and the command, nothing asked; `janela` shows the empty command
// window while it is sent.
void SemParametros(char comando, bool janela);
// The surcharge-or-discount character ("A", "D", "a", "d") and its amount.
void AcresDescSubtotal(char comando);
// "A" or "D" only.
void CancelaAcresDescSubtotal(char comando);
// "A" or "D", the item number (3 digits), a percentage (4) or an amount (8).
void AcresDescItem(char comando);
// "A" or "D" and the item number (3 digits).
void CancelaAcresDescItem(char comando);
// The submenu of those commands, the coupon's or the voucher's: the same
// window and title for both, and no dump key (F1 does nothing there).
void MenuNovos(std::vector<ui::MenuEntry> entries);
}  // namespace passos

}  // namespace cmd
