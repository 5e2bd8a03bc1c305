/*
 * Builds the report commands as ESC, a command byte and any fields given; an empty date and time
 * leaves the two bytes alone.
 */
#include "commands/cmdrel_payloads.h"

#include "commands/campos.h"

namespace cmd {

std::string PayloadLeituraX() { return std::string{kESC, 0x06}; }

std::string PayloadReducao(std::string_view data_hora) {
  std::string p{kESC, 0x05};
  p += data_hora;
  return p;
}

std::string PayloadLeitMem(std::string_view faixa, char tipo) {
  std::string p{kESC, 0x08};
  p += faixa;
  p += tipo;
  return p;
}

std::string PayloadStatus() { return std::string{kESC, 0x13}; }

}  // namespace cmd
