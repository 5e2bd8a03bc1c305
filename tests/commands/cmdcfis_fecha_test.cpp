// Closing the coupon and the payment forms: keys typed -> payload bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdcfis.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;


INSTANTIATE_TEST_SUITE_P(
    Fechamento, ComandoTest,
    ::testing::Values(
        CasoComando{"TenPercentDiscount", cmd::FechacomForma, K({"D", "P", "1000", kEnter, kEnter}),
                    {ESC(" D1000")}},
        CasoComando{"DiscountOf12_34", cmd::FechacomForma, K({"d", "v", "1234", kEnter, kEnter}),
                    {ESC(" d00000000001234")}},
        CasoComando{"SurchargePercent", cmd::FechacomForma, K({"a", "p", kEnter, kEnter}),
                    {ESC(" A0000")}},
        CasoComando{"EscapeAtTheChoice", cmd::FechacomForma, K({"a", kEsc}), {}},
        CasoComando{"EscapeInTheAmount", cmd::FechacomForma, K({"a", "v", "1", kEsc}), {}},
        // The surcharge always before the discount.
        CasoComando{"BothPercentIs11Bytes", cmd::FechacomForma2,
                    K({"p", "100", kEnter, "250", kEnter, kEnter}), {ESC(" P01000250")}},
        CasoComando{"BothAmountsIs31Bytes", cmd::FechacomForma2,
                    K({"V", "100", kEnter, "250", kEnter, kEnter}),
                    {ESC(" V" "00000000000100" "00000000000250")}},
        CasoComando{"BothEscapeInTheDiscount", cmd::FechacomForma2,
                    K({"V", "100", kEnter, "2", kEsc}), {}},
        // Escape in the message after some text drops only the message;
        // Escape in the empty message gives the payment up.
        CasoComando{"PaymentIs18Bytes", cmd::Forma, K({"01", "5000", kEnter, "x", kEsc, kEnter}),
                    {ESC("H01" "00000000005000")}},
        CasoComando{"PaymentEscapeInTheEmptyMessage", cmd::Forma,
                    K({"01", "5000", kEnter, kEsc}), {}},
        CasoComando{"OneCharacterFormCodeIsPadded", cmd::Forma,
                    K({"1", kEnter, "5000", kEnter, kAltS, kEnter}), {ESC("H1 " "00000000005000")}},
        CasoComando{"PaymentWithText", cmd::Forma,
                    K({"02", "1", kEnter, "Cartao 1234", kAltS, kEnter}),
                    {ESC("H02" "00000000000001" "Cartao 1234")}},
        CasoComando{"PaymentTextEndsAt80", cmd::Forma,
                    K({"02", "1", kEnter, std::string(80, 't'), kEnter}),
                    {ESC("H02" "00000000000001" + std::string(80, 't'))}},
        CasoComando{"PaymentEscapeInTheCode", cmd::Forma, K({"0", kEsc}), {}},
        CasoComando{"PaymentEscapeInTheAmount", cmd::Forma, K({"01", "5", kEsc}), {}},
        CasoComando{"InstallmentsIs20Bytes", cmd::FormaParcelada,
                    K({"2", kEnter, "5000", kEnter, "3", kEnter, "ab", kEsc, kEnter}),
                    {ESC("Z02" "00000000005000" "03")}},
        CasoComando{"InstallmentsEscapeInTheEmptyMessage", cmd::FormaParcelada,
                    K({"2", kEnter, "5000", kEnter, "3", kEnter, kEsc}), {}},
        CasoComando{"InstallmentsWithText", cmd::FormaParcelada,
                    K({"12", kEnter, "5000", kEnter, "10", kEnter, "3x sem juros", kAltS, kEnter}),
                    {ESC("Z12" "00000000005000" "10" "3x sem juros")}},
        CasoComando{"InstallmentsEscape", cmd::FormaParcelada, K({"2", kEnter, "5", kEsc}), {}},
        // Alt-S at once: ESC, 0x22, 0x0A, 0xFF.
        CasoComando{"EndEmptyIs4Bytes", cmd::EncerraFech, K({kAltS, kEnter}), {ESC("\"\x0A\xFF")}},
        CasoComando{"EndWithMessage", cmd::EncerraFech,
                    K({"Volte", kEnter, "sempre", kAltS, kEnter}),
                    {ESC("\"Volte\nsempre\x0A\xFF")}},
        CasoComando{"EndMessageEndsAt494", cmd::EncerraFech, K({std::string(494, 'm'), kEnter}),
                    {ESC("\"" + std::string(494, 'm') + "\x0A\xFF")}},
        CasoComando{"EndEscapeAbandons", cmd::EncerraFech, K({"Volte", kEsc}), {}},
        CasoComando{"FinancialSurcharge", cmd::AcrescimoIOF, K({"150", kEnter, kEnter}),
                    {ESC(">2" "0000000150")}},
        CasoComando{"FinancialSurchargeEscape", cmd::AcrescimoIOF, K({"1", kEsc}), {}}),
    nome_do_caso);

