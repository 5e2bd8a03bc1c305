// The amount of a cheque in words, as the printer writes it: Brazilian
// Portuguese, code page 850.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// `cents` in words with the currency's names as programmed ("REAL"/"REAIS"
// when they are empty) and "CENTAVO"/"CENTAVOS", all upper case: 1250 is
// "DOZE REAIS E CINQUENTA CENTAVOS".
std::string amount_in_words(uint64_t cents, const std::string& singular, const std::string& plural);

}  // namespace sim
