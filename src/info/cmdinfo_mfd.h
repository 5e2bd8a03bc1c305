// The variable image of printers with a detail-tape memory (MFD): the
// record `infoMFD`, filled by `Rec_info_MFD` and browsed by `show_info_MFD`.
//
// Every field is a run of bytes laid out exactly as the printer answers
// them, so that a reply is stored unchanged and decoded only for display.
// The record is all bytes: no padding, and the offsets below are the
// printer's, checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace info {

// The whole answer of the complete partial totalisers: 28 fiscal values,
// 33 non-fiscal values, the grand total.
struct Totalizadores {
  // Taxed 1 to 16; exempt, non-incidence and tax substitution ICMS, the
  // same three for ISSQN; discounts, surcharges and cancellations ICMS,
  // the same three for ISSQN.
  uint8_t TF[28][7];
  // Non-fiscal 1 to 30 (29 withdrawals, 30 supplies), then non-fiscal
  // discounts, surcharges and cancellations.
  uint8_t TNF[33][7];
  uint8_t GT[9];
};

// The named non-fiscal totalisers.  VALOR and the three adjustments are
// never filled: the screens take those amounts from Totalizadores::TNF.
struct TotalizadoresNF {
  uint8_t DESCRICAO[30][19];
  uint8_t CONTADOR[30][2];
  uint8_t VALOR[30][7];
  uint8_t DES_NF[7];
  uint8_t ACR_NF[7];
  uint8_t CAN_NF[7];
};

struct RelatorioGerencial {
  uint8_t CONTADOR[2];
  uint8_t DESCRICAO[17];
};

struct MeiosDePagamento {
  uint8_t DESCRICAO[20][16];
  uint8_t VALOR[20][7];
  uint8_t VALOR_ULT_CF[20][7];
  uint8_t TEF[20];  // 0x55: the form is used for electronic funds transfer
};

struct AliquotasProgramadas {
  uint8_t ALIQ_PROG;          // number of programmed rates, a plain byte
  uint8_t ALIQUOTAS[16][2];   // percent with two decimals, packed
};

constexpr uint8_t kTefSim = 0x55;

struct InfoMFD {
  uint8_t status[2];
  uint8_t serie[20];
  uint8_t serieMFD[20];
  uint8_t versao[6];  // the printer sends three bytes; the rest stays zero
  uint8_t CNPJ[20];
  uint8_t IE[20];
  uint8_t IM[20];
  uint8_t CLICHE[186];
  uint8_t ECF[2];
  uint8_t LOJA[2];
  uint8_t FLAG_IT[1];
  uint8_t FLAG_EPROM[1];
  uint8_t TIPO[3];
  uint8_t DATA[6];
  uint8_t CONT_TROCA[2];
  uint8_t COO[3];
  uint8_t CRZ[2];
  uint8_t CRO[2];
  uint8_t GNF[3];
  uint8_t CDC[2];
  uint8_t NFC[2];
  uint8_t GRG[3];
  uint8_t CCF[3];
  uint8_t CFC[2];
  uint8_t CFD[3];
  uint8_t NCN[2];
  uint8_t ULT_ITEM[2];
  uint8_t MOEDA[2];
  uint8_t T_OPERACIONAL[2];
  uint8_t T_EMITINDO_DOC_FIS[2];
  uint8_t V_PAGO_ULT_FIS[7];
  uint8_t DATA_ULT_RZ[6];
  uint8_t DATA_MOV[3];
  uint8_t FLAG_TRUNC[1];
  Totalizadores TPS;
  TotalizadoresNF TNF;
  RelatorioGerencial RG[30];
  MeiosDePagamento MEIOS;
  AliquotasProgramadas ALIQ;
  uint8_t VINC_ISSQN[2];  // bit 7 of the first byte is rate 1; set: ISSQN
  // Never filled by the reading; kept so the record has the printer's
  // layout.
  uint8_t flags[1];
  uint8_t descrnsi[9][19];
  uint8_t subtotal[7];
};

static_assert(sizeof(Totalizadores) == 436);
static_assert(offsetof(Totalizadores, TNF) == 196);
static_assert(offsetof(Totalizadores, GT) == 427);
static_assert(sizeof(TotalizadoresNF) == 861);
static_assert(offsetof(TotalizadoresNF, CONTADOR) == 570);
static_assert(offsetof(TotalizadoresNF, VALOR) == 630);
static_assert(offsetof(TotalizadoresNF, CAN_NF) == 854);
static_assert(sizeof(RelatorioGerencial) == 19);
static_assert(sizeof(MeiosDePagamento) == 620);
static_assert(offsetof(MeiosDePagamento, VALOR) == 320);
static_assert(offsetof(MeiosDePagamento, TEF) == 600);
static_assert(sizeof(AliquotasProgramadas) == 33);
static_assert(offsetof(InfoMFD, CLICHE) == 108);
static_assert(offsetof(InfoMFD, ECF) == 294);
static_assert(offsetof(InfoMFD, COO) == 311);
static_assert(offsetof(InfoMFD, FLAG_TRUNC) == 362);
static_assert(offsetof(InfoMFD, TPS) == 363);
static_assert(offsetof(InfoMFD, TNF) == 799);
static_assert(offsetof(InfoMFD, RG) == 1660);
static_assert(offsetof(InfoMFD, MEIOS) == 2230);
static_assert(offsetof(InfoMFD, ALIQ) == 2850);
static_assert(offsetof(InfoMFD, VINC_ISSQN) == 2883);
static_assert(sizeof(InfoMFD) == 3064);

// The last complete MFD reading; zero at start.  Like `info`, a name for a
// field of the one images object (cmdinfo_imagens.h; the rule is in
// cmdinfo_records.h), which reset_info sets back to zero.
extern InfoMFD& infoMFD;
// Whether infoMFD holds a reading that ran to its end.  A reading that
// stops (the printer refused or went silent, the operator gave up, a return
// code) shows the step and the reason instead of the pages, and leaves
// infoMFD with the last complete reading, or zero.
extern bool& infoMFD_completa;

// The reading of the 43 steps, then show_info_MFD; returns its last key
// (ESC when the reading stopped and only the reason was shown).
int Rec_info_MFD();
// Pages through infoMFD; returns the last key.
int show_info_MFD();

}  // namespace info
