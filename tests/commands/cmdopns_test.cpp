// The operations outside the sales tax: keys typed -> payload bytes, the
// non-fiscal menu and the voucher's submenu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdopns.h"
#include "link/serial.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;
using keys::kF1;
using keys::kUp;

// Blanks stand in for a field left empty, or fill up a short one, when a later field follows it.
// The consumer's document takes 29 places and the name 30, so a name without a document comes
// after Brancos(29). Fields left empty at the end are not sent at all.
std::string Brancos(std::size_t n) { return std::string(n, ' '); }

// Eleven characters leave 18 of the document's 29 places to fill, hence the Brancos(18) that
// follows it in the expected payloads.
const std::string kCpf11 = "12345678901";

// ESC, the command byte, two characters of type and fourteen digits of amount make 18 bytes; a
// form adds 16 and makes 34. A type of two characters ends by itself, while a shorter one needs
// Enter. The question after it takes 0 for a single optional form, or 1 to ask how many forms
// follow, each with its own amount. Receb needs an argument, so a lambda wraps it to fit the
// table. The literals are split after \x19 because a digit straight after it, as in 01, would be
// read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Movimentos, ComandoTest,
    ::testing::Values(
        CasoComando{"WithdrawalWithoutFormIs18Bytes", [] { cmd::Receb("SA"); },
                    K({"10000", kEnter, kEnter, kEnter}),
                    {ESC("\x19" "SA" "00000000010000")}},
        CasoComando{"SupplyPadsTheFormTo34Bytes", [] { cmd::Receb("SU"); },
                    K({"500", kEnter, "DINHEIRO", kEnter, kEnter}),
                    {ESC("\x19" "SU" "00000000000500" "DINHEIRO        ")}},
        CasoComando{"WithdrawalEscapeInTheAmount", [] { cmd::Receb("SA"); }, K({"1", kEsc}), {}},
        CasoComando{"WithdrawalEscapeInTheForm", [] { cmd::Receb("SA"); },
                    K({"1", kEnter, "Din", kEsc}), {}},
        CasoComando{"ReceiptTypeOfOneCharacter", cmd::Recebimento,
                    K({"1", kEnter, "0", "250", kEnter, kEnter, kEnter}),
                    {ESC("\x19" "1 " "00000000000250")}},
        // An empty type goes as two blanks: the amount keeps its place.
        CasoComando{"ReceiptEmptyTypeIsTwoBlanks", cmd::Recebimento,
                    K({kEnter, "0", "250", kEnter, kEnter, kEnter}),
                    {ESC("\x19" "  " "00000000000250")}},
        CasoComando{"ReceiptEscapeInTheType", cmd::Recebimento, K({"0", kEsc}), {}},
        CasoComando{"ReceiptEscapeAtTheQuestion", cmd::Recebimento, K({"01", kEsc}), {}},
        CasoComando{"ReceiptWithNoFormsIs18Bytes", cmd::Recebimento,
                    K({"01", "1", "5000", kEnter, "0", kEnter}),
                    {ESC("\x19" "01" "00000000005000")}},
        // A form left empty goes as 16 blanks before its amount.
        CasoComando{"ReceiptEmptyFormIsFollowedByItsAmount", cmd::Recebimento,
                    K({"01", "1", "5000", kEnter, "2", kEnter, "2000", kEnter, "Cartao", kEnter,
                       "3000", kEnter, kEnter}),
                    {ESC("\x19" "01" "00000000005000" + Brancos(16) + "00000000002000" +
                         "Cartao          " "00000000003000")}},
        // Only a digit is the number of forms.
        CasoComando{"ReceiptCountTakesOnlyADigit", cmd::Recebimento,
                    K({"01", "1", "1", kEnter, "a", kEnter, kF1, "-", "1", "Ticket", kEnter, "1",
                       kEnter, kEnter}),
                    {ESC("\x19" "01" "00000000000001" "Ticket          " "00000000000001")}},
        CasoComando{"ReceiptEscapeInAFormsAmount", cmd::Recebimento,
                    K({"01", "1", "1", kEnter, "1", kEnter, "1", kEsc}), {}}),
    nome_do_caso);

