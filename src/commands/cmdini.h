// The printer programming menu and its command handlers: currency symbol,
// tax rates, daylight-saving time, department, totalizer, report and
// payment-form names, rounding, spacings, needle force, partial cut and the
// reset of a printer in error.
//
// The console keeps none of these settings; only the rounding mode is read
// back, so that its screen starts from what the printer holds.
#pragma once

namespace cmd {

void Menu5();

void Moeda();
void Aliquota();
void HorarioVerao();
void NomeiaDepto();
void Nomeia();
void Trunca();
void Linesp();
void Cupesp();
void ResetaImpressora();
void ForcaImpacto();
void NomeiaRelatorioGerencial();
void PrgNFormas2();
void HabilitaDesabilitaCorteParcial();

}  // namespace cmd
