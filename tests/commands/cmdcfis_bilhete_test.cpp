// The passenger ticket's opening: keys typed -> payload bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cmdcfis.h"
#include "platform/cp850.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;

// Joins two key lists in typing order. The first list is taken by value, so the append changes a
// copy and kViagem stays intact for the next case.
std::vector<int> mais(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Flags 1, 1, 0; every text left with Enter; boarding 05/03/99 14:30:00;
// seat 12, platform 3, type 1.
const std::vector<int> kViagem =
    K({"110", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, "05", "03", "99", "14", "30", "00",
       "12", kEnter, "3", kEnter, "1", kEnter});
// Three flags, six blank texts of 40, twelve date and time digits, then seat, platform and type in
// 2, 3 and 1 digits: 3 + 240 + 12 + 6 = 261 bytes. ESC and % make it 263. Numbers are filled with
// zeros on the left, so the platform typed as 3 travels as 003.
const std::string kFixo = "110" + std::string(240, ' ') + "050399143000" "12" "003" "1";

INSTANTIATE_TEST_SUITE_P(
    Bilhete, ComandoTest,
    ::testing::Values(
        CasoComando{"StateWithoutConsumerIs265Bytes", cmd::Bilhete,
                    mais(kViagem, K({"SP", "0", kEnter})), {ESC("%" + kFixo + "SP")}},
        CasoComando{"NothingAfterTheFixedPartIs263Bytes", cmd::Bilhete,
                    mais(kViagem, K({kEnter, "0", kEnter})), {ESC("%" + kFixo)}},
        // A one-letter state is padded: the document keeps its place.
        CasoComando{"OneLetterStateBeforeTheConsumer", cmd::Bilhete,
                    mais(kViagem, K({"S", kEnter, "1", "123", kEnter, "Ana", kEnter, kEnter,
                                     kEnter, kEnter})),
                    {ESC("%" + kFixo + "S " "123" + std::string(26, ' ') + "Ana")}},
        CasoComando{"EscapeAtTheQuestionAbandons", cmd::Bilhete,
                    mais(kViagem, K({"RJ", kEsc})), {}},
        CasoComando{"YesAsksTheConsumer", cmd::Bilhete,
                    mais(kViagem, K({"RJ", "1", kEnter, kEnter, kEnter, "Centro", kEnter,
                                     kEnter})),
                    {ESC("%" + kFixo + "RJ" + std::string(99, ' ') + "Centro")}},
        // Escape in the state only empties it.
        CasoComando{"EscapeInTheStateEmptiesIt", cmd::Bilhete,
                    mais(kViagem, K({"S", kEsc, "0", kEnter})), {ESC("%" + kFixo)}},
        CasoComando{"TextsTyped", cmd::Bilhete,
                    K({"001", "Sao Paulo", kEnter, "Santos", kEnter, "L10", kEnter, "P1", kEnter,
                       "Rui", kEnter, "Centro", kEnter, "01", "02", "03", "04", "05", "06", "1",
                       kEnter, kEnter, kEnter, kEnter, "0", kEnter}),
                    {ESC("%001" "Sao Paulo" + std::string(31, ' ') + "Santos" +
                         std::string(34, ' ') + "L10" + std::string(37, ' ') + "P1" +
                         std::string(38, ' ') + "Rui" + std::string(37, ' ') + "Centro" +
                         std::string(34, ' ') + "010203040506" "01" "000" "0")}},
        // A flag above 1 is erased and asked again.
        CasoComando{"FlagAboveOneIsAskedAgain", cmd::Bilhete,
                    mais(K({"2"}), mais(kViagem, K({kEnter, "0", kEnter}))), {ESC("%" + kFixo)}},
        CasoComando{"EscapeInAFlagAbandons", cmd::Bilhete, K({"1", kEsc}), {}},
        CasoComando{"EscapeInATextAbandons", cmd::Bilhete, K({"110", "Sa", kEsc}), {}},
        CasoComando{"EscapeInTheBoardingAbandons", cmd::Bilhete,
                    K({"110", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, "05", "0", kEsc}),
                    {}},
        CasoComando{"EscapeInTheTypeAbandons", cmd::Bilhete,
                    K({"110", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, "05", "03", "99",
                       "14", "30", "00", "12", kEnter, "3", kEnter, kEsc}),
                    {}}),
    nome_do_caso);

// Only the first flag is typed, so the handler throws when it asks for the second. The labels and
// the template must therefore be drawn before the fields are filled in.
TEST_F(CupomTest, TicketScreenShowsItsLabelsAndTemplate) {
  env.keys.push(K({"1"}));
  EXPECT_THROW(cmd::Bilhete(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows(" EMITE CANHOTO: "));
  EXPECT_TRUE(env.shows(" AGÊNCIA:"_cp));
  EXPECT_TRUE(env.shows(" UF DESTINO:"));
  // The five blanks in the middle are two for the year, one gap and two for the hour. The
  // separators exist on the screen only; the payload carries twelve bare digits.
  EXPECT_TRUE(env.shows("  /  /     :  :  "));
}

TEST_F(CupomTest, TicketPayloadLengths) {
  env.keys.push(mais(kViagem, K({"SP", "0", kEnter})));
  cmd::Bilhete();
  // The four consumer fields are typed to their full widths, so the one Enter left is for the
  // status display.
  env.keys.push(mais(kViagem, K({"SP", "1", std::string(29, 'r'), std::string(30, 'n'),
                                 std::string(40, 'e'), std::string(40, 'f'), kEnter})));
  cmd::Bilhete();
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0].size(), 265u);
  // 265 bytes up to the state, plus 29 + 30 + 40 + 40 = 139 for the consumer.
  EXPECT_EQ(payloads[1].size(), 404u);
}

}  // namespace
}  // namespace cmdcfis_teste
