#include "protocol/status.h"

namespace protocol {

const StatusBit kPaperBits[2] = {
    {1, 0x80, "Fim de Papel"},
    {1, 0x40, "Pouco Papel"},
};

const StatusBit kErrorBits[kErrorBitCount] = {
    {1, 0x20, "Erro no RTC"},
    {1, 0x10, "Impressora em Erro"},
    {1, 0x08, "Comando Invalido"},
    {1, 0x04, "Comando Inexistente"},
    {1, 0x02, "Cupom Fiscal Aberto"},
    {1, 0x01, "Numero de Parametros Invalido"},
    {2, 0x80, "Tipo do Parametro Invalido"},
    {2, 0x40, "Memoria Fiscal Lotada"},
    {2, 0x20, "Erro na RAM"},
    {2, 0x10, "Aliquota Nao Programada"},
    // The printer's own spelling.
    {2, 0x08, "Capacidade de Aliuqotas Esgotada"},
    {2, 0x04, "Cancelamento Nao Permitido"},
    {2, 0x02, "CGC/IE Nao Programados"},
};

std::vector<const char*> status_texts(uint8_t st1, uint8_t st2) {
  std::vector<const char*> out;
  for (const auto& b : kPaperBits)
    if (st1 & b.mask) out.push_back(b.text);
  if (st2 != 0)
    for (const auto& b : kErrorBits)
      if (((b.byte == 1 ? st1 : st2) & b.mask) != 0) out.push_back(b.text);
  return out;
}

}  // namespace protocol
