// The one yes/no question and the one wait for a whole key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/pergunta.h"

namespace {

using testing_support::HeadlessTest;
using ui::Resposta;

// One row of the table: the keys queued before the question opens and the answer they must give.
// The last key has to be the one that ends the question, since the test demands an empty queue
// afterwards.
struct CasoPergunta {
  const char* nome;
  std::vector<int> teclas;
  Resposta esperada;
};

class PerguntaTest : public HeadlessTest, public testing::WithParamInterface<CasoPergunta> {};

TEST_P(PerguntaTest, AnswersOnlyWithItsTwoItemsOrEscape) {
  const CasoPergunta& c = GetParam();
  env.keys.push(c.teclas);
  EXPECT_EQ(ui::PerguntaSimNao(10, 5, 60, 10, "Confirma?", ui::Grafia::NaoSim), c.esperada);
  // The answer alone cannot prove that a key was ignored. In LetterAsksAgain, taking 'a' as No
  // would also return Nao, but the '0' would still be queued and pending() would be 1.
  EXPECT_EQ(env.keys.pending(), 0u) << "the answer came before the last key";
}

// Enter alone gives Nao and Down then Enter gives Sim, so these rows also pin the bar's starting
// place on the No item. The nome becomes part of the test's name, so it must be unique and free of
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Teclas, PerguntaTest,
    testing::Values(
        CasoPergunta{"ZeroIsNo", {keys::key_word_of('0')}, Resposta::Nao},
        CasoPergunta{"OneIsYes", {keys::key_word_of('1')}, Resposta::Sim},
        CasoPergunta{"EnterOnTheBarIsNo", {keys::kEnter}, Resposta::Nao},
        CasoPergunta{"BarDownThenEnterIsYes", {keys::kDown, keys::kEnter}, Resposta::Sim},
        CasoPergunta{"EscapeAbandons", {keys::kEsc}, Resposta::Abandona},
        // Keys that name no answer are no answer: the question stays.
        CasoPergunta{"OtherDigitAsksAgain", {keys::key_word_of('5'), keys::kEsc}, Resposta::Abandona},
        CasoPergunta{"LetterAsksAgain", {keys::key_word_of('a'), keys::key_word_of('0')}, Resposta::Nao},
        CasoPergunta{"F1AsksAgain", {keys::kF1, keys::key_word_of('1')}, Resposta::Sim}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(HeadlessTest, EachSpellingShowsItsItemsAndLeavesNoTrace) {
  // A copy taken before the first question and compared after each spelling, so leftovers fail in
  // the pass that made them.
  const platform::CellScreen antes = ui::console().cells;
  struct Caso {
    ui::Grafia g;
    const char* nao;
    const char* sim;
  };
  for (const Caso& c : {Caso{ui::Grafia::NaoSim, "[ 0 ] - Nao", "[ 1 ] - Sim"},
                        Caso{ui::Grafia::NAOSIM, "[ 0 ] - NAO", "[ 1 ] - SIM"},
                        Caso{ui::Grafia::Curta, " NAO", " SIM"}}) {
    // The screen as the question shows it, taken while it waits.
    static std::string visto;
    // The string is static so that the hook, a lambda without captures, can reach it, and it
    // therefore keeps its text between passes. Without this clear, a hook that never ran could go
    // unseen: " NAO" would be found in the second pass's "[ 0 ] - NAO".
    visto.clear();
    ui::set_menu_discard_hook([] { visto = ui::row_text(7) + ui::row_text(8); });
    env.keys.push(keys::kEsc);
    EXPECT_EQ(ui::PerguntaSimNao(9, 5, 69, 10, "Titulo?", c.g), Resposta::Abandona);
    ui::set_menu_discard_hook(nullptr);
    EXPECT_NE(visto.find(c.nao), std::string::npos) << visto;
    EXPECT_NE(visto.find(c.sim), std::string::npos) << visto;
    EXPECT_EQ(ui::console().cells, antes);
  }
}

// A window that waits for a key takes all of it: nothing of an extended
// key is left for the next read.
struct CasoTecla {
  const char* nome;
  int palavra;
  // A plain key is expected as its character code, an extended one as ui::kEstendida plus its
  // second byte.
  int esperada;
};

class TeclaInteiraTest : public HeadlessTest, public testing::WithParamInterface<CasoTecla> {};

TEST_P(TeclaInteiraTest, TakesBothBytesOfAnExtendedKey) {
  const CasoTecla& c = GetParam();
  env.keys.push(c.palavra);
  // The '7' is a marker behind the key under test. If only the first byte of Left were taken, the
  // next read would meet 0x4B instead of '7'.
  env.keys.push(keys::key_word_of('7'));
  EXPECT_EQ(ui::EsperaTecla(), c.esperada);
  EXPECT_EQ(ui::getch2(), '7') << "the next read met what was left of the key";
}

TEST_P(TeclaInteiraTest, FromTheLiveKeyboardToo) {
  const CasoTecla& c = GetParam();
  env.keys.push(c.palavra);
  env.keys.push(keys::key_word_of('7'));
  EXPECT_EQ(ui::EsperaTeclaDireta(), c.esperada);
  EXPECT_EQ(ui::getch(), '7');
}

// Each row runs through both tests above, so the queued and the live wait must agree on the same
// value.
INSTANTIATE_TEST_SUITE_P(
    Teclas, TeclaInteiraTest,
    testing::Values(CasoTecla{"Letter", keys::key_word_of('s'), 's'},
                    CasoTecla{"Escape", keys::kEsc, 27},
                    CasoTecla{"Enter", keys::kEnter, 13},
                    CasoTecla{"F1", keys::kF1, ui::kEstendida + 0x3B},
                    CasoTecla{"F2", keys::function_key(2), ui::kEstendida + 0x3C},
                    CasoTecla{"Left", keys::kLeft, ui::kEstendida + 0x4B},
                    CasoTecla{"Home", keys::kHome, ui::kEstendida + 0x47},
                    CasoTecla{"End", keys::kEnd, ui::kEstendida + 0x4F},
                    CasoTecla{"PageDown", keys::kPgDn, ui::kEstendida + 0x51}),
    [](const auto& row) { return std::string(row.param.nome); });

}  // namespace
