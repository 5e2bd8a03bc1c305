// The cheque forms and the other cheque commands: keys typed -> payload
// bytes, for every mechanism's prefix and defaults, the message and its
// terminator, the endorsement and the one-byte fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cheque.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> vezes(int n, const std::vector<int>& k) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v = v + k;
  return v;
}

// The data part of the form as typed, up to the positions.
const std::vector<int> kDados =
    K({"1250", kEnter, "Fulano de Tal", kEnter, "Curitiba", kEnter, "24", "12", "2026"});
const std::string kDadosRecord = std::string("00000000001250") + pad("Fulano de Tal", 45) + pad("Curitiba", 27) +
                                 "24" "12" "2026";
// Enter at every position takes the defaults.
const std::vector<int> kPadroes = vezes(13, K({kEnter}));

// The 13 position bytes in record order (valor_x .. ano_x, valor_y ..
// local_y), as each mechanism's defaults give them.
std::string posicoes(std::initializer_list<int> b) { return bytes(b); }
const std::string kTQ40 = posicoes({56, 20, 3, 4, 22, 53, 59, 70, 3, 6, 8, 10, 12});
const std::string kVertical = posicoes({45, 1, 1, 1, 12, 42, 50, 65, 1, 3, 4, 5, 7});
const std::string kHorizontal = posicoes({58, 1, 1, 1, 22, 53, 59, 80, 1, 3, 4, 5, 7});
const std::string kTQ6000 = posicoes({56, 1, 1, 1, 12, 39, 43, 53, 3, 6, 8, 10, 12});
const std::string kTQ50 = posicoes({56, 13, 2, 2, 12, 48, 52, 64, 3, 7, 9, 11, 13});
const std::string kK7R = posicoes({65, 1, 1, 1, 1, 51, 60, 87, 1, 2, 3, 4, 5});

std::string cheque(const std::string& prefixo, const std::string& pos, const std::string& msg = "") {
  return ESC(prefixo + kDadosRecord + pos + msg + std::string(1, '\0'));
}

void VerticalFrontal() { cmd::TipoCheque('0'); }
void HorizontalFrontal() { cmd::TipoCheque('1'); }
void HorizontalSuperior() { cmd::TipoCheque('2'); }
void TQ50() { cmd::ImprimeCheque(cmd::kTQ50, 0, 0); }
void K7R() { cmd::ImprimeCheque(cmd::kK7R, 0, 0); }

const std::vector<int> kAltSEnter = K({kAltS, kEnter});  // empty message, status key

