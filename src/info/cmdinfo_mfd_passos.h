// The 43 steps of the MFD reading, in the printer's order: the progress
// message, the command, the reply length and the field the reply lands in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "info/cmdinfo_mfd.h"

namespace info {

// Lays the MFD reading out as constant data: a row pairs the text to show with the two command
// bytes, the reply length and the place in InfoMFD for the reply. Places are offsets, not
// pointers, so the table is bound to no particular image and a reader adds the offset to the base
// of the one it fills. Row order is reading order, and where two rows share a field the later
// reply replaces the earlier one.
struct PassoMFD {
  const char* mensagem;
  uint8_t cmd1;    // '#' for a register read, 0 for a plain read
  // Unsigned because register numbers go up to 253, beyond a signed char.
  uint8_t cmd2;    // the register or the command
  // The image must have this much room from destino on. Register 51, for example, gives 570 bytes:
  // 30 reports of 19 bytes.
  int n;           // reply bytes before the status bytes
  size_t destino;  // offset of the field in InfoMFD
};

// Also takes a member of a nested record, such as TNF.CONTADOR.
#define ECF_CAMPO(f) offsetof(InfoMFD, f)
// The numbers in the texts are labels, not indexes: they end at 39 because 4 occurs three times
// and 5 and 24 twice. Registers 9 and 10 are read twice, into CRZ and CRO both times.
inline constexpr PassoMFD kPassosMFD[] = {
    {"1 - Recebendo Status", 0, 19, 2, ECF_CAMPO(status)},
    {"2 - Recebendo N. de serie", '#', 40, 20, ECF_CAMPO(serie)},
    {"3 - Recebendo N. de serie  da MFD", '#', 58, 20, ECF_CAMPO(serieMFD)},
    {"4 - Recebendo Versao do Firmware", '#', 41, 3, ECF_CAMPO(versao)},
    {"4 - Recebendo CNPJ", '#', 42, 20, ECF_CAMPO(CNPJ)},
    {"5 - Recebendo IE", '#', 43, 20, ECF_CAMPO(IE)},
    {"4 - Recebendo IM", '#', 44, 20, ECF_CAMPO(IM)},
    {"5- Recebendo cliche", '#', 13, 186, ECF_CAMPO(CLICHE)},
    {"6- Recebendo numero do ECF", '#', 14, 2, ECF_CAMPO(ECF)},
    {"7- Recebendo loja", '#', 15, 2, ECF_CAMPO(LOJA)},
    {"8- Recebendo flag de intervencao", '#', 20, 1, ECF_CAMPO(FLAG_IT)},
    {"9- Recebendo flag de EPROM", '#', 21, 1, ECF_CAMPO(FLAG_EPROM)},
    {"10- Recebendo tipo da impressora", '#', 253, 3, ECF_CAMPO(TIPO)},
    {"11- Recebendo data e hora atual", '#', 23, 6, ECF_CAMPO(DATA)},
    {"12- Recebendo no. de Reducoes", '#', 9, 2, ECF_CAMPO(CRZ)},
    {"13- Recebendo no. de IT", '#', 10, 2, ECF_CAMPO(CRO)},
    {"14- Recebendo no. de Substituicoes", '#', 11, 2, ECF_CAMPO(CONT_TROCA)},
    {"15 - Recebendo COO", '#', 6, 3, ECF_CAMPO(COO)},
    {"16 - Recebendo CRZ", '#', 9, 2, ECF_CAMPO(CRZ)},
    {"17 - Recebendo CRO", '#', 10, 2, ECF_CAMPO(CRO)},
    {"18 - Recebendo GNF", '#', 7, 3, ECF_CAMPO(GNF)},
    {"19 - Recebendo CDC", '#', 52, 2, ECF_CAMPO(CDC)},
    {"20 - Recebendo NFC", '#', 53, 2, ECF_CAMPO(NFC)},
    {"21 - Recebendo GRG", '#', 54, 3, ECF_CAMPO(GRG)},
    {"22 - Recebendo CCF", '#', 55, 3, ECF_CAMPO(CCF)},
    {"23 - Recebendo CFC", '#', 8, 2, ECF_CAMPO(CFC)},
    {"24 - Recebendo CFD", '#', 56, 3, ECF_CAMPO(CFD)},
    {"24 - Recebendo NCN", '#', 57, 2, ECF_CAMPO(NCN)},
    {"25- Recebendo no. do ultimo item", '#', 12, 2, ECF_CAMPO(ULT_ITEM)},
    {"26- Recebendo moeda", '#', 16, 2, ECF_CAMPO(MOEDA)},
    {"27- Recebendo tempo Operacional", '#', 18, 2, ECF_CAMPO(T_OPERACIONAL)},
    {"28- Recebendo tempo emitindo doc fiscal", '#', 19, 2, ECF_CAMPO(T_EMITINDO_DOC_FIS)},
    {"29- Recebendo valor pago no ult cup", '#', 22, 7, ECF_CAMPO(V_PAGO_ULT_FIS)},
    {"30- Recebendo data da ult reducao", '#', 26, 6, ECF_CAMPO(DATA_ULT_RZ)},
    {"31- Recebendo data do movimento", '#', 27, 3, ECF_CAMPO(DATA_MOV)},
    {"32- Recebendo flag de truncamento", '#', 28, 1, ECF_CAMPO(FLAG_TRUNC)},
    {"33- Recebendo aliquotas", 0, 26, 33, ECF_CAMPO(ALIQ)},
    {"34- Recebendo totalizadores", 0, 87, 436, ECF_CAMPO(TPS)},
    {"35- Recebendo flags de ISS", '#', 29, 2, ECF_CAMPO(VINC_ISSQN)},
    {"36- Recebendo cont dos TPs N S ICMS", '#', 47, 60, ECF_CAMPO(TNF.CONTADOR)},
    {"37- Recebendo desc dos TPs N S ICMS", '#', 48, 570, ECF_CAMPO(TNF.DESCRICAO)},
    {"38- Recebendo Relatorios gerenciais", '#', 51, 570, ECF_CAMPO(RG)},
    {"39- Recebendo formas de pagamento", '#', 49, 620, ECF_CAMPO(MEIOS)},
};
#undef ECF_CAMPO

// Adding or dropping a row stops the build until this count follows; lengths and offsets are not
// checked here.
static_assert(std::size(kPassosMFD) == 43);

}  // namespace info
