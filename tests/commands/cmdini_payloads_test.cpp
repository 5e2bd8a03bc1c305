// The programming commands: keys typed -> payload bytes the printer
// receives, with the edge cases of each field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdini.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

// Nineteen forms, each a name and a TEF answer; names left empty unless
// given.
std::vector<int> formas(const std::vector<std::vector<int>>& primeiras) {
  std::vector<int> v;
  for (size_t i = 0; i < 19; ++i) {
    const std::vector<int> f = i < primeiras.size() ? primeiras[i] : K({kEnter, kEnter});
    v.insert(v.end(), f.begin(), f.end());
  }
  return v;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Programacao, ComandoTest,
    ::testing::Values(
        // One binary byte: 0 goes as a zero byte in a 3-byte payload.
        CasoComando{"LineSpacing30", cmd::Linesp, K({"30", kEnter, kEnter}), {ESC("<\x1E")}},
        CasoComando{"LineSpacing0", cmd::Linesp, K({"0", kEnter, kEnter}), {ESC(bytes({'<', 0}))}},
        CasoComando{"LineSpacingEnterAtOnceIs0", cmd::Linesp, K({kEnter, kEnter}),
                    {ESC(bytes({'<', 0}))}},
        CasoComando{"LineSpacing255", cmd::Linesp, K({"255", kEnter, kEnter}), {ESC("<\xFF")}},
        // 300 does not fit the byte: refused at the field (a key closes
        // the message), then asked again; it never travels as 44.
        CasoComando{"LineSpacing300RefusedThen30", cmd::Linesp,
                    K({"300", kEnter, kEnter, "30", kEnter, kEnter}), {ESC("<\x1E")}},
        CasoComando{"LineSpacing300RefusedThenEscape", cmd::Linesp,
                    K({"300", kEnter, kEnter, kEsc}), {}},
        CasoComando{"CouponSpacing256RefusedThen255", cmd::Cupesp,
                    K({"256", kEnter, kEnter, "255", kEnter, kEnter}), {ESC("=\xFF")}},
        CasoComando{"CouponSpacingEscape", cmd::Cupesp, K({kEsc}), {}},

        CasoComando{"Rate18WithIss", cmd::Aliquota, K({"1800", kEnter, "S", kEnter}),
                    {ESC("\x07" "18001")}},
        CasoComando{"Rate18LowerCaseS", cmd::Aliquota, K({"1800", kEnter, "s", kEnter}),
                    {ESC("\x07" "18001")}},
        // Escape at ISS gives the rate up: a rate added cannot be removed.
        CasoComando{"Rate18EscapeAtIssAbandons", cmd::Aliquota, K({"1800", kEnter, kEsc}), {}},
        CasoComando{"Rate18OtherKeyAtIssIsNotService", cmd::Aliquota,
                    K({"1800", kEnter, "n", kEnter}), {ESC("\x07" "18000")}},
        // An arrow at ISS is one key, not two: its scan code is no answer
        // that could reach the status display.
        CasoComando{"Rate18ArrowAtIss", cmd::Aliquota, K({"1800", kEnter, keys::kLeft, kEnter}),
                    {ESC("\x07" "18000")}},
        CasoComando{"RateEscapeInAmount", cmd::Aliquota, K({"18", kEsc}), {}},

        CasoComando{"CurrencySymbol", cmd::Moeda, K({"R$", kEnter}), {ESC("\x01R$")}},
        CasoComando{"CurrencySymbolWaitsForTwoKeys", cmd::Moeda, K({"R", kEnter, "$", kEnter}),
                    {ESC("\x01R$")}},
        CasoComando{"CurrencySymbolBackspace", cmd::Moeda,
                    K({"X", keys::kBackspace, "R", keys::kLeft, "$", kEnter}), {ESC("\x01R$")}},
        CasoComando{"CurrencySymbolEscape", cmd::Moeda, K({"R", kEsc}), {}},

        CasoComando{"SummerTime", cmd::HorarioVerao, K({kEnter}), {ESC("\x12")}},

        // The department number is always two characters.
        CasoComando{"DepartmentWaitsForSecondCharacter", cmd::NomeiaDepto,
                    K({"1", kEnter, "2", "Bebidas", kEnter, kEnter}), {ESC("A12" + pad("Bebidas", 10))}},
        CasoComando{"DepartmentCodeUpperCased", cmd::NomeiaDepto,
                    K({"a1", "Frios Lati", kEnter}), {ESC("AA1Frios Lati")}},
        CasoComando{"DepartmentEscapeInName", cmd::NomeiaDepto, K({"01", "Frios", kEsc}), {}},

        CasoComando{"TotalizerName", cmd::Nomeia, K({"0", "3", "Servico", kEnter, kEnter}),
                    {ESC("(03" + pad("Servico", 19))}},
        // An extended key at the first character is passed over: its zero
        // byte would have cut the payload short.
        CasoComando{"TotalizerExtendedKeyIgnored", cmd::Nomeia,
                    K({keys::kF1, keys::kLeft, "1", "2", "Taxa", kEnter, kEnter}),
                    {ESC("(12" + pad("Taxa", 19))}},
        // The second character is at most 9: a letter is asked again.
        CasoComando{"TotalizerEscapeAtFirst", cmd::Nomeia, K({kEsc}), {}},
        CasoComando{"TotalizerEscapeAtSecond", cmd::Nomeia, K({"0", kEsc}), {}},
        CasoComando{"TotalizerEscapeInName", cmd::Nomeia, K({"0", "4", "Ta", kEsc}), {}},

        CasoComando{"ReportName", cmd::NomeiaRelatorioGerencial,
                    K({"5", kEnter, "Vendas", kEnter, kEnter}), {ESC("R05Vendas")}},
        CasoComando{"ReportNameEscapeOnlyEmptiesTheName", cmd::NomeiaRelatorioGerencial,
                    K({"12", kEnter, "Ve", kEsc, kEnter}), {ESC("R12")}},
        CasoComando{"ReportNumberEscape", cmd::NomeiaRelatorioGerencial, K({"1", kEsc}), {}},

        CasoComando{"NeedleForceStrong", cmd::ForcaImpacto, K({"2", kEnter}),
                    {ESC(bytes({'|', 3}))}},
        CasoComando{"NeedleForceWeak", cmd::ForcaImpacto, K({"0", kEnter}),
                    {ESC(bytes({'|', 1}))}},
        CasoComando{"NeedleForceEscape", cmd::ForcaImpacto, K({kEsc}), {}},
        CasoComando{"PartialCutOn", cmd::HabilitaDesabilitaCorteParcial, K({"1", kEnter}),
                    {ESC("y1")}},
        CasoComando{"PartialCutOff", cmd::HabilitaDesabilitaCorteParcial, K({"0", kEnter}),
                    {ESC("y0")}},
        CasoComando{"PartialCutEscape", cmd::HabilitaDesabilitaCorteParcial, K({kEsc}), {}},

        // Every form up to the last one named, as 16 characters and a flag.
        CasoComando{"FormsNoneNamedSendsTheCommandAlone", cmd::PrgNFormas2,
                    formas({}) + K({"1", kEnter}), {ESC("I")}},
        CasoComando{"FormsChequeWithTef", cmd::PrgNFormas2,
                    formas({K({"CHEQUE", kEnter, "S"})}) + K({"1", kEnter}),
                    {ESC("I" + pad("CHEQUE", 16) + "1")}},
        CasoComando{"FormsGapIsSentAsBlankRecord", cmd::PrgNFormas2,
                    formas({K({kEnter, kEnter}), K({"Cartao", kEnter, "n"})}) + K({"1", kEnter}),
                    {ESC("I" + std::string(16, ' ') + "0" + pad("Cartao", 16) + "0")}},
        // Only S, N and Enter answer the TEF prompt; Escape gives it all up.
        CasoComando{"FormsTefIgnoresOtherKeys", cmd::PrgNFormas2,
                    formas({K({"Dinheiro", kEnter, "x", keys::kDown, "s"})}) + K({"1", kEnter}),
                    {ESC("I" + pad("Dinheiro", 16) + "1")}},
        CasoComando{"FormsEscapeAtTefSendsNothing", cmd::PrgNFormas2,
                    K({"Dinheiro", kEnter, kEsc}), {}},
        CasoComando{"FormsEscapeAtANameSendsNothing", cmd::PrgNFormas2,
                    K({"Cheque", kEnter, "S", "Cart", kEsc}), {}},
        CasoComando{"FormsNotConfirmed", cmd::PrgNFormas2,
                    formas({K({"Cheque", kEnter, "S"})}) + K({"0"}), {}}),
    nome_do_caso);

TEST_F(CupomTest, AllNineteenFormsFitOnePayload) {
  std::vector<std::vector<int>> todas;
  std::string esperado = "I";
  for (int n = 2; n <= 20; ++n) {
    const std::string nome = "FORMA NUMERO " + std::to_string(n);
    todas.push_back(K({nome, kEnter, n % 2 ? "S" : "N"}));
    esperado += pad(nome, 16) + (n % 2 ? "1" : "0");
  }
  env.keys.push(formas(todas) + K({"1", kEnter}));
  cmd::PrgNFormas2();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0], ESC(esperado));
  EXPECT_EQ(payloads[0].size(), 2u + 19 * 17);
}

}  // namespace
}  // namespace cmdcfis_teste