TEST_F(CupomTest, ClosingPayloadLengths) {
  env.keys.push(K({"p", kEnter, kEnter, kEnter}));
  cmd::FechacomForma2();
  env.keys.push(K({"v", kEnter, kEnter, kEnter}));
  cmd::FechacomForma2();
  env.keys.push(K({"01", "5000", kEnter, kAltS, kEnter}));
  cmd::Forma();
  env.keys.push(K({kAltS, kEnter}));
  cmd::EncerraFech();
  ASSERT_EQ(payloads.size(), 4u);
  EXPECT_EQ(payloads[0].size(), 11u);
  EXPECT_EQ(payloads[1].size(), 31u);
  EXPECT_EQ(payloads[2].size(), 18u);
  EXPECT_EQ(payloads[3].size(), 4u);
}

// --- Programming one payment form -------------------------------------------

class PrgFormasTest : public CupomTest {
 protected:
  // The reply of a printer that numbered the form 03.
  void numera(const char* numero) {
    // The number travels as two characters between the ACK and the two status bytes, so 03 arrives
    // as 06 30 33 00 00. The default reply has no such digits, so this must be called before the
    // command runs. The argument needs at least two characters.
    respostas = {{0x06, static_cast<uint8_t>(numero[0]), static_cast<uint8_t>(numero[1]), 0, 0}};
  }
};

TEST_F(PrgFormasTest, AllowingTefSendsTheFlagAndShowsTheNumber) {
  numera("03");
  // Name, "Sim", then stop at the key after the form-number line.
  env.keys.push(K({"Cartao", kEnter, "1"}));
  EXPECT_THROW(cmd::PrgFormas(), platform::KeysExhausted);
  // The name is padded to 16, so the flag always sits at the same place: 2 + 16 + 1 = 19 bytes.
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("GCartao          1")});
  EXPECT_TRUE(env.shows("Programado forma: 03-Cartao          "));
  EXPECT_TRUE(env.shows("TEF :Permitido"));
}

TEST_F(PrgFormasTest, RefusingTef) {
  numera("04");
  env.keys.push(K({"Dinheiro", kEnter, "0"}));
  EXPECT_THROW(cmd::PrgFormas(), platform::KeysExhausted);
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("GDinheiro        0")});
  EXPECT_TRUE(env.shows("Programado forma: 04-Dinheiro        "));
  EXPECT_TRUE(env.shows("TEF :Nao Permitido"));
}

TEST_F(PrgFormasTest, EscapeAtTefSendsNothing) {
  env.keys.push(K({"Ticket", kEnter, kEsc}));
  cmd::PrgFormas();
  EXPECT_TRUE(payloads.empty());
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(PrgFormasTest, StatusFollowsTheFormNumber) {
  numera("03");
  // The key after the number line, then the one that closes the status.
  env.keys.push(K({"Cartao", kEnter, "1", kEnter, kEnter}));
  cmd::PrgFormas();
  EXPECT_EQ(env.keys.pending(), 0u);
  // These are the two bytes that follow the form number in the reply. The digits 03 must not be
  // taken for the status.
  EXPECT_TRUE(env.shows("ACK 00 00"));
}

TEST_F(PrgFormasTest, EscapeInTheNameSendsNothing) {
  env.keys.push(K({"Car", kEsc}));
  cmd::PrgFormas();
  EXPECT_TRUE(payloads.empty());
}

TEST_F(PrgFormasTest, NoFormNumberWaitsThenShowsNoStaleBytes) {
  // The printer refuses and sends nothing after its NAK: the wait shows its
  // window, the time-out prompt comes, and N gives up.
  respostas = {{0x15}};
  env.keys.push(K({"Cartao", kEnter, "1"}));
  std::string espera, pergunta;
  const uint64_t t0 = env.clock.now_ms();
  // The test cannot look at the screen while PrgFormas is waiting, so two clock callbacks copy it:
  // one at 100 s, during the wait, and one at 250 s, with the prompt up. Both write to locals of
  // this test, which must outlive the call.
  env.clock.at(t0 + 100000, [&] { espera = env.screen(); });
  env.clock.at(t0 + 250000, [&] { pergunta = env.screen(); });
  // The answer is given a time, 10 s after the second copy, so that the prompt is still open when
  // the screen is taken.
  env.keys.push('N', t0 + 260000);
  EXPECT_THROW(cmd::PrgFormas(), platform::KeysExhausted);
  EXPECT_NE(espera.find("Aguardando recepcao!"), std::string::npos);
  EXPECT_NE(pergunta.find("TIMEOUT DE RECEPCAO - Retentar (S/N)?"), std::string::npos);
  // Nothing stands between the colon and the dash: with no number received, the place stays empty.
  EXPECT_TRUE(env.shows("Programado forma: -Cartao          "));
}

// --- Programming many payment forms ------------------------------------------

std::string nome_forma(int n) {
  // Sixteen characters, the width of a form name.
  std::string s = "Forma numero 0";
  // Two digits are added to the 14 characters above, which makes the 16 of a full name: 7 gives
  // Forma numero 007. It holds for 0 to 99; from 100 on, the tens would no longer be a digit.
  s += static_cast<char>('0' + n / 10);
  s += static_cast<char>('0' + n % 10);
  return s;
}

TEST_F(CupomTest, ManyFormsLeftAtOnceAndConfirmedSendsEscIAlone) {
  // Escape ends the list, Enter releases the list on the screen, 1 confirms and the last Enter
  // closes the status display.
  env.keys.push(K({kEsc, kEnter, "1", kEnter}));
  cmd::PrgNFormas();
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("I")});
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(CupomTest, ManyFormsNotConfirmedSendsNothing) {
  // No Enter follows the 0: with nothing sent there is no status display to close.
  env.keys.push(K({"Dinheiro", kEnter, kEsc, kEnter, "0"}));
  cmd::PrgNFormas();
  EXPECT_TRUE(payloads.empty());
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(CupomTest, ManyFormsEscapeDropsTheNameBeingTyped) {
  env.keys.push(K({"Dinheiro", kEnter, "Cheq", kEsc, kEnter, "1", kEnter}));
  cmd::PrgNFormas();
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("IDinheiro        ")});
}