INSTANTIATE_TEST_SUITE_P(
    Cheques, ComandoTest,
    ::testing::Values(
        // Each mechanism: its prefix and its column of defaults.
        CasoComando{"VerticalFrontalDefaults", VerticalFrontal, kDados + kPadroes + kAltSEnter,
                    {cheque("90", kVertical)}},
        CasoComando{"HorizontalFrontalDefaults", HorizontalFrontal, kDados + kPadroes + kAltSEnter,
                    {cheque("91", kHorizontal)}},
        CasoComando{"HorizontalTopDefaults", HorizontalSuperior, kDados + kPadroes + kAltSEnter,
                    {cheque("92", kHorizontal)}},
        CasoComando{"TQ40Defaults", cmd::Cheque_tq40, kDados + kPadroes + kAltSEnter,
                    {cheque("9", kTQ40)}},
        CasoComando{"TQ50Defaults", TQ50, kDados + kPadroes + kAltSEnter, {cheque("9", kTQ50)}},
        CasoComando{"K7RDefaults", K7R, kDados + kPadroes + kAltSEnter, {cheque("9", kK7R)}},
        CasoComando{"TQ6000WithoutEndorsement", cmd::ChequeTQ6000,
                    K({"0"}) + kDados + kPadroes + kAltSEnter,
                    {cheque(bytes({'^', 0, 0}), kTQ6000)}},
        // Escape at the question gives the cheque up; 7 then Enter is 7.
        CasoComando{"TQ6000EscapeAbandons", cmd::ChequeTQ6000, K({kEsc}), {}},
        CasoComando{"TQ6000YesSevenLines", cmd::ChequeTQ6000,
                    K({"1", "7", kEnter}) + kDados + kPadroes + kAltSEnter,
                    {cheque(bytes({'^', 1, 7}), kTQ6000)}},
        CasoComando{"TQ6000LineCountEscapeAbandons", cmd::ChequeTQ6000, K({"1", "1", kEsc}), {}},

        // Typed positions (asked column, line, column, line...): a digit
        // then Enter is that digit, two spaces the default, a negative
        // number is refused at its field (a key closes the message) and
        // asked again.
        CasoComando{"TypedPositions", cmd::Cheque_tq40,
                    kDados + K({"7", kEnter, "99", "  ", "-5", kEnter, "10"}) +
                        vezes(9, K({kEnter})) + kAltSEnter,
                    {cheque("9", posicoes({7, 20, 3, 4, 22, 53, 59, 70, 99, 10, 8, 10, 12}))}},

        // The message: Enter is a line feed, Escape ends it (terminator 0,
        // never the Escape byte), Backspace erases.
        CasoComando{"MessageWithEnter", cmd::Cheque_tq40,
                    kDados + kPadroes + K({"ab", kEnter, "c", kAltS, kEnter}),
                    {cheque("9", kTQ40, "ab\nc")}},
        CasoComando{"MessageEndedByEscape", cmd::Cheque_tq40,
                    kDados + kPadroes + K({"abcde", kEsc, kEnter}), {cheque("9", kTQ40, "abcde")}},
        CasoComando{"MessageBackspace", cmd::Cheque_tq40,
                    kDados + kPadroes + K({"ab", keys::kBackspace, "c", keys::kF1, kAltS, kEnter}),
                    {cheque("9", kTQ40, "ac")}},

        // Escape in any field but the message gives the cheque up.
        CasoComando{"EscapeInAmount", cmd::Cheque_tq40, K({"12", kEsc}), {}},
        CasoComando{"EscapeInPayee", cmd::Cheque_tq40, K({"12", kEnter, "Ful", kEsc}), {}},
        CasoComando{"EscapeInYear", cmd::Cheque_tq40,
                    K({"1", kEnter, kEnter, kEnter, "01", "01", "20", kEsc}), {}},
        CasoComando{"EscapeInAPosition", cmd::Cheque_tq40, kDados + K({kEnter, kEnter, kEsc}), {}},

        // The endorsement: the flag, the line count as a byte, the message
        // without terminator; "0 7" is 7.
        CasoComando{"EndorsementNo", cmd::ImprimeInfoAdicionais,
                    K({"0", "0", "7", kEnter, "Ok", kAltS, kEnter}), {ESC(bytes({'x', 0, 7}) + "Ok")}},
        CasoComando{"EndorsementYesEmpty", cmd::ImprimeInfoAdicionais,
                    K({"1", "12", kEnter, kAltS, kEnter}), {ESC(bytes({'x', 1, 12}))}},
        CasoComando{"EndorsementEscapeAbandons", cmd::ImprimeInfoAdicionais, K({kEsc}), {}},
        CasoComando{"EndorsementYesMessageEndedByEscape", cmd::ImprimeInfoAdicionais,
                    K({"1", "3", kEnter, "Pago", kEsc, kEnter}), {ESC(bytes({'x', 1, 3}) + "Pago")}},
        CasoComando{"EndorsementLineCountEscape", cmd::ImprimeInfoAdicionais, K({"1", kEsc}), {}},

        // Currency names go padded to their field.
        CasoComando{"CurrencySingular", cmd::MoedaSingular, K({"Real", kEnter, kEnter}),
                    {ESC(std::string(":") + pad("Real", 19))}},
        CasoComando{"CurrencyPlural", cmd::MoedaPlural, K({"Reais", kEnter, kEnter}),
                    {ESC(std::string(";") + pad("Reais", 22))}},
        CasoComando{"CurrencyEscape", cmd::MoedaSingular, K({"Re", kEsc}), {}},

        // The insertion time is one byte: 300 is refused, never sent as 44.
        CasoComando{"InsertionTime30", cmd::TempoInsercao, K({"30", kEnter, kEnter}),
                    {ESC("K\x1E")}},
        CasoComando{"InsertionTime0", cmd::TempoInsercao, K({kEnter, kEnter}),
                    {ESC(bytes({'K', 0}))}},
        CasoComando{"InsertionTime300Refused", cmd::TempoInsercao,
                    K({"300", kEnter, kEnter, "120", kEnter, kEnter}), {ESC("K\x78")}},
        CasoComando{"InsertionTimeEscape", cmd::TempoInsercao, K({kEsc}), {}},

        CasoComando{"CancelCheque", cmd::CancelaCheque, K({kEnter}), {ESC(">1")}}),
    nome_do_caso);

TEST_F(CupomTest, MessageOf240CharactersEndsByItself) {
  const std::string msg(240, 'm');
  env.keys.push(K({"0"}) + kDados + kPadroes + K({msg, kEnter}));
  cmd::ChequeTQ6000();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].size(), 352u);
  EXPECT_EQ(payloads[0], cheque(bytes({'^', 0, 0}), kTQ6000, msg));
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(CupomTest, EmptyMessageGenericFormIs111Bytes) {
  env.keys.push(kDados + kPadroes + kAltSEnter);
  cmd::TipoCheque('1');
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].size(), 111u);
  EXPECT_EQ(payloads[0].back(), '\0');
}

TEST_F(CupomTest, EscapeAfterFiveCharactersOnTheTQ40Is115BytesEndingInZero) {
  env.keys.push(kDados + kPadroes + K({"12345", kEsc, kEnter}));
  cmd::Cheque_tq40();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].size(), 115u);
  EXPECT_EQ(payloads[0].back(), '\0');
}

TEST_F(CupomTest, EndorsementOf240CharactersHasNoTerminator) {
  const std::string msg(240, 'e');
  env.keys.push(K({"1", "05", kEnter, msg, kEnter}));
  cmd::ImprimeInfoAdicionais();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0], ESC(bytes({'x', 1, 5}) + msg));
}

// A mechanism digit outside the three typed forms sends nothing.
TEST_F(CupomTest, TipoChequeOutsideItsThreeFormsSendsNothing) {
  cmd::TipoCheque('3');
  EXPECT_TRUE(payloads.empty());
}

}  // namespace
}  // namespace cmdcfis_teste
