// Opening a coupon with or without the consumer, cancelling the last one,
// and the departmental item sale.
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
using namespace std::string_literals;


// These three constants fill their fields exactly, at 29, 30 and 40 characters. A full field moves
// on without Enter, so changing a length here would shift the keys that follow into the wrong
// field.
const std::string kCpf29 = "12345678901234567890123456789";
const std::string kNome30 = "Maria da Silva Pereira Santos.";
const std::string kEnd40 = "Rua das Flores, 1234, apto 56, Centro...";

INSTANTIATE_TEST_SUITE_P(
    Abre, ComandoTest,
    ::testing::Values(
        // NAO: ESC and the command byte, which is zero.
        CasoComando{"WithoutConsumer", cmd::AbreFis2, K({"0", kEnter}), {"\x1B\0"s}},
        // The printer finds each field by its place: a short CPF is padded
        // to its 29 columns, so the name is not lost after it.
        CasoComando{"ShortCpfIsPaddedBeforeTheName", cmd::AbreFis2,
                    K({"1", "12345678901", kEnter, "Joao", kEnter, kEnter, kEnter, kEnter}),
                    {"\x1B\0"s "12345678901" + std::string(18, ' ') + "Joao"}},
        CasoComando{"ShortCpfAlone", cmd::AbreFis2,
                    K({"1", "12345678901", kEnter, kEnter, kEnter, kEnter, kEnter}),
                    {"\x1B\0"s "12345678901"}},
        CasoComando{"FullCpfShortNameThenAddress", cmd::AbreFis2,
                    K({"1", kCpf29, "Joao", kEnter, "Rua A", kEnter, kEnter, kEnter}),
                    {"\x1B\0"s + kCpf29 + "Joao" + std::string(26, ' ') + "Rua A"}},
        // A skipped field between two typed ones goes as blanks.
        CasoComando{"OnlyTheSecondAddressLine", cmd::AbreFis2,
                    K({"1", kEnter, kEnter, kEnter, "Centro", kEnter, kEnter}),
                    {"\x1B\0"s + std::string(99, ' ') + "Centro"}},
        CasoComando{"AllFieldsFullIs141Bytes", cmd::AbreFis2,
                    K({"1", kCpf29, kNome30, kEnd40, kEnd40, kEnter}),
                    {"\x1B\0"s + kCpf29 + kNome30 + kEnd40 + kEnd40}},
        // Escape at the question gives the coupon up; Escape in an open
        // field where something was typed only empties it.
        CasoComando{"EscapeAtTheQuestionAbandons", cmd::AbreFis2, K({kEsc}), {}},
        CasoComando{"TypedThenEscapeEmptiesTheField", cmd::AbreFis2,
                    K({"1", "123", kEsc, kEnter, kEnter, kEnter, kEnter}), {"\x1B\0"s}},
        CasoComando{"CancelKeepsEachFieldInItsPlace", cmd::CancelaCupomFiscal,
                    K({"12345678901", kEnter, "Joao", kEnter, kEnter, "Centro", kEnter, kEnter}),
                    {ESC("\x0E" "12345678901" + std::string(18, ' ') + "Joao" +
                         std::string(26, ' ') + std::string(40, ' ') + "Centro")}},
        CasoComando{"CancelAllFull", cmd::CancelaCupomFiscal,
                    K({kCpf29, kNome30, kEnd40, kEnd40, kEnter}),
                    {ESC("\x0E" + kCpf29 + kNome30 + kEnd40 + kEnd40)}},
        CasoComando{"CancelWithNothingTyped", cmd::CancelaCupomFiscal,
                    K({kEnter, kEnter, kEnter, kEnter, kEnter}), {ESC("\x0E")}}),
    nome_do_caso);

// ESC and the zero byte, then 29 + 30 + 40 + 40, give 2 + 139 = 141. It measures the length on its
// own, so a wrong width in the constants above would not go unnoticed.
TEST_F(CupomTest, OpeningWithAFullConsumerIs141Bytes) {
  env.keys.push(K({"1", kCpf29, kNome30, kEnd40, kEnd40, kEnter}));
  cmd::AbreFis2();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].size(), 141u);
}

