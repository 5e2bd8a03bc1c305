// The twelve pages of the older printers' image: the status, the identity,
// the fiscal and non-fiscal totals, the counters, the payment forms, the
// vouchers and the departments.
#include "info/cmdinfo_listas.h"
#include "info/cmdinfo_records.h"
#include "info/cmdinfo_screens.h"
#include "ui/console.h"

namespace info {

using namespace ui;

namespace {

// Shows the stored image as pages 0 to 11, with no exchange with the printer. show_info gives
// desenha_info to folheia, which calls it with a page number; it opens a fresh window and picks
// the page's function, which reads the global records directly. Pages draw their white labels
// first and their values after, because a value leaves the colour yellow.
constexpr int kUltimaPagina = 11;

// Labels are 28 columns wide, so the values start at column 29.
constexpr Linha kGeral[] = {
    {1, 1, "Numero de Serie:............"},  {1, 2, "Versao do Firmware:........."},
    {1, 3, "Tipo da Impressora:........."},  {1, 4, "Eprom Fiscal:..............."},
    {1, 5, "Intervencao Tecnica:........"},  {1, 7, "Numero de Reducoes:........."},
    {1, 8, "Numero de Intervencoes:....."},  {1, 9, "Numero de Substituicoes:...."},
    {1, 11, "Data e Hora da Impressora:.."}, {1, 12, "CGC:........................"},
    {1, 13, "IE:........................."}, {1, 14, "LOJA:......................."},
    {1, 15, "CAIXA:......................"}, {1, 16, "CLICHE:"},
};

// The header text has to come last, since it changes the window that positions refer to.
void pagina_geral() {
  modelo(kGeral);
  constexpr int c = 29;
  dado_em(c, 1, info.serie, kCaracteres, 15);
  // The money rendering puts a comma before the last byte's two digits, which here parts the
  // version from its decimals.
  dado_em(c, 2, info.versao, kValor, 2);
  valor_em(c, 3);
  imprime_tipo(info.tipo);
  valor_em(c, 4);
  cputs(texto_eprom(info.flag_eprom[0]));
  valor_em(c, 5);
  cputs(texto_intervencao(info.flag_it[0]));
  dado_em(c, 7, info.cont_red, kContador, 2);
  dado_em(c, 8, info.cont_it, kContador, 2);
  dado_em(c, 9, info.cont_troca, kContador, 2);
  data_hora_em(c, 11, info.data);
  dado_em(c, 12, info.CGC, kCaracteres, 18);
  dado_em(c, 13, info.IE, kCaracteres, 15);
  dado_em(c, 14, info.loja, kContador, 2);
  dado_em(c, 15, info.caixa, kContador, 2);
  // Keeps the header's lines inside a box of 50 columns by 6 rows, below the CLICHE label. Later
  // gotoxy calls would count from this box; the next page's abre_pagina sets the full frame again.
  window(10, 17, 59, 22);
  // Only the first 186 of the field's 558 bytes are filled by the reading.
  impr_dado(info.cliche, kCliche, 186);
}

// The right-hand labels start at column 41, clear of the rate table; the longest ends at column
// 55, before the values at 57.
constexpr Linha kFiscais[] = {
    {1, 1, "              TOTALIZADORES FISCAIS"},
    {1, 3, "Aliquotas programadas:"},
    {1, 5, "TOT  ALIQ  VINC TOTAL ACUMULADO"},
    {41, 6, "ISENCAO:"},
    {41, 7, "NAO INCIDENCIA:"},
    {41, 8, "SUBSTITUICAO:"},
    {41, 10, "ACRESCIMOS:"},
    {41, 11, "DESCONTOS:"},
    {41, 12, "CANCELAMENTOS:"},
    {41, 14, "GRANDE TOTAL:"},
};

void pagina_fiscais() {
  modelo(kFiscais);
  // Goes after the template because it leaves the colour yellow. The two type bytes decide between
  // "ISS" and "ICMS" for each rate.
  aliquotas_em(info.alipro, info.aliquotas, info.tributados, info.flagiss, "ISS");
  dado_em(57, 6, info.isencao, kValor, 7);
  dado_em(57, 7, info.naoincidencia, kValor, 7);
  dado_em(57, 8, info.substituicao, kValor, 7);
  dado_em(57, 10, info.acrescimos, kValor, 7);
  dado_em(57, 11, info.desc, kValor, 7);
  dado_em(57, 12, info.canc, kValor, 7);
  // Nine bytes, so up to 18 digits, against 14 for the seven-byte totals above.
  dado_em(57, 14, info.GT, kValor, 9);
}

void pagina_nao_fiscais() {
  texto_em(1, 1, "TOT  CONT -----DESCRICAO----- VALOR ACUMULADO");
  // A loop of its own: joined with the value loop below, the numbers from #2 on would turn yellow.
  for (int k = 0; k < 9; ++k) {
    gotoxy(1, 3 + k);
    cprintf("#%d", k + 1);
  }
  texto_em(1, 14, "Sangria:");
  texto_em(1, 15, "Suprimento:");
  for (int k = 0; k < 9; ++k) {
    // Counter, name and amount come from three separate reads and belong together only by the
    // index k.
    dado_em(6, 3 + k, info.cnsi[k], kContador, 2);
    dado_em(11, 3 + k, info.descrnsi[k], kCaracteres, 19);
    dado_em(31, 3 + k, info.tpnsai[k], kValor, 7);
  }
  dado_em(13, 14, info.sangria, kValor, 7);
  dado_em(13, 15, info.suprimento, kValor, 7);
}

// Labels are 32 columns wide, so the values start at column 33.
constexpr Linha kContadores[] = {
    {1, 1, "CONTADOR SEQUENCIAL (COO):......"}, {1, 2, "CONTADOR DE OPER NAO FIS (CNS):."},
    {1, 3, "CONTADOR DE CUPONS CANCELADOS:.."}, {1, 4, "ULTIMO ITEM VENDIDO:............"},
    {1, 5, "MOEDA:.........................."}, {1, 6, "TEMPO LIGADA(min):.............."},
    {1, 7, "TEMPO EMITINDO CUPONS FISCAIS:.."}, {1, 8, "VALOR PAGO NO ULTIMO CUPOM:....."},
    {1, 9, "DATA DA ULTIMA REDUCAO:........."}, {1, 10, "DATA DO MOVIMENTO:.............."},
    {1, 11, "TRUNCAMENTO:...................."}, {1, 12, "CONT. DE BILHETES DE PASSAGEM:.."},
};

void pagina_contadores() {
  modelo(kContadores);
  constexpr int c = 33;
  dado_em(c, 1, info.coo, kContador, 3);
  dado_em(c, 2, info.cns, kContador, 3);
  dado_em(c, 3, info.cupcan, kContador, 2);
  dado_em(c, 4, info.cont_item, kContador, 2);
  dado_em(c, 5, info.moeda, kCaracteres, 2);
  // Relies on the cursor left by the currency field: its two characters fill columns 33 and 34,
  // and the sign lands at 35. Nothing may move the cursor in between.
  cputs("$");
  dado_em(c, 6, info.minlig, kContador, 2);
  dado_em(c, 7, info.minimp, kContador, 2);
  dado_em(c, 8, info.valorpago, kValor, 7);
  data_hora_em(c, 9, info.dataultred);
  // Three bytes, a date with no time, unlike the six-byte field above.
  dado_em(c, 10, info.datamov, kData, 3);
  valor_em(c, 11);
  cputs(texto_truncamento(info.flagtrunc[0]));
  dado_em(c, 12, info.contbil, kContador, 3);
}

// Both bounds are form numbers counted from 1 and inclusive. The numbers start at row 3, which
// linhas_formas is not told, so its rows have to agree with it.
void pagina_formas(int primeiro, int ultimo) {
  texto_em(1, 1, "FORMA -----DESCRICAO----- VALOR ACUMULADO");
  numeros(primeiro, ultimo, 3);
  linhas_formas(primeiro, ultimo);
}

// As for the forms, but from row 2: a page of 20 ends at row 21.
void pagina_comprovantes(int primeiro, int ultimo) {
  texto_em(1, 1, "TOT  CONT -----DESCRICAO----- VALOR ACUMULADO");
  numeros(primeiro, ultimo, 2);
  linhas_comprovantes(primeiro, ultimo);
}

void pagina_departamentos() {
  texto_em(1, 1, "DEP  DESCRICAO-----    VALOR ACUMULADO-------QUANTIDADE");
  numeros(1, 20, 2);
  linhas_departamentos();
}

void desenha_info(int pagina) {
  // Must precede the page: it clears away the narrow window the identity page leaves and brings
  // back white for the labels.
  abre_pagina();
  switch (pagina) {
    case 0: tela_status(info.status, false); break;
    case 1: pagina_geral(); break;
    case 2: pagina_fiscais(); break;
    case 3: pagina_nao_fiscais(); break;
    case 4: pagina_contadores(); break;
    // The 52 forms take 20, 20 and 12 lines; the 50 vouchers below take 20, 20 and 10.
    case 5: pagina_formas(1, 20); break;
    case 6: pagina_formas(21, 40); break;
    case 7: pagina_formas(41, 52); break;
    case 8: pagina_comprovantes(1, 20); break;
    case 9: pagina_comprovantes(21, 40); break;
    case 10: pagina_comprovantes(41, 50); break;
    // Reached with page 11. A further page needs its own case and a higher kUltimaPagina.
    default: pagina_departamentos(); break;
  }
}

}  // namespace

// Returns when ESC is pressed, so the result is 27.
int show_info() { return folheia(kUltimaPagina, desenha_info); }

}  // namespace info
