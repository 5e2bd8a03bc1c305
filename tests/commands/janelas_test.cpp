// Where each command dialogue puts its window, labels and field blanks, and
// in which colours: the operator types into the cells the printer's manual
// and the technicians' habits expect, so a label or blank one cell off is a
// fault.  Positions are given as the dialogues state them, inside their
// window ((1, 1) is the first cell inside the frame), and checked on the
// screen.  Each case types just enough keys to reach the point looked at;
// the key script then runs out while the dialogue waits for the next key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campos_test_keys.h"
#include "cmdrel_fixture.h"
#include "commands/cmdcfis.h"
#include "commands/cmdgav.h"
#include "commands/cmdrel.h"
#include "platform/cp850.h"
#include "platform/keys.h"
#include "ui/console.h"

namespace {

using campos_teste::K;
using cmd4_test::Bytes;
using keys::kEnter;
using keys::kEsc;

// In PC text mode the high four bits of an attribute are the background and the low four the
// foreground: 0x3F is background 3 (cyan) with foreground 15 (white).
constexpr uint8_t kJanela = 0x3F;  // white on cyan: the window's labels
constexpr uint8_t kCampo = 0x70;   // black on light grey: blanks and typed text
constexpr uint8_t kAzul = 0x1F;    // white on blue
// As a real attribute zero would be black on black, which no readable text has, so it is free to
// mean that a row checks the text alone.
constexpr uint8_t kQualquer = 0;   // colour not looked at

// The position is relative to the window's frame, and the text is compared byte for byte with the
// screen. One byte must be one cell, so accented labels go through _cp; a two-byte UTF-8 letter
// would not match its single cell.
struct Texto {
  int x, y;
  std::string texto;
  uint8_t cor;
};

// A blank is known by its colour alone, so the check also holds once something has been typed into
// it. The cell just after it must have another colour, which makes largura an exact width rather
// than a minimum.
struct Branco {
  int x, y, largura;
};

// One row describes a dialogue at one moment: the keys that lead there and what the screen then
// holds. The members with defaults come last, so rows without printer replies simply stop at
// brancos. The handler is a plain function pointer, so a command that needs an argument is wrapped
// in a function or a captureless lambda.
struct CasoJanela {
  const char* nome;
  void (*dialogo)();
  std::vector<int> teclas;
  // The window's frame corner (its ci, li): inner cell (x, y) is screen
  // column ci + x, row li + y.
  int ci, li;
  const char* titulo;  // on the frame's top row; null when untitled
  std::vector<Texto> textos;
  std::vector<Branco> brancos;
  std::vector<Bytes> respostas = {};
  bool termina = false;  // the dialogue ends by itself instead of waiting
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const CasoJanela& c, std::ostream* os) { *os << c.nome; }

// PrinterTest already brings the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class Janelas : public cmd4_test::PrinterTest,
                public ::testing::WithParamInterface<CasoJanela> {};

// Replies and keys are queued before the dialogue starts, because it consumes both while it runs.
// The screen is examined after the dialogue has been left, usually by the KeysExhausted exception,
// so a window must still be on the screen after that unwinding for its row to pass.
TEST_P(Janelas, LabelsAndBlanksWhereTheDialogueSays) {
  const CasoJanela& c = GetParam();
  for (const Bytes& r : c.respostas) replies.push_back(r);
  env.keys.push(c.teclas);
  // A dialogue that returns although termina is false fails here: it passed the point the row
  // meant to look at. With termina true, an exhausted script escapes as an exception and fails the
  // test instead.
  if (c.termina)
    c.dialogo();
  else
    EXPECT_THROW(c.dialogo(), platform::KeysExhausted);

  // The title is searched for along the whole frame row, so its row is pinned but its column is
  // not.
  if (c.titulo) {
    EXPECT_NE(ui::row_text(c.li).find(c.titulo), std::string::npos)
        << "title not on row " << c.li << ":\n" << env.screen();
  }
  for (const Texto& t : c.textos) {
    // With the corner at (18, 6), the unit price at (24, 11) is looked for at screen column 42,
    // row 17.
    const int col = c.ci + t.x, row = c.li + t.y;
    // Screen columns count from 1 and string offsets from 0, hence the minus one. A text running
    // past the end of the row gives a shorter piece and fails the comparison.
    EXPECT_EQ(ui::row_text(row).substr(static_cast<size_t>(col - 1), t.texto.size()), t.texto)
        << "at (" << t.x << ", " << t.y << "):\n" << env.screen();
    // The colour is read at the text's first cell only; a change of colour further along the label
    // would go unnoticed here.
    if (t.cor != kQualquer) {
      EXPECT_EQ(ui::cell_at(col, row).attr, t.cor) << "colour of \"" << t.texto << "\"";
    }
  }
  for (const Branco& b : c.brancos) {
    // Each cell is checked separately, so a gap in the middle of a blank is reported with its
    // offset.
    for (int i = 0; i < b.largura; ++i) {
      EXPECT_EQ(ui::cell_at(c.ci + b.x + i, c.li + b.y).attr, kCampo)
          << "blank at (" << b.x << ", " << b.y << ") cell " << i;
    }
    // One cell past the blank is no longer the field.
    EXPECT_NE(ui::cell_at(c.ci + b.x + b.largura, c.li + b.y).attr, kCampo)
        << "blank at (" << b.x << ", " << b.y << ") wider than " << b.largura;
  }
}

// The item fields, up to the discount kind.
const std::vector<int> kItem = K({"7891234567890", "Banana", kEnter, "FF", "3", kEnter, "150",
                                  kEnter});

// The left operand is taken by value, so shared scripts such as kItem stay unchanged when a row
// adds its own last keys.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// These hold for commands 9 and 56 alike once kItem has been typed. The discount label is the one
// in blue, and the code's 13 digits fill their blank exactly, which is why kItem has no Enter
// after them.
const std::vector<Texto> kRotulosItem = {
    {3, 3, "Codigo:", kJanela},          {3, 5, "Descricao:", kJanela},
    {3, 7, "Aliquota:", kJanela},        {3, 9, "Quantidade:", kJanela},
    {3, 11, "Valor Unitario:", kJanela}, {3, 12, "Desconto Percentual ou Valor? (P/V)", kJanela},
    {3, 13, "Desconto:", kAzul},         {11, 3, "7891234567890", kCampo},
};

// Adds a row's own values to a shared list of labels, working on a copy of that list.
std::vector<Texto> mais(std::vector<Texto> a, const std::vector<Texto>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Opening and cancelling a coupon show the same three labels in a window with the same corner, so
// both rows start from this list.
const std::vector<Texto> kConsumidor = {
    {3, 3, "CPF do Consumidor:", kJanela}, {3, 5, "Nome:", kJanela}, {3, 7, "Endereco:", kJanela}};

// Answers the fields of the departmental sale down to the description. The two-character "f1" and
// "01" fill their blanks and need no Enter; the Enter standing alone after the discount leaves the
// surcharge empty.
const std::vector<int> kSuperFixos = K({"f1", "1990", kEnter, "2500", kEnter, "50", kEnter,
                                        kEnter, "01", "u", kEnter, "789", kEnter});

void Item() { cmd::Item(); }
void Item2() { cmd::Item2(); }
void Reducao() { cmd::Reducao(); }
// The table's pointers take no arguments, so the letter that selects the kind of reading is fixed
// here.
void LeitMemI() { cmd::LeitMem('I'); }
void LeitMemR() { cmd::LeitMem('R'); }

// A blank normally starts at or just after the end of its label: "Item: " is 6 cells from column
// 11, so its blank begins at 17. The discount blank depends on the kind chosen, 5 cells for a
// percentage and 9 for a value, while the quantity has 4 cells in command 9 and 8 in command 56.
// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cupom, Janelas,
    ::testing::Values(
        // The unit price 1, 5, 0 shows its comma before the last two digits
        // in command 9 and before the last three in command 56.
        CasoJanela{"ItemPercentual", Item, kItem + K({"p"}), 18, 6, nullptr,
                   mais(kRotulosItem, {{24, 11, "1,50", kCampo}, {15, 9, "   3", kCampo}}),
                   {{11, 3, 13}, {14, 5, 29}, {13, 7, 2}, {15, 9, 4}, {19, 11, 9}, {24, 13, 5}}},
        CasoJanela{"ItemValor", Item, kItem + K({"v"}), 18, 6, nullptr, kRotulosItem,
                   {{24, 13, 9}}},
        CasoJanela{"Item3Casas", Item2, kItem + K({"p"}), 18, 6, nullptr,
                   mais(kRotulosItem, {{24, 11, ",150", kCampo}}),
                   {{11, 3, 13}, {14, 5, 29}, {13, 7, 2}, {15, 9, 8}, {19, 11, 9}, {24, 13, 5}}},
        CasoJanela{"CancelaItem", cmd::CancitNum, K({"7"}), 25, 6, nullptr,
                   {{11, 4, "Item: ", kJanela}, {17, 4, "   7", kCampo}}, {{17, 4, 4}}},
        CasoJanela{"UnidadeMedida", cmd::UnidadeMed, K({"k"}), 10, 5, nullptr,
                   {{2, 3, "Unidade de Medida:", kJanela}, {20, 3, "k", kCampo}}, {{20, 3, 2}}},
        CasoJanela{"VendaDepartamento", cmd::SuperVenda, {}, 9, 2,
                   "Venda de Item com Departamento",
                   {{3, 1, "Sit.Tributaria:", kJanela},
                    {3, 3, "Valor Unitario:", kJanela},
                    {3, 5, "Quantidade:", kJanela},
                    {3, 7, "Valor Desconto:", kJanela},
                    {3, 9, "Valor Acrescimo:", kJanela},
                    {3, 11, "Departamento:", kJanela},
                    {3, 13, "Unidade:", kJanela},
                    {3, 15, "Codigo:", kJanela},
                    {3, 17, "Descricao:", kJanela}},
                   {{19, 1, 2},
                    {19, 3, 10},
                    {16, 5, 8},
                    {19, 7, 11},
                    {20, 9, 11},
                    {17, 11, 2},
                    {12, 13, 2},
                    {11, 15, 48}}},
        // The description area is given in screen cells: columns 22 to 61,
        // rows 19 to 24, black on grey; 200 blanks fill its first 5 rows.
        CasoJanela{"VendaDepartamentoDescricao", cmd::SuperVenda, kSuperFixos + K({"Cafe"}), 21,
                   18, nullptr, {{1, 1, "Cafe", kCampo}},
                   {{1, 1, 40}, {1, 2, 40}, {1, 3, 40}, {1, 4, 40}, {1, 5, 40}}},
        CasoJanela{"AbreCupomPergunta", cmd::AbreFis2, {}, 5, 5, "Informa CGC/CPF do Consumidor?",
                   {{3, 2, "[ 0 ] - NAO", kQualquer}, {3, 3, "[ 1 ] - SIM", kQualquer}}, {}},
        CasoJanela{"AbreCupomConsumidor", cmd::AbreFis2, K({"1", "123"}), 10, 6, nullptr,
                   mais(kConsumidor, {{21, 3, "123", kCampo}}), {{21, 3, 29}}},
        CasoJanela{"CancelaCupomConsumidor", cmd::CancelaCupomFiscal,
                   K({"123", kEnter, "Jo", kEnter, "Rua", kEnter}), 10, 6, nullptr,
                   mais(kConsumidor, {{21, 3, "123", kCampo}, {8, 5, "Jo", kCampo}}),
                   {{21, 3, 29}, {8, 5, 30}, {12, 7, 40}, {12, 8, 40}}},
        CasoJanela{"CupomMenu", [] { cmd::Menu2(0); }, {}, 4, 1, "Comandos do Cupom Fiscal",
                   {{3, 2, "[ 0 ] - Abre Cupom Fiscal", kQualquer},
                    {3, 21, "[   ] - NOVOS", kQualquer}},
                   {}},
        CasoJanela{"BilheteMenu", [] { cmd::Menu2(1); }, {}, 4, 1,
                   "Comandos do Bilhete de Passagem",
                   {{3, 2, "[ 0 ] - Abre Bilhete de Passagem", kQualquer},
                    {3, 10, "[ 8 ] - Programa Formas de Pagamento", kQualquer}},
                   {}}),
    [](const auto& row) { return std::string(row.param.nome); });

// The A/D and P/V answers are single keys without Enter, and together they choose both the last
// label and its blank: 5 cells for a percentage, 15 for a value. PrgFormas and PrgNFormas have two
// rows each, one for the form and one for the question that follows in another window. In
// ProgramaNFormas the number "02" is already in its blank although the script types just the name.
INSTANTIATE_TEST_SUITE_P(
    Fechamento, Janelas,
    ::testing::Values(
        CasoJanela{"FechamentoDescontoPercentual", cmd::FechacomForma, K({"d", "p", "1"}), 20, 6,
                   nullptr,
                   {{5, 3, "Acrescimo ou Desconto? (A/D)", kJanela},
                    {5, 4, "Percentual ou Valor? (P/V)", kJanela},
                    {5, 5, "Desconto Percentual:", kJanela}},
                   {{27, 5, 5}}},
        CasoJanela{"FechamentoAcrescimoValor", cmd::FechacomForma, K({"a", "v", "1"}), 20, 6,
                   nullptr, {{5, 5, "Valor do acréscimo:"_cp, kJanela}}, {{25, 5, 15}}},
        CasoJanela{"FechamentoAcrescimoPercentual", cmd::FechacomForma, K({"a", "p"}), 20, 6,
                   nullptr, {{5, 5, "Acréscimo Percentual:"_cp, kJanela}}, {{27, 5, 5}}},
        CasoJanela{"FechamentoDescontoValor", cmd::FechacomForma, K({"d", "v"}), 20, 6, nullptr,
                   {{5, 5, "Valor do desconto:", kJanela}}, {{25, 5, 15}}},
        CasoJanela{"FechamentoAcrescimoEDesconto", cmd::FechacomForma2, K({"v", "1"}), 20, 6,
                   nullptr,
                   {{5, 4, "Percentual ou Valor? (P/V)", kJanela},
                    {5, 6, "Valor do acréscimo:"_cp, kJanela},
                    {5, 8, "Valor do desconto :", kJanela}},
                   {{24, 6, 15}}},
        CasoJanela{"Pagamento", cmd::Forma, K({"01", "5"}), 20, 6, nullptr,
                   {{3, 3, "Forma:", kJanela}, {3, 5, "Valor:", kJanela}, {10, 3, "01", kCampo}},
                   {{10, 3, 2}, {10, 5, 15}}},
        CasoJanela{"PagamentoParcelado", cmd::FormaParcelada, {}, 20, 6, nullptr,
                   {{3, 3, "Forma:", kJanela},
                    {3, 5, "Valor:", kJanela},
                    {3, 7, "Parcelas:", kJanela}},
                   {{10, 3, 2}, {10, 5, 15}, {13, 7, 2}}},
        CasoJanela{"AcrescimoFinanceiro", cmd::AcrescimoIOF, {}, 10, 5, nullptr,
                   {{2, 3, "Acrescimo:", kJanela}}, {{12, 3, 11}}},
        CasoJanela{"ProgramaForma", cmd::PrgFormas, K({"Car"}), 25, 6, nullptr,
                   {{3, 5, "Forma:", kJanela}, {9, 5, "Car", kCampo}}, {{9, 5, 16}}},
        CasoJanela{"ProgramaFormaTef", cmd::PrgFormas, K({"Cartao", kEnter}), 9, 5,
                   "Permite TEF?",
                   {{3, 2, "[ 0 ] - Nao", kQualquer}, {3, 3, "[ 1 ] - Sim", kQualquer}}, {}},
        CasoJanela{"ProgramaNFormas", cmd::PrgNFormas, K({"Din"}), 25, 6, nullptr,
                   {{3, 5, "Numero:", kJanela}, {3, 6, "Forma:", kJanela}, {10, 5, "02", kCampo}},
                   {{10, 5, 2}, {9, 6, 16}}},
        CasoJanela{"ProgramaNFormasConfirma", cmd::PrgNFormas, K({kEsc, kEnter}), 5, 5,
                   "Confirma?",
                   {{3, 2, "[ 0 ] - Nao", kQualquer}, {3, 3, "[ 1 ] - Sim", kQualquer}}, {}}),
    [](const auto& row) { return std::string(row.param.nome); });

// Date and time blanks are checked as texts because their separators are part of what is shown: a
// 3 typed into the empty date gives "3 /  /  ". The 47 spaces at (4, 6) are exactly the length of
// the D/C question, which must be wiped before the limits are asked. The reading X reply carries
// no ETX, so that dialogue is still waiting when its keys run out.
INSTANTIATE_TEST_SUITE_P(
    Relatorios, Janelas,
    ::testing::Values(
        CasoJanela{"RelatoriosMenu", cmd::Menu4, {}, 6, 5, "Relatorios Fiscais",
                   {{3, 2, "[ 0 ] - Emite Leitura X", kQualquer},
                    {3, 6, "[ 4 ] - Emite Leitura da Memoria Fiscal em Arquivo", kQualquer}},
                   {}},
        CasoJanela{"ReducaoPergunta", Reducao, {}, 10, 5, "Altera Data?",
                   {{3, 2, "[ 0 ] - NAO", kQualquer}, {3, 3, "[ 1 ] - SIM", kQualquer}}, {}},
        CasoJanela{"ReducaoData", Reducao, K({"1", "3"}), 20, 2, nullptr,
                   {{2, 3, "Data:", kJanela},
                    {2, 4, "Horario:", kJanela},
                    {7, 3, "3 /  /  ", kCampo},
                    {10, 4, "  :  :  ", kCampo}},
                   {}},
        CasoJanela{"ReducaoAviso", Reducao, K({"0"}), 20, 2, nullptr,
                   {{1, 2, "          A V I S O  ! ! ! !", kQualquer},
                    {1, 5, "  Apos a execucao deste comando o ECF", kQualquer},
                    {1, 13, "  qualquer outra tecla para retornar", kQualquer}},
                   {}},
        CasoJanela{"MemoriaFiscalPergunta", LeitMemI, {}, 14, 6, nullptr,
                   {{4, 6, "Emissao por Data ou Contador de Reducoes? (D/C)", kJanela}}, {}},
        CasoJanela{"MemoriaFiscalContadores", LeitMemI, K({"c", "1"}), 14, 6, nullptr,
                   {{4, 6, std::string(47, ' '), kJanela},
                    {16, 4, "Contador Inicial:", kJanela},
                    {17, 7, "Contador Final:", kJanela},
                    {34, 4, "   1", kCampo}},
                   {{34, 4, 4}, {33, 7, 4}}},
        CasoJanela{"MemoriaFiscalDatas", LeitMemI, K({"d", "0"}), 14, 6, nullptr,
                   {{4, 6, std::string(47, ' '), kJanela},
                    {16, 4, "Data Inicial:", kJanela},
                    {17, 7, "Data Final:", kJanela},
                    {30, 4, "0 /  /  ", kCampo},
                    {29, 7, "  /  /  ", kCampo}},
                   {}},
        CasoJanela{"MemoriaFiscalSimplificada", LeitMemI, K({"c", "1", kEnter, "2", kEnter}), 10,
                   5, "Simplificada?",
                   {{3, 2, "[ 0 ] - NAO", kQualquer}, {3, 3, "[ 1 ] - SIM", kQualquer}}, {}},
        // The reading received: one byte and its ETX, both counted.
        CasoJanela{"MemoriaFiscalRecebida", LeitMemR,
                   K({"c", "1", kEnter, "2", kEnter, "0", kEnter}), 14, 6, nullptr,
                   {{10, 5, "Recebendo Leitura da Memoria Fiscal", kQualquer},
                    {25, 7, "0002", kQualquer}},
                   {}, {{0x06, 0, 0, 'm', 0x03}}, true},
        // The reading X: the first byte has come, the next one is awaited.
        CasoJanela{"LeituraXRecebendo", cmd::LeitxSerial, K({kEnter}), 10, 5, nullptr,
                   {{2, 2, "Recebidos:0 bytes", kQualquer}}, {}, {{0x06, 0, 0, 'x'}}}),
    [](const auto& row) { return std::string(row.param.nome); });

// In LinhaAdicional the "03" fills its two cells and moves on without Enter, so "AB" lands in the
// 48-cell blank two rows below.
INSTANTIATE_TEST_SUITE_P(
    Gaveta, Janelas,
    ::testing::Values(
        CasoJanela{"GavetaMenu", cmd::Menu7, {}, 10, 5, "Comandos da Gaveta e Autenticacao",
                   {{3, 2, "[ 0 ] - Aciona Gaveta", kQualquer},
                    {3, 6, "[ 4 ] - AUTENTICA COM LINHA ADICIONAL", kQualquer}},
                   {}},
        CasoJanela{"CaracteresDeAutenticacao", cmd::CharAutenticacao, {}, 15, 6,
                   "Caracteres de Autenticacao",
                   {{3, 2, " Char 1", kQualquer}, {3, 6, " Char 5", kQualquer}}, {}},
        CasoJanela{"LinhaAdicional", cmd::AutenticaComLinhaAdicional, K({"03", "AB"}), 10, 6,
                   nullptr,
                   {{3, 3, "Linefeeds:", kJanela}, {13, 3, "03", kCampo}, {3, 5, "AB", kCampo}},
                   {{13, 3, 2}, {3, 5, 48}}}),
    [](const auto& row) { return std::string(row.param.nome); });

}  // namespace
