// Extended keys (function keys, arrows, Home, End) where the console waits
// for "a key" and in the text fields: the key is taken whole, so its scan
// code never lands in the field that comes next, and a text field shows
// and sends only what was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cheque.h"
#include "commands/cmdcfis.h"
#include "commands/cmdini.h"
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

const int kF2 = keys::function_key(2);  // scan code 0x3C, "<"

// The cheque form up to its positions; the first position is then typed
// as the row says and the twelve others left to their defaults.
const std::vector<int> kDados =
    K({"1250", kEnter, "Fulano de Tal", kEnter, "Curitiba", kEnter, "24", "12", "2026"});
const std::string kDadosRecord = std::string("00000000001250") + pad("Fulano de Tal", 45) +
                                 pad("Curitiba", 27) + "24" "12" "2026";
std::string cheque_tq40(int primeira) {
  return ESC("9" + kDadosRecord +
             bytes({primeira, 20, 3, 4, 22, 53, 59, 70, 3, 6, 8, 10, 12}) + std::string(1, '\0'));
}
std::vector<int> cheque_com(const std::vector<int>& primeira) {
  return kDados + primeira + vezes(12, K({kEnter})) + K({kAltS, kEnter});
}

void CupomCancelaEDepoisUnidade() { cmd::Menu2(0); }

INSTANTIATE_TEST_SUITE_P(
    Estendidas, ComandoTest,
    ::testing::Values(
        // The refusal of a negative cheque position, closed by an extended
        // key: the position typed after it is the one sent (it went out as
        // 0, and the 7 spilled into the next position).
        CasoComando{"ChequeRefusalClosedByF2", cmd::Cheque_tq40,
                    cheque_com(K({"-5", kF2, "07"})), {cheque_tq40(7)}},
        CasoComando{"ChequeRefusalClosedByLeft", cmd::Cheque_tq40,
                    cheque_com(K({"-5", keys::kLeft, "07"})), {cheque_tq40(7)}},
        CasoComando{"ChequeRefusalClosedByHome", cmd::Cheque_tq40,
                    cheque_com(K({"-5", keys::kHome, "07"})), {cheque_tq40(7)}},
        // The refusal of a one-byte amount field.
        CasoComando{"SpacingRefusalClosedByEnd", cmd::Linesp,
                    K({"300", kEnter, keys::kEnd, "030", kEnter, kEnter}), {ESC(bytes({'<', 30}))}},
        // The status window closed by F2: the next form gets only its own
        // keys.
        CasoComando{"StatusClosedByF2", CupomCancelaEDepoisUnidade,
                    K({"2", kF2, "C", "kg", kF2, kEsc}), {ESC("\x0D"), ESC(">3kg")}},
        CasoComando{"StatusClosedByDel", CupomCancelaEDepoisUnidade,
                    K({"2", keys::kDel, "C", "kg", kEnter, kEsc}), {ESC("\x0D"), ESC(">3kg")}},
        // An open text field with arrows, Home and End sends what it shows.
        CasoComando{"OpenFieldWithArrowsSendsWhatItShows", cmd::CancelaCupomFiscal,
                    K({"AB", keys::kLeft, "C", keys::kHome, "D", keys::kEnd, kEnter, kEnter,
                       kEnter, kEnter, kEnter}),
                    {ESC("\x0E" "ABCD")}}),
    nome_do_caso);

// A "press a key" window closed by an extended key: its scan code is not
// also the key that closes the status window after it.
TEST_F(CupomTest, ResultWindowClosedByF2LeavesTheStatusItsOwnKey) {
  respostas = {{0x06, '0', '5', 0, 0}};
  env.keys.push(K({"Ticket", kEnter, "1", kF2}));
  // The status window is still waiting for its key.
  EXPECT_THROW(cmd::PrgFormas(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("STATUS")) << env.screen();
  EXPECT_EQ(payloads, std::vector<std::string>{ESC("GTicket          1")});
}

}  // namespace
}  // namespace cmdcfis_teste
