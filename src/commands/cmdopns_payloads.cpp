/*
 * Builds each command as ESC, its command byte and the caller's fields joined in order, without
 * padding them or checking their lengths.
 */
#include "commands/cmdopns_payloads.h"

#include "commands/campos.h"

namespace cmd {

std::string PayloadReceb(std::string_view tipo, std::string_view valor, std::string_view forma) {
  std::string p{kESC, 0x19};
  p += tipo;
  p += valor;
  p += forma;
  return p;
}

std::string PayloadTextoNaoFiscal(std::string_view texto) {
  std::string p{kESC, 0x14};
  p += texto;
  return p;
}

std::string PayloadFechaNaoFiscal() { return std::string{kESC, 0x15}; }

}  // namespace cmd
