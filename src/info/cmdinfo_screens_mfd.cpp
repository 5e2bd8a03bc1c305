// The nine pages of the MFD image: the status, the identity, the counters,
// the fiscal and non-fiscal totalisers, the management reports and the
// payment means.  Each page is its template, then its values in yellow at
// fixed positions of the window.
#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_screens.h"
#include "ui/console.h"

namespace info {

using namespace ui;

namespace {

// Shows the contents of the global infoMFD as numbered pages that the operator leafs through.
// show_info_MFD hands folheia the last page index and desenha_mfd as the drawing callback;
// desenha_mfd opens the window for the requested page and then calls its function. A page puts
// down its fixed labels and fills in the values by explicit column and row, so labels and
// coordinates have to be changed together. The pages show whatever infoMFD holds at that moment,
// so it must be filled before show_info_MFD is called.
constexpr int kUltimaPagina = 8;

// Except for CLICHE, each label is padded with dots to 28 characters from column 1, so its value
// starts at column 29, the constant c in pagina_geral. A longer label would be overwritten by its
// value.
constexpr Linha kGeral[] = {
    {1, 1, "Numero de Serie:............"},  {1, 2, "Numero de Serie da MFD:....."},
    {1, 3, "Versao do Firmware:........."},  {1, 4, "Tipo da Impressora:........."},
    {1, 5, "Eprom Fiscal:..............."},  {1, 6, "Intervencao Tecnica:........"},
    {1, 8, "Numero de Reducoes:........."},  {1, 9, "Numero de Intervencoes:....."},
    {1, 10, "Numero de Substituicoes:...."}, {1, 12, "Data e Hora da Impressora:.."},
    {1, 13, "CNPJ:......................."}, {1, 14, "IE:........................."},
    {1, 15, "IM:........................."}, {1, 16, "LOJA:......................."},
    {1, 17, "ECF:........................"}, {1, 18, "CLICHE:"},
};

void pagina_geral() {
  const InfoMFD& m = infoMFD;
  modelo(kGeral);
  constexpr int c = 29;
  dado_em(c, 1, m.serie, kCaracteres, 20);
  dado_em(c, 2, m.serieMFD, kCaracteres, 20);
  dado_em(c, 3, m.versao, kContador, 3);
  // valor_em takes only a position; the text printed next has no coordinates of its own, so the
  // two calls must stay together and in this order.
  valor_em(c, 4);
  imprime_tipo(m.TIPO);
  valor_em(c, 5);
  cputs(texto_eprom(m.FLAG_EPROM[0]));
  valor_em(c, 6);
  cputs(texto_intervencao(m.FLAG_IT[0]));
  dado_em(c, 8, m.CRZ, kContador, 2);
  dado_em(c, 9, m.CRO, kContador, 2);
  dado_em(c, 10, m.CONT_TROCA, kContador, 2);
  data_hora_em(c, 12, m.DATA);
  dado_em(c, 13, m.CNPJ, kCaracteres, 20);
  dado_em(c, 14, m.IE, kCaracteres, 20);
  dado_em(c, 15, m.IM, kCaracteres, 20);
  dado_em(c, 16, m.LOJA, kContador, 2);
  // All four digits of the ECF number: 1234 is 1234.
  dado_em(c, 17, m.ECF, kContador, 2);
  // The cliche gets an area of its own, 50 columns by 5 rows, below its label. It comes last
  // because the positions used above refer to the page's window, not to this smaller one.
  window(10, 19, 59, 23);
  impr_dado(m.CLICHE, kCliche, sizeof m.CLICHE);
}

// Two label widths are used: rows 1 to 11 are 54 characters long, with values at column 55, and
// rows 13 to 20 are 36 long, with values at column 37.
constexpr Linha kContadores[] = {
    {1, 1, "CONTADOR DE ORDEM DE OPERACAO (COO):.................."},
    {1, 2, "CONTADOR DE REDUCOES Z (CRZ):........................."},
    {1, 3, "CONTADOR DE REINICIO DE OPERACAO (CRO):..............."},
    {1, 4, "CONTADOR GERAL DE OPERACAO NAO FISCAL (GNF):.........."},
    {1, 5, "CONTADOR DE COMPROVANTE DE CREDITO OU DEBITO (CDC):..."},
    {1, 6, "CONTADOR GERAL DE OPERACAO NAO FISCAL CANCELADA(NFC):."},
    {1, 7, "CONTADOR GERAL DE RELATORIO GERENCIAL(GRG):..........."},
    {1, 8, "CONTADOR DE CUPOM FISCAL (CCF):......................."},
    {1, 9, "CONTADOR DE CUPOM FISCAL CANCELADO (CFC):............."},
    {1, 10, "CONTADOR DE FITA DETALHE (CFD):......................."},
    {1, 11, "CONTADOR DE COMPROV.DE CRED.OU DEB.NAO EMITIDOS (NCN):"},
    {1, 13, "ULTIMO ITEM VENDIDO:................"},
    {1, 14, "MOEDA:.............................."},
    {1, 15, "TEMPO OPERACIONAL(em minutos):......"},
    {1, 16, "TEMPO EMITINDO DOC.FISCAIS(min):...."},
    {1, 17, "VALOR PAGO NO ULTIMO CUPOM:........."},
    {1, 18, "DATA DA ULTIMA REDUCAO:............."},
    {1, 19, "DATA DO MOVIMENTO:.................."},
    {1, 20, "TRUNCAMENTO:........................"},
};

void pagina_contadores() {
  const InfoMFD& m = infoMFD;
  modelo(kContadores);
  struct Contador {
    const uint8_t* p;
    int tam;
  };
  // The order must follow the labels of rows 1 to 11, since the loop below pairs them by position
  // alone. The number beside each pointer is the field's size in bytes.
  const Contador contadores[] = {{m.COO, 3}, {m.CRZ, 2}, {m.CRO, 2}, {m.GNF, 3},
                                 {m.CDC, 2}, {m.NFC, 2}, {m.GRG, 3}, {m.CCF, 3},
                                 {m.CFC, 2}, {m.CFD, 3}, {m.NCN, 2}};
  int row = 1;
  for (const Contador& k : contadores) dado_em(55, row++, k.p, kContador, k.tam);
  constexpr int c = 37;
  dado_em(c, 13, m.ULT_ITEM, kContador, 2);
  dado_em(c, 14, m.MOEDA, kCaracteres, 2);
  // The stored currency field does not supply this sign; it is printed wherever the cursor stands
  // after the two characters of MOEDA, so nothing may be drawn between the two calls.
  cputs("$");
  dado_em(c, 15, m.T_OPERACIONAL, kContador, 2);
  dado_em(c, 16, m.T_EMITINDO_DOC_FIS, kContador, 2);
  dado_em(c, 17, m.V_PAGO_ULT_FIS, kValor, 7);
  data_hora_em(c, 18, m.DATA_ULT_RZ);
  dado_em(c, 19, m.DATA_MOV, kData, 3);
  valor_em(c, 20);
  cputs(texto_truncamento(m.FLAG_TRUNC[0]));
}

// The longest labels at column 41 have 21 characters, which puts the values at column 62.
// TOTALIZADOR GERAL starts at column 36 with 18 characters, so its value goes to column 54.
constexpr Linha kFiscais[] = {
    {1, 1, "              TOTALIZADORES FISCAIS"},
    {1, 3, "Aliquotas programadas:"},
    {1, 5, "TOT  ALIQ  VINC TOTAL ACUMULADO"},
    {41, 6, "ISENCAO ICMS:"},
    {41, 7, "NAO INCIDENCIA ICMS:"},
    {41, 8, "SUBSTITUICAO ICMS:"},
    {41, 9, "ISENCAO ISSQN:"},
    {41, 10, "NAO INCIDENCIA ISSQN:"},
    {41, 11, "SUBSTITUICAO ISSQN:"},
    {41, 12, "DESCONTO ICMS:"},
    {41, 13, "ACRESCIMO ICMS:"},
    {41, 14, "CANCELAMENTO ICMS:"},
    {41, 15, "DESCONTO ISSQN:"},
    {41, 16, "ACRESCIMO ISSQN:"},
    {41, 17, "CANCELAMENTO ISSQN:"},
    {36, 21, "TOTALIZADOR GERAL:"},
};

void pagina_fiscais() {
  const InfoMFD& m = infoMFD;
  modelo(kFiscais);
  aliquotas_em(m.ALIQ.ALIQ_PROG, m.ALIQ.ALIQUOTAS, m.TPS.TF, m.VINC_ISSQN, "ISSQN");
  // The entries of TF after the sixteen rate totals, in the order of the labels: TF[16] goes to
  // row 6 as ISENCAO ICMS and TF[27] to row 17 as CANCELAMENTO ISSQN.
  for (int k = 16; k < 28; ++k) dado_em(62, 6 + k - 16, m.TPS.TF[k], kValor, 7);
  dado_em(54, 21, m.TPS.GT, kValor, 9);
}

constexpr const char* kCabecalhoNF = "TOT  CONT -----DESCRICAO----- VALOR ACUMULADO";

// Non-fiscal totalisers primeiro..ultimo (1-based) on rows 3 onwards.
void totalizadores_nf(int primeiro, int ultimo) {
  const InfoMFD& m = infoMFD;
  numeros(primeiro, ultimo, 3);
  for (int n = primeiro; n <= ultimo; ++n) {
    const int i = n - 1;
    // The first entry lands on row 3 whatever its number, matching the start row given to numeros.
    // On the continuation page, n = 21 reads index 20 and goes to row 3, and n = 30 goes to row
    // 12.
    const int row = 3 + n - primeiro;
    dado_em(6, row, m.TNF.CONTADOR[i], kContador, 2);
    dado_em(16, row, m.TNF.DESCRICAO[i], kTexto, 19);
    dado_em(31, row, m.TPS.TNF[i], kValor, 7);
  }
}

void pagina_nao_fiscais() {
  texto_em(1, 1, "             TOTALIZADORES NAO FISCAIS");
  texto_em(1, 2, kCabecalhoNF);
  totalizadores_nf(1, 20);
}

void pagina_nao_fiscais_2() {
  const InfoMFD& m = infoMFD;
  texto_em(1, 1, "             TOTALIZADORES NAO FISCAIS CONTINUACAO...");
  texto_em(1, 2, kCabecalhoNF);
  texto_em(1, 14, "DESCONTO NAO-FISC:");
  texto_em(1, 15, "ACRESCIMO NAO-FISC:");
  texto_em(1, 16, "CANCELAMENTO NAO-FISC:");
  totalizadores_nf(21, 30);
  // The entries after the thirty numbered ones: TNF[30] is the discount on row 14, TNF[31] the
  // surcharge on row 15 and TNF[32] the cancellation on row 16.
  for (int k = 0; k < 3; ++k) dado_em(23, 14 + k, m.TPS.TNF[30 + k], kValor, 7);
}

// Draws either page of reports. The range is 1-based and inclusive and indexes RG without a check,
// so primeiro must be at least 1 and ultimo no more than the number of entries in RG.
void pagina_relatorios(int primeiro, int ultimo, const char* titulo) {
  const InfoMFD& m = infoMFD;
  texto_em(1, 1, titulo);
  texto_em(1, 2, "NRO  RELATORIO --------CER");
  numeros(primeiro, ultimo, 3);
  for (int n = primeiro; n <= ultimo; ++n) {
    const RelatorioGerencial& rg = m.RG[n - 1];
    const int row = 3 + n - primeiro;
    dado_em(6, row, rg.DESCRICAO, kTexto, 17);
    dado_em(24, row, rg.CONTADOR, kContador, 2);
  }
}

void pagina_meios() {
  const MeiosDePagamento& mp = infoMFD.MEIOS;
  texto_em(1, 1, "             FORMAS DE PAGAMENTO");
  texto_em(1, 2, "FORMA -----DESCRICAO----- VALOR ACUMULADO-------TEF");
  numeros(1, 20, 3);
  // Here i counts from 0 while the printed numbers run from 1, so form 1 is index 0 on row 3 and
  // form 20 is index 19 on row 22.
  for (int i = 0; i < 20; ++i) {
    dado_em(12, 3 + i, mp.DESCRICAO[i], kTexto, 16);
    dado_em(28, 3 + i, mp.VALOR[i], kValor, 7);
    valor_em(49, 3 + i);
    // Only the exact value kTefSim gives SIM; any other content of the field is shown as NAO.
    cputs(mp.TEF[i] == kTefSim ? "SIM" : "NAO");
  }
}

void desenha_mfd(int pagina) {
  // The pages of twenty entries under a two-line heading take the screen's
  // last row too.
  abre_pagina(pagina == 4 || pagina == 6 ? 25 : 24);
  switch (pagina) {
    case 0: tela_status(infoMFD.status, true); break;
    case 1: pagina_geral(); break;
    case 2: pagina_contadores(); break;
    case 3: pagina_fiscais(); break;
    case 4: pagina_nao_fiscais(); break;
    case 5: pagina_nao_fiscais_2(); break;
    case 6: pagina_relatorios(1, 20, "             RELATORIOS GERENCIAIS"); break;
    case 7: pagina_relatorios(21, 30, "             RELATORIOS GERENCIAIS CONTINUACAO..."); break;
    // Page 8 arrives here, as would any number without a case. A page added at the end needs its
    // own case as well as a higher kUltimaPagina.
    default: pagina_meios(); break;
  }
}

}  // namespace

int show_info_MFD() { return folheia(kUltimaPagina, desenha_mfd); }

}  // namespace info
