// The rounding mode, read back before it is asked, and the reset: both
// take their reply themselves, so a refusal, a silence or an abort must be
// shown and never read as a mode or as success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdini.h"
#include "link/frame.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

const std::string kPergunta = ESC("#\x1C");
constexpr uint64_t kMuitoDepois = 3'600'000;  // ms: after any wait's time-out

struct CasoTrunca {
  const char* nome;
  uint8_t modo;  // the printer's answer for register 28
  const char* tela;
  std::vector<int> digitado;
  std::vector<std::string> esperado;
};

class TruncaTest : public CupomTest, public ::testing::WithParamInterface<CasoTrunca> {};

TEST_P(TruncaTest, OpensOnThePrintersModeAndSendsTheChoice) {
  const CasoTrunca& c = GetParam();
  respostas = {{0x06, c.modo, 0x00, 0x00}};
  EXPECT_THROW(cmd::Trunca(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows(c.tela)) << env.screen();

  payloads.clear();
  respostas = {{0x06, c.modo, 0x00, 0x00}};
  env.keys.push(c.digitado);
  cmd::Trunca();
  EXPECT_EQ(payloads, c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Modos, TruncaTest,
    ::testing::Values(
        CasoTrunca{"RoundingLeftEnterTruncates", 0xFF, "Trunca[ ] - Arredonda[X]",
                   K({keys::kLeft, kEnter, kEnter}), {kPergunta, ESC("'0")}},
        CasoTrunca{"RoundingEnterKeepsRounding", 0xFF, "Trunca[ ] - Arredonda[X]",
                   K({kEnter, kEnter}), {kPergunta, ESC("'1")}},
        CasoTrunca{"OtherByteIsTruncation", 0x01, "Trunca[X] - Arredonda[ ]",
                   K({keys::kRight, kEnter, kEnter}), {kPergunta, ESC("'1")}},
        CasoTrunca{"LettersChooseToo", 0x00, "Trunca[X] - Arredonda[ ]",
                   K({"m", "k", "M", "x", kEnter, kEnter}), {kPergunta, ESC("'1")}},
        CasoTrunca{"EscapeSendsNothingMore", 0xFF, "Trunca[ ] - Arredonda[X]",
                   K({keys::kLeft, kEsc}), {kPergunta}}),
    [](const auto& row) { return std::string(row.param.nome); });

// A refusal, a silence and an abort are shown; the mode is never asked.
TEST_F(CupomTest, TruncaOnNakShowsTheFailure) {
  respostas = {{0x15}};
  env.keys.push(K({kEnter}));
  cmd::Trunca();
  EXPECT_TRUE(env.shows("Falha: NAK")) << env.screen();
  EXPECT_FALSE(env.shows("Arredonda["));
  EXPECT_EQ(payloads, std::vector<std::string>{kPergunta});
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(CupomTest, TruncaWithNoAnswerIsAbortedNotAMode) {
  respostas = {{}};
  env.keys.push(keys::key_word_of('N'), kMuitoDepois);
  env.keys.push(kEnter, kMuitoDepois);
  cmd::Trunca();
  EXPECT_TRUE(env.shows("Falha: abortado")) << env.screen();
  EXPECT_FALSE(env.shows("Arredonda["));
  EXPECT_EQ(payloads, std::vector<std::string>{kPergunta});
}

TEST_F(CupomTest, TruncaAbortedWhileTheStatusIsAwaited) {
  respostas = {{0x06, 0xFF}};
  env.keys.push(keys::key_word_of('N'), kMuitoDepois);
  env.keys.push(kEnter, kMuitoDepois);
  cmd::Trunca();
  EXPECT_TRUE(env.shows("Falha: abortado")) << env.screen();
  EXPECT_FALSE(env.shows("Arredonda["));
}

TEST_F(CupomTest, TruncaRefusedByStatusShowsIt) {
  respostas = {{0x06, 0xFF, 0x00, 0x80}};
  env.keys.push(K({kEnter}));
  cmd::Trunca();
  EXPECT_TRUE(env.shows("Falha: ST1 00 ST2 80")) << env.screen();
  EXPECT_EQ(payloads.size(), 1u);
}

// Under the new protocol the reading ends with a return code.  Taken, it
// leaves the next command's answer where the next command looks for it.
TEST_F(CupomTest, TruncaUnderTheNewProtocolTakesTheReturnCode) {
  comm::protocolFull = 1;
  respostas = {{0x06, 0xFF, 0x00, 0x00, 0x00, 0x00}};
  env.keys.push(K({keys::kLeft, kEnter, kEnter}));
  cmd::Trunca();
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0], "\x1C#\x1C");
  EXPECT_EQ(payloads[1], "\x1C'0");
  EXPECT_TRUE(env.shows("Comando Executado")) << env.screen();
  EXPECT_TRUE(env.shows("RETORNO_COMANDO_OK")) << env.screen();
}

TEST_F(CupomTest, TruncaUnderTheNewProtocolShowsAReturnCodeRefusal) {
  comm::protocolFull = 1;
  respostas = {{0x06, 0xFF, 0x00, 0x00, 0x01, 0x00}};
  env.keys.push(K({kEnter}));
  cmd::Trunca();
  EXPECT_TRUE(env.shows("Falha: " + std::string(comm::FiscalErrors[1]))) << env.screen();
  EXPECT_EQ(payloads.size(), 1u);
}

// The reset shows nothing when it worked, and why when it did not.
struct CasoReset {
  const char* nome;
  bool novo;
  std::vector<uint8_t> resposta;
  const char* mostra;  // null: nothing shown, no key taken
};

class ResetTest : public CupomTest, public ::testing::WithParamInterface<CasoReset> {};

TEST_P(ResetTest, ShowsOnlyAFailure) {
  const CasoReset& c = GetParam();
  comm::protocolFull = c.novo ? 1 : 0;
  respostas = {c.resposta};
  if (c.resposta.empty()) {
    env.keys.push(keys::key_word_of('N'), kMuitoDepois);
    env.keys.push(kEnter, kMuitoDepois);
  } else if (c.mostra) {
    env.keys.push(kEnter);
  }
  const std::string antes = env.screen();
  cmd::ResetaImpressora();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].substr(1), "F");
  if (c.mostra) {
    EXPECT_TRUE(env.shows(std::string("Falha: ") + c.mostra)) << env.screen();
  } else {
    EXPECT_EQ(env.screen(), antes);
  }
  EXPECT_EQ(env.keys.pending(), 0u);
  // Nothing of the reply is left for the next command to read.
  EXPECT_EQ(comm::pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, ResetTest,
    ::testing::Values(CasoReset{"Executed", false, {0x06, 0x00, 0x00}, nullptr},
                      CasoReset{"ExecutedNewProtocol", true, {0x06, 0x00, 0x00, 0x00, 0x00}, nullptr},
                      CasoReset{"Nak", false, {0x15}, "NAK"},
                      CasoReset{"Silence", false, {}, "abortado"},
                      CasoReset{"StatusRefusal", false, {0x06, 0x10, 0x01}, "ST1 10 ST2 01"},
                      CasoReset{"ReturnCodeRefusal", true, {0x06, 0x00, 0x00, 0x12, 0x00}, "RETORNO"}),
    [](const auto& row) { return std::string(row.param.nome); });

}  // namespace
}  // namespace cmdcfis_teste
