// The payload builders the menus and the detail-tape script share: each
// gives exactly the bytes of its command, fixed texts padded (or cut) to
// their width so that the fields after them stay in place.
#include <gtest/gtest.h>

#include <string>

#include "commands/cmdcfis_payloads.h"
#include "commands/cmdini_payloads.h"
#include "commands/cmdopns_payloads.h"
#include "commands/cmdrel_payloads.h"

namespace {

// The builder runs while the table is being made, not inside the test, so obtido is already a
// finished value when the comparison starts.
struct CasoPayload {
  const char* nome;
  std::string obtido;
  std::string esperado;
};

class PayloadTest : public ::testing::TestWithParam<CasoPayload> {};

TEST_P(PayloadTest, LaysTheCommandOut) { EXPECT_EQ(GetParam().obtido, GetParam().esperado); }

// The argument becomes a std::string first, so a literal containing a zero byte would be cut
// there; the coupon opening therefore spells out its two bytes with an explicit length.
std::string E(const std::string& s) { return "\x1B" + s; }

INSTANTIATE_TEST_SUITE_P(
    Comandos, PayloadTest,
    ::testing::Values(
        CasoPayload{"OpenCouponIsTwoBytes", cmd::PayloadAbreCupom(), std::string("\x1B\x00", 2)},
        CasoPayload{"ItemShortDescriptionPadded",
                    cmd::PayloadItem("0000000000001", "Arroz", "01", "0001", "00000200", "00000100"),
                    E("\x09" "0000000000001Arroz" + std::string(24, ' ') + "01000100000200" "00000100")},
        CasoPayload{"ItemLongDescriptionCut",
                    cmd::PayloadItem("1", std::string(35, 'D'), "F", "0001", "00000100", "0000"),
                    E("\x09" "1" + std::string(12, ' ') + std::string(29, 'D') + "F " "000100000100" "0000")},
        CasoPayload{"ItemUnderCommand56", cmd::PayloadVendaItem('8', "0000000000001", "X", "II",
                                                                "0001000", "00001000", "0000"),
                    E("8" "0000000000001X" + std::string(28, ' ') + "II000100000001000" "0000")},
        CasoPayload{"CancelItem", cmd::PayloadCancelaItem("0001"), E("\x1F" "0001")},
        CasoPayload{"ClosingStart", cmd::PayloadIniciaFechamento('a', "00000000000100"),
                    E(" a00000000000100")},
        CasoPayload{"PaymentWithText", cmd::PayloadForma("1", "00000000000100", "ok"),
                    E("H1 00000000000100ok")},
        CasoPayload{"EndWithMessage", cmd::PayloadEncerraFechamento("Obrigado"), E("\"Obrigado\x0A\xFF")},
        CasoPayload{"PaymentFormPadded", cmd::PayloadPrgForma("Cartao"), E("GCartao" + std::string(10, ' '))},
        CasoPayload{"PaymentFormWithTef", cmd::PayloadPrgForma("Cartao", '1'),
                    E("GCartao" + std::string(10, ' ') + "1")},
        CasoPayload{"RateOfServiceTax", cmd::PayloadAliquota("0500", true), E("\x07" "05001")},
        CasoPayload{"RateOfGoodsTax", cmd::PayloadAliquota("1800", false), E("\x07" "18000")},
        CasoPayload{"RateAsStored", cmd::PayloadAliquota("0500T"), E("\x07" "0500T")},
        CasoPayload{"TotalizerNameAsGiven", cmd::PayloadNomeia("#1", "Luz"), E("(#1Luz")},
        CasoPayload{"TruncationIsZero", cmd::PayloadTrunca(false), E("'0")},
        CasoPayload{"RoundingIsOne", cmd::PayloadTrunca(true), E("'1")},
        CasoPayload{"ReceiptWithoutForm", cmd::PayloadReceb("#1", "00000000000100"),
                    E("\x19#100000000000100")},
        CasoPayload{"FiscalMemoryReading", cmd::PayloadLeitMem("010198311253", 'I'),
                    E("\x08" "010198311253I")},
        CasoPayload{"ReductionWithDate", cmd::PayloadReducao("241226103000"), E("\x05" "241226103000")}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// ESC, the percent sign and three option digits take 5 bytes, so the first text starts at 5. The
// agent is at 165, the agency's field runs from 205 to 244, and the last 12 + 2 + 3 digits end the
// payload at 262.
TEST(PayloadBilhete, TheFixedPartIsTwoHundredAndSixtyTwoBytes) {
  const std::string p = cmd::PayloadBilhete({'1', '0', '1', "De", "Para", "Linha", "Prefixo",
                                             std::string(45, 'A'), "Agencia", "010180123456", "12",
                                             "345"});
  // The size is asserted first because substr throws when its start lies beyond the end of a
  // shorter payload.
  ASSERT_EQ(p.size(), 262u);
  EXPECT_EQ(p.substr(0, 5), E("%101"));
  EXPECT_EQ(p.substr(5, 40), "De" + std::string(38, ' '));
  EXPECT_EQ(p.substr(165, 40), std::string(40, 'A'));  // the agent cut to its 40
  // No length is given, so anything after the last field would fail here too.
  EXPECT_EQ(p.substr(245), "010180123456" "12" "345");
}

}  // namespace
