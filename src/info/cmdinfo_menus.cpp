// The information menu, the key menu of single-register queries and its
// continuation.
#include <cctype>

#include "info/cmdinfo.h"
#include "info/cmdinfo_mf.h"
#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_tables.h"
#include "link/control_bytes.h"
#include "link/dump.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"

namespace info {

namespace {

using comm::ESC;

// Declared ahead of its definition because the table built in menu6() takes its address.
void RecebeStatus();

// Entry 16 has no key of its own: the bar and Enter reach it.
const ui::MenuTable& menu6() {
  // Built on the first call and kept for the rest of the run. The lambdas drop the key that the
  // int-returning readings give back, so every entry is a plain void action; RecebeStatus and
  // Menu6b already have that form and are named directly.
  static const ui::MenuTable m{
      .ci = 9,
      .li = 3,
      .cf = 69,
      .lf = 23,
      .title = "Comandos das Informacoes da Impressora",
      .entries = {
          {"[ 0 ] - Recebe Status da Impressora Fiscal", RecebeStatus},
          {"[ 1 ] - Recebe Variaveis (ESC 23)", Menu6b},
          {"[ 2 ] - Recebe Numero Sequencial do cupom", [] { RecSeq(); }},
          {"[ 3 ] - Recebe Subtotal", [] { RecSubtot(); }},
          {"[ 4 ] - Recebe Totalizadores Parciais", [] { RecTp(); }},
          {"[ 5 ] - Recebe Alíquotas Programadas"_cp, [] { Rec_Aliq(); }},
          {"[ 6 ] - Recebe todas as informacoes da impressora", [] { Rec_info(); }},
          {"[ 7 ] - Leitura dos Dados da Memoria Fiscal", [] { LeDadosMF(); }},
          {"[ 8 ] - Verifica Integridade da Memoria Fiscal", [] { ChecaIntegrMF(); }},
          {"[ 9 ] - Recebe Formas de Pagamento", [] { RecebeFormas(); }},
          {"[ A ] - Recebe CNF", [] { RecebeCNF(); }},
          {"[ B ] - Recebe Departamentos", [] { RecebeDeptos(); }},
          {"[ C ] - Recebe Dados da ultima Reducao", [] { mapares(); }},
          {"[ D ] - Recebe Totalizadores Parciais Completo", [] { RecTp2(); }},
          {"[ E ] - RECEBE DADOS DA ULTIMA REDUCAO", [] { MapaResumo(); }},
          {"[ F ] - VERIFICA A INTEGRIDADE DA MF COMPLETA", [] { ChecaIntegrMFCompleta(); }},
          {"[   ] - RECEBE TODAS AS INFORMACOES DA IMPRESSORA - MFD", [] { Rec_info_MFD(); }},
      }};
  return m;
}

// Display text only: a choice is resolved through kChaves and the tests in Menu6b, so a changed
// letter or a new line here must be matched there. The keys T, U and Z are accepted without a line
// of their own.
const char* const menu6b_texto[] = {
    "",
    "[ 0 ] - Número de Série               [ C ] - Número do último item vendido"_cp,
    "[ 1 ] - Versão do firmware            [ D ] - Cliche do proprietário"_cp,
    "[ 2 ] - CGC/IE                        [ E ] - Número do caixa"_cp,
    "[ 3 ] - Grande Total                  [ F ] - Número da loja"_cp,
    "[ 4 ] - Cancelamentos                 [ G ] - Moeda",
    "[ 5 ] - Descontos                     [ H ] - Flags Fiscais",
    "[ 6 ] - Número do cupom               [ I ] - Minutos ligada"_cp,
    "[ 7 ] - Número de operaç não fiscais  [ J ] - Minutos em impressõa"_cp,
    "[ 8 ] - Número de cupons cancelados   [ K ] - Flag de Interv. Técnica"_cp,
    "[ 9 ] - Número de Reduções            [ L ] - Flag de Eprom Conectada"_cp,
    "[ A ] - Número de Intervençoes        [ M ] - Valor pago no último cupom"_cp,
    "[ B ] - Número de Subst. Proprietário [ N ] - Data e Hora"_cp,
    "[ O ] - CNS(n)                        [ P ] - Descr. Tot. Nao suj",
    "[ Q ] - Data da ultima reducao        [ R ] - Sensores",
    "[ S ] - Data do movimento",
    "[ X ] - Mais opçoes"_cp,
    "",
    "[ESC] - Volta ao menu anterior",
};

// One register query, shared by the key menu and its continuation.
struct Chave {
  // In kChaves the upper-case character to press; in kContinuacao the item number, which is also
  // the index of its text in menu6c.
  char key;
  const char* label;
  // Rendering letter, with the meanings Retorno gives it.
  char tipo;
  // Held as int because 254 does not fit a signed char; retorno narrows it when the query is made.
  int reg;
  // Bytes expected in the reply, within the 1000 that Retorno accepts; the largest here is 780,
  // for key Z.
  int size;
};

// Searched from the top for an exact match, so each key must be unique and letters must be upper
// case. X and T must stay out of it: Menu6b handles them before it looks here.
const Chave kChaves[] = {
    {'0', "Número de Série:"_cp, 'A', 40, 20},
    {'1', "Versão do Firmware:"_cp, 'B', 41, 3},
    {'2', "CGC/IE:", 'A', 42, 20},
    {'3', "Grande Total:", 'B', 3, 9},
    {'4', "Cancelamentos:", 'B', 4, 7},
    {'5', "Descontos:", 'B', 5, 7},
    {'6', "Contador de Cupons:", 'B', 6, 3},
    {'7', "Contador de Cupons Não Fiscais:"_cp, 'B', 7, 3},
    {'8', "Contador de Cupons Cancelados:", 'B', 8, 2},
    {'9', "Número de Reduções:"_cp, 'B', 9, 2},
    {'A', "Número de intervenções técnicas:"_cp, 'B', 10, 2},
    {'B', "Número de substituições de proprietário:"_cp, 'B', 11, 2},
    {'C', "Último item vendido:"_cp, 'B', 12, 2},
    {'D', "Clichê:"_cp, 'C', 13, 186},
    {'E', "Caixa:", 'B', 14, 2},
    {'F', "Loja:", 'B', 15, 2},
    {'G', "Moeda:", 'A', 16, 2},
    {'H', "Flags:", '0', 17, 1},
    {'I', "Minutos ligada:", 'B', 45, 2},
    {'J', "Minutos Imprimindo:", 'B', 46, 2},
    {'K', "Intervenção técnica:"_cp, '0', 20, 1},
    {'L', "Eprom conectada:", '0', 21, 1},
    {'M', "Valor pago no cupom com formas de pagamento:", 'B', 22, 7},
    {'N', "Data e Hora:", 'B', 23, 6},
    {'O', "CNS(n):", 'B', 24, 18},
    {'P', "Mensagens:", 'A', 25, 171},
    {'Q', "Data da Ult. Red:", 'B', 26, 6},
    {'R', "Sensores:", '0', 254, 1},
    {'S', "Data do movimento:", 'B', 27, 3},
    {'U', "Flags ISS:", '0', 29, 2},
    {'Z', "Totalizadores Nao Fiscais:", 'A', 50, 780},
};

// Indexed by item number, so the order is binding: position 0 is the management reports and
// positions 1 to 13 pair with the keys of kContinuacao. Key 10, for example, takes the text marked
// A and reads register 61.
const char* const menu6c[] = {
    "[ 0 ] - Recebe Relatorios Gerenciais",
    "[ 1 ] - Recebe Contador de Comprovantes de Credito",
    "[ 2 ] - Recebe Contador de Operacoes Nao Fiscais Canceladas",
    "[ 3 ] - Recebe Contador de Relatorios Gerenciais",
    "[ 4 ] - Recebe Contador de Cupom Fiscal",
    "[ 5 ] - Recebe Contador de Fita Detalhe",
    "[ 6 ] - Recebe Contador de Comprovantes Não Emitidos"_cp,
    "[ 7 ] - Recebe Numero de Serie da MFD",
    "[ 8 ] - Recebe Numero de Reducoes Restantes",
    "[ 9 ] - Recebe Marca, Modelo e Tipo",
    "[ A ] - Recebe percentual de MFD remanescente",
    "[ B ] - Recebe Capacidade da MFD",
    "[ C ] - Recebe tamanho da MFD Remanescente",
    "[ D ] - Recebe data do ultimo documento armazenado",
};

// Items 1 to 13 of the continuation.
const Chave kContinuacao[] = {
    {1, "CDC:", 'B', 52, 2},
    {2, "NFC:", 'B', 53, 2},
    {3, "GRG:", 'B', 54, 3},
    {4, "CCF:", 'B', 55, 3},
    {5, "CFD:", 'B', 56, 3},
    {6, "NCN:", 'B', 57, 2},
    {7, "Número de Série da MFD:"_cp, 'A', 58, 20},
    {8, "Reducoes Restantes:", 'B', 59, 2},
    {9, "MARCA, MODELO E TIPO:", 'A', 60, 42},
    {10, "MFD remanescente = ", 'C', 61, 6},
    {11, "Capacidade da MFD: ", 'C', 62, 10},
    {12, "Tamanho da MFD Remanescente: ", 'C', 63, 10},
    {13, "Data do ultimo documento armazenado:", 'B', 64, 6},
};

// The cast keeps the low eight bits, so register 254 goes out as the byte 0xFE even where char is
// signed.
int retorno(const Chave& c) { return Retorno(c.label, c.tipo, static_cast<char>(c.reg), c.size); }

// Sends the status command, which has no data of its own, and leaves the reply to the status
// display.
void RecebeStatus() {
  char Protocolo[3] = {ESC, 0x13, 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

// A payload of the key menu that the printer takes as it is; it holds
// zero bytes, so its length is given.
void EnviaRam() {
  // 0xF0 needs the cast, since a braced list refuses a constant that a signed char cannot hold.
  char Protocolo[9] = {ESC, '{', 'R', 'A', 'M', static_cast<char>(0xF0), 0x00, 0x40, 0x00};
  // Counting up to the first zero would give 6 bytes and lose the last three.
  comm::Transmite(Protocolo, 1, 9);
}

}  // namespace

// Blocks until the operator leaves the menu; the result is a constant, not a key read here.
int Menu6() {
  ui::run_menu(menu6());
  return 27;
}

// Loops until ESC. Each pass redraws the whole window, because the query just run may have drawn
// over it.
void Menu6b() {
  for (;;) {
    ui::CreateWindow(1, 1, 80, 24);
    for (const char* line : menu6b_texto) {
      ui::cputs(line);
      ui::cputs("\r\n");
    }
    // Bytes still waiting from an earlier reply would otherwise be read as the start of the next
    // one.
    comm::trash_data_rx();
    int k = ui::getch2();
    if (k == 27) return;
    // A zero announces an extended key whose code follows. That second code is read whatever it
    // is; left in the queue, the down arrow's 0x50 would come back as the letter P and start a
    // query. 0x3B is F1.
    if (k == 0) {
      if (ui::getch2() == 0x3B) comm::DUMP_SCREEN();
      continue;
    }
    // Lets either case work, n selecting N; digits pass unchanged.
    k = std::toupper(k);
    if (k == 'X') {
      Menu6bContinuacao();
      continue;
    }
    if (k == 'T') {
      EnviaRam();
      continue;
    }
    // A key found nowhere in the table does nothing but redraw the menu. The key that closed the
    // query is ignored, so ESC there returns to this menu instead of leaving it.
    for (const Chave& c : kChaves) {
      if (c.key == k) {
        retorno(c);
        break;
      }
    }
  }
}

void Menu6bContinuacao() {
  // Assembled once by the lambda, then reused on later visits.
  static const ui::MenuTable m = [] {
    ui::MenuTable t{.ci = 4,
                      .li = 1,
                      .cf = 68,
                      .lf = 23,
                      .title = "Retorno de Informacoes, Continuacao",
                      .entries = {{menu6c[0], [] { RecebeRelatorioGerencial(); }}},
                      .f1_dump = false};
    // Capturing c by reference is sound because it names an element of kContinuacao, which lives
    // as long as the program; a loop copy would be gone by the time the entry is chosen. Item 0 is
    // already in place, so the ascending keys land each entry at the position equal to its number.
    for (const Chave& c : kContinuacao) t.entries.push_back({menu6c[int(c.key)], [&c] { retorno(c); }});
    return t;
  }();
  ui::run_menu(m);
}

}  // namespace info
