// The variable image of older printers (those without a detail-tape
// memory): the record `info` and the tables `fp`, `rcb` and `dep`, filled
// by Rec_info and read by the information screens and the detail-tape
// script.
//
// Every field is a run of bytes laid out exactly as the printer answers,
// so that a reply is stored unchanged and decoded only for display; the
// records are all bytes (no padding) and their offsets are checked below.
// They are zero at start and keep the last reading until the next one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "info/bcd.h"

namespace info {

// Payment forms: the whole answer of register 32.
struct formapgto {
  uint8_t habilitada;     // stored, not shown
  uint8_t descr[52][16];  // names
  bcd valor[52];          // accumulated amount per form (negative: change given)
  bcd copia[52];          // stored, not shown
  uint8_t vinc[52];       // stored, not shown
};

// One non-fiscal voucher totaliser of register 33 (50 of them).
struct receb {
  uint8_t CNF[2];  // counter word, low byte first
  bcd valor;       // accumulated amount
  uint8_t descricao[19];
  unsigned contador() const { return CNF[0] + 256u * CNF[1]; }
};

// One department of register 34 (20 of them).
struct departamento {
  bcd valor;       // accumulated amount
  bcd quantidade;  // accumulated quantity, four decimals
  uint8_t descricao[10];
};

// The full reading, in the order of its steps; the comment names the
// read that fills each field.
struct Info {
  uint8_t status[2];       // plain read 19: ST1, ST2
  uint8_t serie[15];       // register 0
  uint8_t versao[2];       // 1
  uint8_t CGC[18];         // 2, first 18 bytes
  uint8_t IE[15];          // 2, last 15 bytes
  uint8_t GT[9];           // 3
  uint8_t canc[7];         // 4
  uint8_t desc[7];         // 5
  uint8_t coo[3];          // 6
  uint8_t cns[3];          // 7
  uint8_t cupcan[2];       // 8
  uint8_t cont_red[2];     // 9
  uint8_t cont_it[2];      // 10
  uint8_t cont_troca[2];   // 11
  uint8_t cont_item[2];    // 12
  uint8_t cliche[558];     // 13 into the first 186 bytes; the rest stays zero
  uint8_t caixa[2];        // 14
  uint8_t loja[2];         // 15
  uint8_t moeda[2];        // 16
  uint8_t flags[1];        // 17: 4 summer time, 8 reduction made today
  uint8_t minlig[2];       // 18
  uint8_t minimp[2];       // 19
  uint8_t flag_it[1];      // 20: 0x55 normal operation
  uint8_t flag_eprom[1];   // 21: 0xAA disconnected
  uint8_t valorpago[7];    // 22
  uint8_t data[6];         // 23
  uint8_t cnsi[9][2];      // 24
  uint8_t descrnsi[9][19]; // 25
  uint8_t dataultred[6];   // 26
  uint8_t datamov[3];      // 27
  uint8_t flagtrunc[1];    // 28: 0xFF rounds
  uint8_t flagiss[2];      // 29: bit 7 of byte 0 is rate 1; set is ISS
  uint8_t acrescimos[7];   // 30
  uint8_t contbil[3];      // 31
  uint8_t tipo[3];         // 253
  uint8_t alipro;          // plain read 26, byte 0: programmed rates (a plain count)
  uint8_t aliquotas[16][2];// plain read 26: each rate, 1800 = 18,00 %
  uint8_t tributados[16][7];  // plain read 27 from here to lixo
  uint8_t isencao[7];
  uint8_t naoincidencia[7];
  uint8_t substituicao[7];
  uint8_t tpnsai[9][7];
  uint8_t sangria[7];
  uint8_t suprimento[7];
  uint8_t lixo[9];         // kept, never shown
  uint8_t subtotal[7];     // plain read 29
};

static_assert(sizeof(formapgto) == 1925);
static_assert(offsetof(formapgto, valor) == 833);
static_assert(offsetof(formapgto, vinc) == 1873);
static_assert(sizeof(receb) == 31);
static_assert(sizeof(departamento) == 30);
static_assert(offsetof(Info, CGC) == 19);
static_assert(offsetof(Info, cliche) == 91);
static_assert(offsetof(Info, caixa) == 649);
static_assert(offsetof(Info, tipo) == 886);
static_assert(offsetof(Info, alipro) == 889);
static_assert(offsetof(Info, subtotal) == 1141);
static_assert(offsetof(Info, tributados) - offsetof(Info, alipro) == 33);
static_assert(offsetof(Info, subtotal) - offsetof(Info, tributados) == 219);
static_assert(sizeof(Info) == 1148);

// The system's names for the fields of the one images object
// (cmdinfo_imagens.h).  They are references bound during static
// initialisation, so the object is never replaced, only assigned in place
// (reset_info); and nothing may use them during static initialisation.
extern Info& info;
extern formapgto& fp;
extern receb (&rcb)[50];
extern departamento (&dep)[20];
// Whether the image holds a reading that ran to its end.  A reading that
// stops (the printer refused, no acknowledgement, the operator gave up, a
// return code) puts back the image it found, this flag included, and the
// screens are not shown.
extern bool& info_completa;

// Both images (this one and infoMFD) back to zero, as at start (for tests:
// platform::reset_all runs it).
void reset_info();

}  // namespace info