// The largest receipt: 18 bytes before the forms, then nine records of a 16-character name and a
// 14-digit amount, 18 + 9 * 30 = 288.
TEST_F(CupomTest, NineFormsOfFullNamesIs288Bytes) {
  std::vector<int> k = K({"01", "1", "9", kEnter, "9"});
  // A name of 16 characters fills its field and ends it, so the amount follows without an Enter.
  // Each name repeats a letter of its own, from a to i, which lets the offsets below tell the
  // records apart.
  for (int i = 0; i < 9; ++i)
    for (int t : K({std::string(16, static_cast<char>('a' + i)), "1", kEnter})) k.push_back(t);
  // This Enter closes the status, after the ninth amount has ended the form.
  k.push_back(kEnter);
  env.keys.push(k);
  cmd::Recebimento();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].size(), 288u);
  EXPECT_EQ(payloads[0].substr(18, 16), std::string(16, 'a'));
  // The ninth record starts at 18 + 8 * 30 = 258.
  EXPECT_EQ(payloads[0].substr(258, 16), std::string(16, 'i'));
}

// The report text ends at Alt+S or by itself at 621 characters, and an Enter inside the voucher's
// text travels as a newline. Form names are padded to 16 characters, so moving an amount between
// two forms takes 2 + 16 + 16 + 14 = 48 bytes. The consumer has four fields, each ended by Enter:
// in ReverseVoucherEmpty four Enters pass over them and the fifth closes the status. With all four
// empty the payload stops before the consumer, which leaves ESC f alone.
INSTANTIATE_TEST_SUITE_P(
    Vinculados, ComandoTest,
    ::testing::Values(
        CasoComando{"ReportEmptyIs2Bytes", cmd::Naofiscal, K({kAltS, kEnter}), {ESC("\x14")}},
        CasoComando{"ReportEndsAt621", cmd::Naofiscal, K({std::string(621, 'r'), kEnter}),
                    {ESC("\x14" + std::string(621, 'r'))}},
        CasoComando{"ReportEscapeAbandons", cmd::Naofiscal, K({"abc", kEsc}), {}},
        CasoComando{"VoucherText", cmd::UsaCompNaofiscalVinc,
                    K({"Via do cliente", kEnter, "ok", kAltS, kEnter}),
                    {ESC("CVia do cliente\nok")}},
        CasoComando{"VoucherTextEscapeAbandons", cmd::UsaCompNaofiscalVinc, K({"a", kEsc}), {}},
        // A form typed short is padded: the amount keeps its place.
        CasoComando{"OpenVoucherShortForm", cmd::AbreCompNaoFiscalVinc2,
                    K({"CARTAO", kEnter, "5000", kEnter, "12", kEnter, kEnter, kEnter, kEnter,
                       kEnter, kEnter}),
                    {ESC("BCARTAO          " "00000000005000" "000012")}},
        CasoComando{"OpenVoucherWithTheConsumer", cmd::AbreCompNaoFiscalVinc2,
                    K({"Cartao", kEnter, "5000", kEnter, "12", kEnter, kCpf11, kEnter, "Ana",
                       kEnter, kEnter, kEnter, kEnter}),
                    {ESC("BCartao          " "00000000005000" "000012" + kCpf11 + Brancos(18) +
                         "Ana")}},
        CasoComando{"OpenVoucherEscapeInTheAmount", cmd::AbreCompNaoFiscalVinc2,
                    K({"Cartao", kEnter, "5", kEsc}), {}},
        CasoComando{"OpenVoucherRightAfterIs18Bytes", cmd::AbreCompNaoFiscalVinc,
                    K({"Cartao", kEnter, kEnter}), {ESC("BCartao          ")}},
        CasoComando{"OpenVoucherRightAfterEscape", cmd::AbreCompNaoFiscalVinc, K({"Ca", kEsc}), {}},
        CasoComando{"MoveBetweenFormsIs48Bytes", cmd::Estorno,
                    K({"Dinheiro", kEnter, "Cartao", kEnter, "1000", kEnter, kEnter}),
                    {ESC("JDinheiro        Cartao          00000000001000")}},
        CasoComando{"MoveEscapeInTheSecondForm", cmd::Estorno, K({"Dinheiro", kEnter, kEsc}), {}},
        CasoComando{"ReverseVoucherEmpty", cmd::EstornoDeCDC,
                    K({kEnter, kEnter, kEnter, kEnter, kEnter}), {ESC("f")}},
        CasoComando{"ReverseVoucherShortCpfThenName", cmd::EstornoDeCDC,
                    K({kCpf11, kEnter, "Ana", kEnter, kEnter, kEnter, kEnter}),
                    {ESC("f" + kCpf11 + Brancos(18) + "Ana")}}),
    nome_do_caso);