// The departmental sale: the `super` record, then the code and the
// description, each ended by a zero byte.
const std::vector<int> kSuperFixos =
    K({"f1", "1990", kEnter, "2500", kEnter, "50", kEnter, kEnter, "0", kEnter, "1", "u",
       kEnter});
// The widths are 2 + 9 + 7 + 10 + 10 + 2 + 20 + 2 = 62. The tax code f1 goes out in capitals while
// the unit u stays as typed and gains a space. The department needs both characters: the Enter
// between its 0 and 1 is ignored. No key is typed for the twenty zeros.
const std::string kSuperRegistro =
    "F1" "000001990" "0002500" "0000000050" "0000000000" "01" + std::string(20, '0') + "u ";

// The unnamed namespace keeps this copy private to its file, so it does not clash at link time
// with the function of the same name in the ticket tests.
std::vector<int> mais(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Unlike the fixed record, the code and the description are not padded; the zero byte alone tells
// where each one ends, so it is sent even when the text is empty. With 789 and Cafe torrado the
// frame is 64 + 4 + 13 = 81 bytes. The 200th character closes the description without Enter.
// Escape in the fields tried here drops the whole sale, where in the consumer's fields it only
// empties one.
INSTANTIATE_TEST_SUITE_P(
    SuperVenda, ComandoTest,
    ::testing::Values(
        CasoComando{"EmptyCodeAndDescriptionIs66Bytes", cmd::SuperVenda,
                    mais(kSuperFixos, K({kEnter, kEnter, kEnter})),
                    {ESC("?" + kSuperRegistro + "\0\0"s)}},
        CasoComando{"CodeAndDescription", cmd::SuperVenda,
                    mais(kSuperFixos, K({"789", kEnter, "Cafe torrado", kEnter, kEnter})),
                    {ESC("?" + kSuperRegistro + "789\0Cafe torrado\0"s)}},
        CasoComando{"DescriptionEndsAt200", cmd::SuperVenda,
                    mais(kSuperFixos, K({"1", kEnter, std::string(200, 'd'), kEnter})),
                    {ESC("?" + kSuperRegistro + "1\0"s + std::string(200, 'd') + "\0"s)}},
        CasoComando{"EscapeInTheDepartment", cmd::SuperVenda,
                    K({"f1", "1990", kEnter, "2500", kEnter, "50", kEnter, kEnter, "0", kEsc}),
                    {}},
        CasoComando{"EscapeInTheUnit", cmd::SuperVenda,
                    K({"f1", "1990", kEnter, "2500", kEnter, "50", kEnter, kEnter, "01", kEsc}),
                    {}},
        CasoComando{"EscapeInTheCode", cmd::SuperVenda, mais(kSuperFixos, K({"78", kEsc})), {}},
        CasoComando{"EscapeInTheDescription", cmd::SuperVenda,
                    mais(kSuperFixos, K({"78", kEnter, "Ca", kEsc})), {}},
        CasoComando{"EscapeInTheTaxCode", cmd::SuperVenda, K({"f", kEsc}), {}}),
    nome_do_caso);

TEST_F(CupomTest, SuperVendaEmptyEndsInTwoZeroBytes) {
  env.keys.push(mais(kSuperFixos, K({kEnter, kEnter, kEnter})));
  cmd::SuperVenda();
  ASSERT_EQ(payloads.size(), 1u);
  // ESC, the question mark and the 62-byte record make 64, and the two terminators bring it to 66.
  // The check is fatal because the next line cuts the string at 64.
  ASSERT_EQ(payloads[0].size(), 66u);
  // Both terminators must be compared as real bytes: without the s suffix the expected text would
  // be an empty string.
  EXPECT_EQ(payloads[0].substr(64), "\0\0"s);
}

}  // namespace
}  // namespace cmdcfis_teste