TEST_F(CupomTest, ManyFormsFullAsks49NamesAndSends786Bytes) {
  std::vector<int> digitado;
  std::string esperado = ESC("I");
  // The numbers asked run from 2 to 50, which is 49 names. Each one fills its field, so no Enter
  // is typed, and the list ends by itself after the last.
  for (int n = 2; n <= 50; ++n) {
    for (int k : K({nome_forma(n)})) digitado.push_back(k);
    esperado += nome_forma(n);
  }
  env.keys.push(digitado);
  // Stop at the key that holds the list on the screen.
  EXPECT_THROW(cmd::PrgNFormas(), platform::KeysExhausted);
  // Three columns: 02..23 at column 1, 24..45 at 25, 46..50 at 50 of the
  // full-screen window (its inner area starts at screen column 2, row 2).
  EXPECT_EQ(ui::row_text(2).substr(1, 19), "02-" + nome_forma(2));
  EXPECT_EQ(ui::row_text(23).substr(1, 19), "23-" + nome_forma(23));
  EXPECT_EQ(ui::row_text(2).substr(25, 19), "24-" + nome_forma(24));
  // Each column holds 22 names. Form 45 is 43 places after form 02, and 43 = 1 x 22 + 21, so it
  // falls in the second column on row 2 + 21 = 23. The 19 characters are two digits, the dash and
  // the name.
  EXPECT_EQ(ui::row_text(23).substr(25, 19), "45-" + nome_forma(45));
  EXPECT_EQ(ui::row_text(2).substr(50, 19), "46-" + nome_forma(46));
  EXPECT_EQ(ui::row_text(6).substr(50, 19), "50-" + nome_forma(50));
  // The row after form 50 must be blank, which shows that no 51st line was drawn.
  EXPECT_EQ(ui::row_text(7).substr(50, 19), std::string(19, ' '));

  // A fresh run with the same names, now confirmed.
  env.keys.clear();
  env.keys.push(digitado);
  env.keys.push(K({kEnter, "1", kEnter}));
  cmd::PrgNFormas();
  // A count of one also proves that the first run, stopped before the confirmation, sent nothing.
  ASSERT_EQ(payloads.size(), 1u);
  // 2 + 49 x 16 = 786, with no separators or numbers between the names.
  EXPECT_EQ(payloads[0].size(), 786u);
  EXPECT_EQ(payloads[0], esperado);
}

TEST_F(CupomTest, ManyFormsShowsTheNumberBeingAsked) {
  env.keys.push(K({"Dinheiro", kEnter, "Che"}));
  EXPECT_THROW(cmd::PrgNFormas(), platform::KeysExhausted);
  // Numbering starts at 02, so after one finished name the field being typed is 03.
  EXPECT_TRUE(env.shows("Numero:03"));
}

}  // namespace
}  // namespace cmdcfis_teste
