// The fiscal coupon menu and its command handlers.
//
// Menu2 runs one dispatch for both of its modes (tipo 0 the fiscal coupon,
// any other value the passenger ticket); only entry 0 differs.  Each
// handler asks its parameters with the field kinds of commands/campos.h,
// builds its payload from scratch, sends it and shows the reply: the
// printer keeps the coupon's state and refuses commands out of order.
#pragma once

namespace cmd {

void Menu2(int tipo);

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

// Built with their own commands: the newer coupon commands and the
// passenger ticket opening.
void Novos();
void AcresDescItemPosterior();
void Bilhete();

}  // namespace cmd
