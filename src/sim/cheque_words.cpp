/*
 * Spells a cheque amount by splitting it into currency units and cents. The units are cut into
 * groups of three digits, each worded on its own and joined from the highest down with its scale
 * name. The cents go through the same three-digit routine, and the currency names are added last.
 */
#include "sim/cheque_words.h"

#include <vector>

#include "sim/sim_codec.h"

namespace sim {

namespace {

// Code page 850: Ê 0xD2, Ã 0xC7, Õ 0xE5.
const char* const kUnits[] = {"",        "UM",     "DOIS",      "TR\xD2S",    "QUATRO",
                              "CINCO",   "SEIS",   "SETE",      "OITO",       "NOVE",
                              "DEZ",     "ONZE",   "DOZE",      "TREZE",      "CATORZE",
                              "QUINZE",  "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const char* const kTens[] = {"", "", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA",
                             "SETENTA", "OITENTA", "NOVENTA"};
const char* const kHundreds[] = {"",           "CENTO",      "DUZENTOS",   "TREZENTOS",
                                 "QUATROCENTOS", "QUINHENTOS", "SEISCENTOS", "SETECENTOS",
                                 "OITOCENTOS",   "NOVECENTOS"};

// 1..999.
std::string below_thousand(unsigned n) {
  // Exactly 100 has its own word; 101 goes through the table as "CENTO E UM".
  if (n == 100) return "CEM";
  std::string s;
  auto add = [&](const std::string& w) {
    // Empty table entries stand for zero digits, so 120 gives "CENTO E VINTE" with no trailing " E
    // ".
    if (w.empty()) return;
    if (!s.empty()) s += " E ";
    s += w;
  };
  add(kHundreds[n / 100]);
  const unsigned r = n % 100;
  if (r < 20) {
    add(kUnits[r]);
  } else {
    add(kTens[r / 10]);
    add(kUnits[r % 10]);
  }
  return s;
}

// Singular and plural of a scale. The plural literals are split before "ES" because a hex escape
// would swallow the E as another digit.
struct Group {
  const char* one;
  const char* many;
};
// Thousands, millions, billions (Ã and Õ in code page 850).
const Group kGroups[] = {{"MIL", "MIL"}, {"MILH\xC7O", "MILH\xE5" "ES"}, {"BILH\xC7O", "BILH\xE5" "ES"}};

// Gives an empty string for 0, so the caller asks only for a positive amount.
std::string whole(uint64_t n) {
  std::vector<unsigned> parts;  // groups of three digits, lowest first
  while (n > 0) {
    parts.push_back(unsigned(n % 1000));
    n /= 1000;
  }
  std::string s;
  for (size_t g = parts.size(); g-- > 0;) {
    const unsigned v = parts[g];
    if (v == 0) continue;
    std::string w;
    if (g == 0) {
      w = below_thousand(v);
    } else if (g == 1 && v == 1) {
      // One thousand is plain "MIL", never "UM MIL".
      w = "MIL";
    } else {
      const Group& k = kGroups[g - 1 < 3 ? g - 1 : 2];
      w = below_thousand(v) + " " + (v == 1 ? k.one : k.many);
    }
    if (!s.empty()) {
      // "E" before a last group below a hundred or a round hundred.
      s += (g == 0 && (v < 100 || v % 100 == 0)) ? " E " : " ";
    }
    s += w;
  }
  return s;
}

}  // namespace

std::string amount_in_words(uint64_t cents, const std::string& singular, const std::string& plural) {
  const std::string one = singular.empty() ? "REAL" : upper(singular);
  const std::string many = plural.empty() ? "REAIS" : upper(plural);
  const uint64_t units = cents / 100;
  const unsigned c = unsigned(cents % 100);
  std::string s;
  if (units > 0) {
    s = whole(units);
    // Round millions and above take "DE": "UM MILH\xC7O DE REAIS".
    const bool de = units >= 1000000 && units % 1000000 == 0;
    s += de ? " DE " : " ";
    s += units == 1 ? one : many;
  }
  if (c > 0) {
    if (!s.empty()) s += " E ";
    s += below_thousand(c) + (c == 1 ? " CENTAVO" : " CENTAVOS");
  }
  // Reached only for 0 cents, which gives "ZERO REAIS" with the default names.
  if (s.empty()) s = "ZERO " + many;
  return s;
}

}  // namespace sim
