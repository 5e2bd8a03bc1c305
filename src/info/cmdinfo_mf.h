// The fiscal memory readings of the information menu: the short and the
// complete integrity checks, the raw dump into "Mf.dat", and the last
// reduction's data in the older layout (`mapares`, record MR) and in the
// layout of the printers with MFD (`MapaResumo`, record DadosUltimaRZ).
//
// Each returns the last key read.  No page shows data unless the whole
// reply came in this reading; otherwise the status display says why.
#pragma once

#include <cstdint>

namespace info {

int ChecaIntegrMF();
int ChecaIntegrMFCompleta();
int LeDadosMF();
int mapares();
int MapaResumo();

// The dump's file and its two sizes.
extern const char kArquivoMF[];
constexpr uint32_t kMF32k = 32768;
constexpr uint32_t kMF512k = 524288;

// The last reduction, older layout: the reply to ESC '>' '7', as received.
struct MR {
  uint8_t RZAUT;
  uint8_t GTDA[9];
  uint8_t CANCEL[7];
  uint8_t DESCON[7];
  uint8_t TR[16][2];
  uint8_t TP[19][7];
  uint8_t SANGRIA[7];
  uint8_t SUPRIMENTO[7];
  uint8_t NSI[9][7];
  uint8_t CNSI[9][2];
  uint8_t COO[3];
  uint8_t CNS[3];
  uint8_t AL[1];
  uint8_t DATA_PC[3];
  uint8_t ACRESC[7];
  uint8_t ACRFIN[7];
};
static_assert(sizeof(MR) == 308, "laid out like the reply");

// The last reduction, MFD layout: the reply to ESC 'X', as received.
struct DadosUltimaRZ {
  uint8_t RZAUTO;
  uint8_t CRO[2];
  uint8_t CRZ[2];
  uint8_t COO[3];
  uint8_t GNF[3];
  uint8_t CCF[3];
  uint8_t GRG[3];
  uint8_t CFD[3];
  uint8_t NFC[2];
  uint8_t CFC[2];
  uint8_t CON[30][2];
  uint8_t CER[30][2];
  uint8_t CDC[2];
  uint8_t NCN[2];
  uint8_t CCDC[2];
  uint8_t GT[9];
  uint8_t tP[22][7];
  uint8_t descontosICMS[7];
  uint8_t descontosISS[7];
  uint8_t acrescimosICMS[7];
  uint8_t acrescimosISS[7];
  uint8_t cancelamentosICMS[7];
  uint8_t cancelamentosISS[7];
  uint8_t tot[28][7];
  uint8_t sangria[7];
  uint8_t suprimento[7];
  uint8_t cancelamentos[7];
  uint8_t descontos[7];
  uint8_t acrescimos[7];
  uint8_t situacoesTributarias[16][2];
  uint8_t dataDoMovimento[3];
};
static_assert(sizeof(DadosUltimaRZ) == 621, "laid out like the reply");

}  // namespace info
