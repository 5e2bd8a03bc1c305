// The parts of the detail-tape script, in the order Fita runs them.
#pragma once

#include <string>

namespace tape {

// The operator's answers at the start.
struct Roteiro {
  bool hverao = false;   // "Horario de Verao?"
  bool bilhete = false;  // "Bilhete de Passagem?"
  bool rest = false;     // "Fita para Restaurantes?"
};

// Steps 1 to 7: the parameters, the questions, the printer type, the
// introduction and the printer's reading, the verifications, the summary
// and the rates already programmed.  False: the script ends here, before
// any command that changes the printer.
bool inicio(Roteiro& r);

// Steps 8 to 11: rates, totalizer names, rounding, daylight saving, the
// payment form, the reading X and the status.  False: stopped.
bool programa(const Roteiro& r);

// The cash value: the count of programmed rates in reais, 14 digits.
std::string valor_dinheiro();

// Step 12: the documents of each variant.  False: stopped.
bool bilhetes();
bool cupons(Roteiro& r);

// Step 13: the closing sequence.  False: stopped.
bool fechamento();

}  // namespace tape