// The name and its Enter complete the form, and no key is left for the status, so the exception
// comes while the refusal is on display. The two bytes after the ACK must be shown as they came.
TEST_F(CupomTest, OpeningAVoucherRightAfterShowsItsStatus) {
  // A refusal: "Comando Invalido".
  respostas = {{0x06, 0x08, 0x01}};
  env.keys.push(K({"Cartao", kEnter}));
  EXPECT_THROW(cmd::AbreCompNaoFiscalVinc(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("ACK 08 01"));
  EXPECT_EQ(comm::pending(), 0u) << "the reply was left for the next menu to discard";
}

// The closing marks a percentage with a capital letter and four digits, and an amount with a small
// letter and fourteen. With both surcharge and discount that gives 3 + 4 + 4 = 11 bytes or 3 + 14
// + 14 = 31; with one of them, 7 or 17. The item adjustments keep the capital and change the width
// alone, four digits or eight. Item numbers are filled with zeros on the left, so item 2 is 0002
// in the plain cancel and 002 in the adjustments. An Escape in the last field still sends nothing,
// even with the earlier ones complete.
INSTANTIATE_TEST_SUITE_P(
    NaoFiscal, ComandoTest,
    ::testing::Values(
        CasoComando{"OpenEmptyIs2Bytes", cmd::AbreNaoFis,
                    K({kEnter, kEnter, kEnter, kEnter, kEnter}), {ESC("M")}},
        CasoComando{"OpenNameOnly", cmd::AbreNaoFis,
                    K({kEnter, "Ana", kEnter, kEnter, kEnter, kEnter}),
                    {ESC("M" + Brancos(29) + "Ana")}},
        CasoComando{"AmountOnTotalizer1Is18Bytes", cmd::EfetuaNaoFis,
                    K({"1", kEnter, "2500", kEnter, kEnter}), {ESC("N01" "00000000002500")}},
        CasoComando{"AmountEscape", cmd::EfetuaNaoFis, K({"1", kEnter, "2", kEsc}), {}},
        CasoComando{"ClosingBothPercentIs11Bytes", cmd::IniciaFechamentoNF,
                    K({"t", "p", "200", kEnter, "300", kEnter, kEnter}), {ESC("OT02000300")}},
        CasoComando{"ClosingBothAmountsIs31Bytes", cmd::IniciaFechamentoNF,
                    K({"T", "V", "200", kEnter, "300", kEnter, kEnter}),
                    {ESC("Ot" "00000000000200" "00000000000300")}},
        CasoComando{"ClosingSurchargePercentIs7Bytes", cmd::IniciaFechamentoNF,
                    K({"a", "p", "150", kEnter, kEnter}), {ESC("OA0150")}},
        CasoComando{"ClosingDiscountAmountIs17Bytes", cmd::IniciaFechamentoNF,
                    K({"d", "v", "150", kEnter, kEnter}), {ESC("Od00000000000150")}},
        CasoComando{"ClosingEscapeAtTheSecondChoice", cmd::IniciaFechamentoNF, K({"t", kEsc}), {}},
        CasoComando{"ClosingEscapeInTheDiscount", cmd::IniciaFechamentoNF,
                    K({"t", "p", "2", kEnter, "3", kEsc}), {}},
        CasoComando{"CancelWithTheConsumer", cmd::CancelaComprovanteNF,
                    K({kCpf11, kEnter, kEnter, "Rua B", kEnter, kEnter, kEnter}),
                    {ESC("Q" + kCpf11 + Brancos(18) + Brancos(30) + "Rua B")}},
        CasoComando{"ManagementReport", cmd::AbreRelatorioGerencial, K({"2", kEnter, kEnter}),
                    {ESC("S02")}},
        CasoComando{"ManagementReportEscape", cmd::AbreRelatorioGerencial, K({kEsc}), {}},
        CasoComando{"VoucherSubtotal", cmd::SubtotalizaComprovanteNaoFiscal, K({kEnter}),
                    {ESC("k")}},
        CasoComando{"VoucherSubtotalDiscount", cmd::AcrescimoDescontoEmSubtotalDeCNF,
                    K({"d", "v", "99", kEnter, kEnter}), {ESC("ld00000000000099")}},
        CasoComando{"VoucherCancelSubtotalDiscount", cmd::CancelaAcrDescEmSubtotalDeCNF,
                    K({"d", kEnter}), {ESC("mD")}},
        CasoComando{"VoucherTotalize", cmd::TotalizaComprovanteNaoFiscal, K({kEnter}), {ESC("n")}},
        // The item cancel takes four digits, the adjustments three.
        CasoComando{"VoucherCancelItemHasFourDigits", cmd::CancitNaoFiscal,
                    K({"2", kEnter, kEnter}), {ESC("t0002")}},
        CasoComando{"VoucherItemDiscountPercentIs10Bytes", cmd::AcresDescItemNaoFiscal,
                    K({"d", "p", "2", kEnter, "500", kEnter, kEnter}), {ESC("uD0020500")}},
        CasoComando{"VoucherItemSurchargeAmountIs14Bytes", cmd::AcresDescItemNaoFiscal,
                    K({"a", "v", "2", kEnter, "50", kEnter, kEnter}), {ESC("uA00200000050")}},
        CasoComando{"VoucherCancelItemSurcharge", cmd::CancelaAcrescDescEmItemNaoFiscal,
                    K({"a", "2", kEnter, kEnter}), {ESC("vA002")}}),
    nome_do_caso);

// --- The menus --------------------------------------------------------------

struct CasoMenu4b {
  // Used as the suffix of the test's name, so it must be unique in the table and made of letters
  // and digits, as GoogleTest requires.
  const char* nome;
  std::vector<int> digitado;  // ends with the Escapes that leave the menus
  // In the order sent; empty when the keys must send nothing.
  std::vector<std::string> esperado;
};

// CupomTest brings the key queue and the recorded payloads, and WithParamInterface brings the row
// that GetParam returns.
class Menu4bTest : public CupomTest, public ::testing::WithParamInterface<CasoMenu4b> {};

// Menu4b has to return by itself: a row one Escape short would end in KeysExhausted, and one
// Escape too many would be left pending.
TEST_P(Menu4bTest, RunsTheEntryChosen) {
  const CasoMenu4b& c = GetParam();
  env.keys.push(c.digitado);
  cmd::Menu4b();
  EXPECT_EQ(payloads, c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u) << "a menu ended before its Escape";
}

// Withdrawal reads 0 for the entry, 1 and Enter for the amount, Enter for an empty form, Enter for
// the status and Escape to leave. From entry 0 the bar wraps to 17, so one Up reaches the submenu
// and two reach entry 16. NovosByTheBar runs two commands in one visit, which shows that the
// submenu comes back after a status; its first Escape returns to Menu4b and the second leaves it.
INSTANTIATE_TEST_SUITE_P(
    Menu4b, Menu4bTest,
    ::testing::Values(
        CasoMenu4b{"Withdrawal", K({"0", "1", kEnter, kEnter, kEnter, kEsc}),
                   {ESC("\x19" "SA" "00000000000001")}},
        CasoMenu4b{"Supply", K({"1", "1", kEnter, kEnter, kEnter, kEsc}),
                   {ESC("\x19" "SU" "00000000000001")}},
        CasoMenu4b{"CloseReport", K({"4", kEnter, kEsc}), {ESC("\x15")}},
        CasoMenu4b{"Reprint", K({"8", kEnter, kEsc}), {ESC("\\")}},
        CasoMenu4b{"SecondCopy", K({"e", kEnter, kEsc}), {ESC("[")}},
        CasoMenu4b{"ManagementReportByLetter", K({"d", "1", kEnter, kEnter, kEsc}), {ESC("S01")}},
        CasoMenu4b{"VoucherRightAfterByTheBar", K({kUp, kUp, kEnter, "Cartao", kEnter, kEnter, kEsc}),
                   {ESC("BCartao          ")}},
        CasoMenu4b{"NovosByTheBar", K({kUp, kEnter, "0", kEnter, "4", "3", kEnter, kEnter, kEsc,
                                       kEsc}),
                   {ESC("k"), ESC("t0003")}},
        // The voucher's submenu has seven entries; the letters do nothing.
        CasoMenu4b{"NovosLettersDoNothing", K({kUp, kEnter, "7", "a", kEsc, kEsc}), {}}),
    [](const auto& row) { return std::string(row.param.nome); });

// The list is drawn before the first key is read, so an empty queue is enough. F labels index 15;
// entries 16 and 17 have no key of their own and show blank brackets.
TEST_F(CupomTest, Menu4bListsItsEighteenEntries) {
  EXPECT_THROW(cmd::Menu4b(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Operacoes nao Sujeitas ao ICMS"));
  EXPECT_TRUE(env.shows("[ 0 ] - Sangria"));
  EXPECT_TRUE(env.shows("[ F ] - ESTORNO DE VINCULADO"));
  EXPECT_TRUE(env.shows("[   ] - ABRE VINCULADO IMEDIATAMENTE APOS"));
  EXPECT_TRUE(env.shows("[   ] - NOVOS"));
}

TEST_F(CupomTest, Menu4bF1ShowsTheDump) {
  // The Enter closes the status first, so that F1 is read by the menu.
  env.keys.push(K({"4", kEnter, kF1}));
  EXPECT_THROW(cmd::Menu4b(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
  // Payload 1B 15 and two bytes of checksum give the length 04 00, low byte first; the checksum is
  // 1B + 15 = 30.
  EXPECT_TRUE(env.shows("02 04 00 1B 15 30 00"));
}

// The subtotal is sent first, so there is a frame that a dump could show. F1 in the submenu must
// neither draw it nor fall through to Menu4b, where the same key does.
TEST_F(CupomTest, NovosCNFF1DoesNothing) {
  env.keys.push(K({kUp, kEnter, "0", kEnter, kF1}));
  EXPECT_THROW(cmd::Menu4b(), platform::KeysExhausted);
  EXPECT_FALSE(env.shows("DUMP DOS DADOS"));
  // Index 6 is the last of the submenu's seven entries, which shows that the keys ran out in the
  // submenu and not before it was drawn.
  EXPECT_TRUE(env.shows("[ 6 ] - CANCELA ACRESCIMO/DESCONTO EM ITEM NAO FISCAL"));
}

}  // namespace
}  // namespace cmdcfis_teste
