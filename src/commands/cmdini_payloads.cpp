/*
 * Lays out command payloads as ESC, a command byte and the caller's values appended unchanged, so
 * field width and padding must be settled before the call.
 */
#include "commands/cmdini_payloads.h"

#include "commands/campos.h"

namespace cmd {

// For example, "1800" with iss true gives ESC, 0x07, "18001".
std::string PayloadAliquota(std::string_view valor, bool iss) {
  std::string p{kESC, 0x07};
  p += valor;
  p += iss ? '1' : '0';
  return p;
}

std::string PayloadAliquota(std::string_view aliquota) {
  std::string p{kESC, 0x07};
  p += aliquota;
  return p;
}

std::string PayloadHorarioVerao() { return std::string{kESC, 0x12}; }

std::string PayloadNomeia(std::string_view codigo, std::string_view nome) {
  std::string p{kESC, '('};
  p += codigo;
  p += nome;
  return p;
}

std::string PayloadTrunca(bool arredonda) { return std::string{kESC, '\'', arredonda ? '1' : '0'}; }

}  // namespace cmd
