// The field kinds every command handler reads its parameters with: what
// each appends to the payload for the keys typed, and the Escape rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campos_test_keys.h"
#include "commands/campos.h"
#include "platform/cp850.h"
#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/fields.h"

namespace {

using campos_teste::K;
using campos_teste::kAltM;
using campos_teste::kAltS;
using cmd::Enter;
using cmd::Teclas;

// Each test queues the operator's keys in env.keys before it calls a field, because the field
// reads them inside the call, and then compares the payload string. Many payloads start as "XY",
// so a field that overwrites earlier data, or leaves half an answer behind after Escape, fails the
// comparison. Some tests also read the screen to check the echo, the colours and the labels. The
// parameterised suites share this fixture and differ only in their case tables.
class CamposTest : public testing_support::HeadlessTest {};

// --- Text-like fields -----------------------------------------------------

struct CasoTexto {
  // Becomes the test's name suffix through the lambda at the end of the suite, so it must be
  // unique within the table and hold only letters, digits and underscores, as GoogleTest requires.
  const char* nome;
  Teclas teclas;
  std::vector<int> digitado;
  // False only in the Escape cases, where the payload must come back unchanged.
  bool ok;
  std::string esperado;  // appended after the "XY" already in the payload
};

class TextoTest : public CamposTest, public ::testing::WithParamInterface<CasoTexto> {};

TEST_P(TextoTest, AppendsWhatItsKindSends) {
  const CasoTexto& c = GetParam();
  env.keys.push(c.digitado);
  std::string p = "XY";
  EXPECT_EQ(cmd::LeCampo(5, 3, c.teclas, p), c.ok);
  EXPECT_EQ(p, "XY" + c.esperado);
  // A field that ends too early leaves keys here. One that waits for too many runs the queue dry
  // instead.
  EXPECT_EQ(env.keys.pending(), 0u) << "the field took fewer keys than typed";
}

// The values are the width, what Enter does, then two flags: letters turned to upper case, and
// digits only. This kind pads on Enter, so "ab" goes out as "ab" and three blanks.
const Teclas kFixo5{5, Enter::Preenche, false, false};
const Teclas kCodigo2{2, Enter::Ignora, true, false};
const Teclas kDigitos2{2, Enter::Ignora, false, true};
// Enter does nothing while the field is empty. After one character it pads to the width, so "k"
// gives "k ", and a second character ends the field by itself.
const Teclas kUnidade{2, Enter::CompletaSeUm, false, false};
// Enter ends the field at the length typed, with no blanks added: "7891" stays four characters out
// of a possible 48.
const Teclas kLivre48{48, Enter::Termina, false, false};

// Ignored keys are taken from the queue but never count towards the width. In DigitsOnly the "a",
// the Enter and the "x" are dropped, and the field ends when "1" and "2" have filled its two
// places.
INSTANTIATE_TEST_SUITE_P(
    Campos, TextoTest,
    ::testing::Values(
        CasoTexto{"EnterPadsTheRest", kFixo5, K({"ab", keys::kEnter}), true, "ab   "},
        CasoTexto{"EndsWhenFull", kFixo5, K({"abcde"}), true, "abcde"},
        CasoTexto{"BackspaceErasesLast", kFixo5, K({"ab", keys::kBackspace, "c", keys::kEnter}),
                  true, "ac   "},
        CasoTexto{"BackspaceOnEmptyIsNothing", kFixo5,
                  K({keys::kBackspace, "q", keys::kEnter}), true, "q    "},
        CasoTexto{"FunctionCursorAndAltKeysIgnored", kFixo5,
                  K({keys::kF1, keys::kUp, keys::kDel, kAltM, "z", keys::kEnter}), true,
                  "z    "},
        CasoTexto{"EscapeAbandons", kFixo5, K({"ab", keys::kEsc}), false, ""},
        CasoTexto{"CodeIgnoresEnter", kCodigo2, K({keys::kEnter, "f", keys::kEnter, "f"}), true,
                  "FF"},
        CasoTexto{"CodeUpperCasesLettersOnly", kCodigo2, K({"t1"}), true, "T1"},
        CasoTexto{"CodeEscapeAbandons", kCodigo2, K({"f", keys::kEsc}), false, ""},
        CasoTexto{"DigitsOnly", kDigitos2, K({"a1", keys::kEnter, "x2"}), true, "12"},
        CasoTexto{"DigitsEscapeAbandons", kDigitos2, K({"1", keys::kEsc}), false, ""},
        CasoTexto{"UnitEnterOnEmptyIgnored", kUnidade, K({keys::kEnter, "k", keys::kEnter}), true,
                  "k "},
        CasoTexto{"UnitTwoCharacters", kUnidade, K({"kg"}), true, "kg"},
        CasoTexto{"FreeLengthEnterEndsUnpadded", kLivre48, K({"7891", keys::kEnter}), true,
                  "7891"}),
    [](const auto& row) { return std::string(row.param.nome); });

// The third argument is the width: with nothing typed, Enter still pads to all 13 places, so
// whatever follows in the payload keeps its position.
TEST_F(CamposTest, FixedTextEnterAtOnceSendsOnlySpaces) {
  env.keys.push(keys::kEnter);
  std::string p;
  ASSERT_TRUE(cmd::CampoTexto(11, 3, 13, p));
  EXPECT_EQ(p, std::string(13, ' '));
}

TEST_F(CamposTest, CodeFieldIsMandatory) {
  // Enter never ends a code field: only its width does.
  env.keys.push(K({keys::kEnter, keys::kEnter, "ff"}));
  std::string p;
  ASSERT_TRUE(cmd::CampoCodigo(13, 7, 2, p));
  EXPECT_EQ(p, "FF");
}

TEST_F(CamposTest, TypedTextIsEchoedInTheFieldColours) {
  cmd::Branco(5, 3, 5);
  env.keys.push(K({"ab", keys::kBackspace, "c", keys::kEnter}));
  std::string p;
  ASSERT_TRUE(cmd::CampoTexto(5, 3, 5, p));
  // Screen columns count from 1 and the string from 0, so column 5 is index 4. The erased "b" must
  // be gone from the screen as well as from the payload.
  EXPECT_EQ(ui::row_text(3).substr(4, 5), "ac   ");
  EXPECT_EQ(ui::cell_at(5, 3).attr, 0x70) << "black on light grey";
}

TEST_F(CamposTest, LongFieldContinuesOnTheNextRowOfItsArea) {
  // The area is 40 columns wide (22 to 61), and the field's 1, 1 is relative to it, which is
  // column 22 of row 19 on the screen. Of the 45 characters, 40 fill row 19 and 5 go on to row 20.
  ui::window(22, 19, 61, 24);
  env.keys.push(K({std::string(45, 'x'), keys::kEnter}));
  std::string p;
  ASSERT_TRUE(cmd::LeCampo(1, 1, {200, Enter::Termina, false, false}, p));
  EXPECT_EQ(p, std::string(45, 'x'));
  EXPECT_EQ(ui::row_text(19).substr(21, 40), std::string(40, 'x'));
  // The blank in sixth place shows that exactly five characters wrapped.
  EXPECT_EQ(ui::row_text(20).substr(21, 6), "xxxxx ");
}

// --- Amount and bounded digit fields --------------------------------------

TEST_F(CamposTest, AmountFieldAppendsZeroPaddedDigits) {
  env.keys.push(K({"150", keys::kEnter}));
  std::string p = "XY";
  // Eight digits, two of them decimals: "150" is shown as 1,50 but goes out as 00000150, without
  // the comma.
  ASSERT_TRUE(cmd::CampoValor(8, 2, 19, 11, p));
  EXPECT_EQ(p, "XY00000150");
  EXPECT_TRUE(env.shows("1,50"));
}

TEST_F(CamposTest, AmountFieldEnterAtOnceSendsZeros) {
  env.keys.push(keys::kEnter);
  std::string p;
  // Four digits and no decimals, so an empty amount is four zeros and not an empty text.
  ASSERT_TRUE(cmd::CampoValor(4, 0, 15, 9, p));
  EXPECT_EQ(p, "0000");
}

TEST_F(CamposTest, AmountFieldEscapeAbandons) {
  env.keys.push(K({"12", keys::kEsc}));
  std::string p = "XY";
  EXPECT_FALSE(cmd::CampoValor(8, 2, 19, 11, p));
  EXPECT_EQ(p, "XY");
}

TEST_F(CamposTest, BoundedDigitFieldRefusesAValueAboveItsMaximum) {
  // 32 is above the maximum of 31, so it is refused once both digits are in and the field starts
  // again. The maximum itself is accepted, and neither attempt needs an Enter.
  env.keys.push(K({"32", "31"}));
  std::string p;
  ASSERT_TRUE(cmd::CampoLimitado(31, 2, 10, 5, p));
  EXPECT_EQ(p, "31");
}

TEST_F(CamposTest, BoundedDigitFieldEscapeAbandons) {
  env.keys.push(K({"3", keys::kEsc}));
  std::string p;
  EXPECT_FALSE(cmd::CampoLimitado(31, 2, 10, 5, p));
  EXPECT_EQ(p, "");
}

// Escape drops the "123" and adds nothing. The next call starts from an empty text and appends
// "456" without padding.
TEST_F(CamposTest, OpenTextEscapeOnlyEmptiesIt) {
  env.keys.push(K({"123", keys::kEsc}));
  std::string p = "XY";
  cmd::CampoAberto(21, 3, 29, p);
  EXPECT_EQ(p, "XY");
  env.keys.push(K({"456", keys::kEnter}));
  cmd::CampoAberto(21, 3, 29, p);
  EXPECT_EQ(p, "XY456");
}

// --- Choice keys ------------------------------------------------------------

struct CasoEscolha {
  const char* nome;
  const char* letras;
  std::vector<int> digitado;
  // The letter in upper case whatever the case typed, or 0 for Escape.
  char esperado;
};

class EscolhaTest : public CamposTest, public ::testing::WithParamInterface<CasoEscolha> {};

TEST_P(EscolhaTest, WaitsForOneOfItsLettersOrEscape) {
  const CasoEscolha& c = GetParam();
  env.keys.push(c.digitado);
  EXPECT_EQ(cmd::TeclaEscolha(c.letras), c.esperado);
  // The keys that match no letter must have been consumed while waiting, not left for the next
  // field.
  EXPECT_EQ(env.keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Campos, EscolhaTest,
    ::testing::Values(CasoEscolha{"LowerCaseCounts", "PV", K({"p"}), 'P'},
                      CasoEscolha{"OtherLettersWait", "PV", K({"xq1", keys::kEnter, "V"}), 'V'},
                      CasoEscolha{"Escape", "PV", K({"x", keys::kEsc}), 0},
                      // Down's second code is "P", F10's is "D": neither is a
                      // letter the operator typed.
                      CasoEscolha{"ArrowIsNotP", "PV", K({keys::kDown, "v"}), 'V'},
                      CasoEscolha{"F10IsNotD", "AD", K({keys::function_key(10), "a"}), 'A'}),
    [](const auto& row) { return std::string(row.param.nome); });

// --- The message window -------------------------------------------------------

struct CasoMensagem {
  const char* nome;
  // The most characters the text may hold. On reaching it the window ends by itself, without
  // Alt-S.
  int limite;
  std::vector<int> digitado;
  bool ok;
  std::string esperado;
};

class MensagemTest : public CamposTest, public ::testing::WithParamInterface<CasoMensagem> {};

TEST_P(MensagemTest, AppendsTheTextTyped) {
  const CasoMensagem& c = GetParam();
  env.keys.push(c.digitado);
  std::string p = "XY";
  EXPECT_EQ(cmd::JanelaMensagem(c.limite, p), c.ok);
  EXPECT_EQ(p, "XY" + c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u);
}

// A line feed is one character to Backspace: after "ab" and Enter, the first Backspace joins the
// lines again and the second erases "b", so "z" gives "az".
INSTANTIATE_TEST_SUITE_P(
    Campos, MensagemTest,
    ::testing::Values(
        CasoMensagem{"AltSAtOnceIsEmpty", 80, K({kAltS}), true, ""},
        CasoMensagem{"EnterIsALineFeed", 80, K({"ab", keys::kEnter, "c", kAltS}), true, "ab\nc"},
        CasoMensagem{"BackspaceErases", 80,
                     K({"ab", keys::kEnter, keys::kBackspace, keys::kBackspace, "z", kAltS}), true,
                     "az"},
        CasoMensagem{"OtherAltAndFunctionKeysIgnored", 80, K({kAltM, keys::kF1, "q", kAltS}),
                     true, "q"},
        CasoMensagem{"EndsByItselfWhenFull", 3, K({"abc"}), true, "abc"},
        CasoMensagem{"EscapeKeepsNothing", 80, K({"abc", keys::kEsc}), false, ""}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(CamposTest, MessageWindowShowsItsKeysAndTheText) {
  env.keys.push(K({"Volte", keys::kEnter, "sempre", keys::kBackspace}));
  // No Alt-S is queued, so the window runs out of keys in the middle of editing. The exception
  // leaves it on the screen for the checks below.
  EXPECT_THROW(
      {
        std::string p;
        cmd::JanelaMensagem(494, p);
      },
      platform::KeysExhausted);
  EXPECT_NE(ui::row_text(21).find("ALT-S Salvar"), std::string::npos);
  EXPECT_NE(ui::row_text(21).find("ESC Sair"), std::string::npos);
  EXPECT_EQ(ui::cell_at(16, 21).attr, 0x74) << "red on light grey";
  EXPECT_EQ(ui::row_text(12).substr(15, 6), "Volte ");
  // Enter moved the text to the next row at the same column, 16. The blank after "sempr" is where
  // Backspace erased the last "e".
  EXPECT_EQ(ui::row_text(13).substr(15, 6), "sempr ");
}

// --- The surcharge-or-discount choice ---------------------------------------

struct CasoAcrescimo {
  const char* nome;
  std::vector<int> digitado;
  bool ok;
  std::string esperado;
  // Label that must be on the screen after the amount is typed, or null in the Escape cases, which
  // skip that check.
  const char* rotulo;
};

class AcrescimoTest : public CamposTest, public ::testing::WithParamInterface<CasoAcrescimo> {};

// Two choice keys and an amount make one answer. The letter's case carries the second choice:
// upper case is followed by a four-digit percentage, lower case by a 14-digit amount. So D, P, 250
// would give D0250, and D, V, 1234 gives d00000000001234. Escape at any of the three steps must
// leave not even the letter in the payload.
TEST_P(AcrescimoTest, SendsOneCharacterAndItsAmount) {
  const CasoAcrescimo& c = GetParam();
  env.keys.push(c.digitado);
  std::string p = "XY";
  EXPECT_EQ(cmd::AcrescimoOuDesconto(p), c.ok);
  EXPECT_EQ(p, "XY" + c.esperado);
  if (c.rotulo) {
    EXPECT_TRUE(env.shows(c.rotulo));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Campos, AcrescimoTest,
    ::testing::Values(
        CasoAcrescimo{"DiscountPercent", K({"d", "p", "1000", keys::kEnter}), true, "D1000",
                      "Desconto Percentual:"},
        CasoAcrescimo{"SurchargePercent", K({"A", "P", "250", keys::kEnter}), true, "A0250",
                      "Acréscimo Percentual:"_cp},
        CasoAcrescimo{"DiscountAmount", K({"D", "V", "1234", keys::kEnter}), true,
                      "d00000000001234", "Valor do desconto:"},
        CasoAcrescimo{"SurchargeAmount", K({"a", "v", "5", keys::kEnter}), true,
                      "a00000000000005", "Valor do acréscimo:"_cp},
        CasoAcrescimo{"EscapeAtFirstChoice", K({keys::kEsc}), false, "", nullptr},
        CasoAcrescimo{"EscapeAtSecondChoice", K({"D", keys::kEsc}), false, "", nullptr},
        CasoAcrescimo{"EscapeInTheAmount", K({"D", "V", "12", keys::kEsc}), false, "", nullptr}),
    [](const auto& row) { return std::string(row.param.nome); });

}  // namespace
