// Texts of varying length laid side by side in a payload, and what the
// message window's area shows of a text longer than itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campos_test_keys.h"
#include "commands/campos.h"
#include "platform/keys.h"
#include "support/headless_fixture.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace {

using campos_teste::K;
using campos_teste::kAltS;
using cmd::CampoDelimitado;
using cmd::Enter;

class LimitesTest : public testing_support::HeadlessTest {};

// --- The field-boundary rule ------------------------------------------------

struct CasoLimites {
  const char* nome;
  std::vector<std::string> textos;  // widths 3, 4, 2
  std::string esperado;
};

class DelimitadosTest : public ::testing::TestWithParam<CasoLimites> {};

TEST_P(DelimitadosTest, PadsEveryFieldBeforeTheLastTyped) {
  const CasoLimites& c = GetParam();
  const std::size_t larguras[] = {3, 4, 2};
  std::vector<CampoDelimitado> campos;
  for (std::size_t i = 0; i < c.textos.size(); ++i) campos.push_back({c.textos[i], larguras[i]});
  std::string p = "XY";
  cmd::AnexaDelimitados(p, campos);
  EXPECT_EQ(p, "XY" + c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Campos, DelimitadosTest,
    ::testing::Values(CasoLimites{"NothingTypedAddsNothing", {"", "", ""}, ""},
                      CasoLimites{"OnlyTheFirstGoesAsTyped", {"a", "", ""}, "a"},
                      CasoLimites{"ShortFirstIsPaddedBeforeTheSecond", {"a", "bc", ""}, "a  bc"},
                      CasoLimites{"SkippedFieldsGoAsBlanks", {"", "", "z"}, "       z"},
                      CasoLimites{"AllFullIsUnchanged", {"abc", "defg", "hi"}, "abcdefghi"},
                      CasoLimites{"TooLongIsCutToItsWidth", {"abcdef", "g", ""}, "abcg"},
                      CasoLimites{"LastTypedIsNotPadded", {"abc", "d", "xy"}, "abcd   xy"}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(LimitesTest, ConsumerFieldsGoInTheirPlaces) {
  cmd::Consumidor c{"123", "", "Rua", ""};
  std::string p;
  cmd::AnexaConsumidor(p, c);
  EXPECT_EQ(p, "123" + std::string(26, ' ') + std::string(30, ' ') + "Rua");
}

TEST_F(LimitesTest, EnterEndsAnEmptyFieldEmptyAndPadsAnyOther) {
  const cmd::Teclas forma{16, Enter::VazioOuCompleta, false, false};
  std::string p;
  env.keys.push(K({keys::kEnter}));
  ASSERT_TRUE(cmd::LeCampo(5, 3, forma, p));
  EXPECT_EQ(p, "");
  env.keys.push(K({"Cartao", keys::kEnter}));
  ASSERT_TRUE(cmd::LeCampo(5, 3, forma, p));
  EXPECT_EQ(p, "Cartao          ");
}

// --- What the message area shows ---------------------------------------------

struct CasoVista {
  const char* nome;
  std::string texto;  // in an area of 4 columns by 2 rows
  std::vector<std::string> linhas;
  int x, y;
};

class VistaTest : public ::testing::TestWithParam<CasoVista> {};

TEST_P(VistaTest, ShowsTheLinesThatEndAtTheCursor) {
  const CasoVista& c = GetParam();
  const cmd::VistaMensagem v = cmd::VisaoMensagem(c.texto, 4, 2);
  EXPECT_EQ(v.linhas, c.linhas);
  EXPECT_EQ(v.cursor_x, c.x);
  EXPECT_EQ(v.cursor_y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Campos, VistaTest,
    ::testing::Values(
        CasoVista{"Empty", "", {""}, 1, 1},
        CasoVista{"ShortLine", "ab", {"ab"}, 3, 1},
        // A full line puts the cursor at the start of the next one.
        CasoVista{"FullLineWraps", "abcd", {"abcd", ""}, 1, 2},
        CasoVista{"LineFeed", "ab\nc", {"ab", "c"}, 2, 2},
        CasoVista{"LongerThanTheAreaScrolls", "abcdefghij", {"efgh", "ij"}, 3, 2},
        CasoVista{"CursorOnAFreshLineBelowAFullArea", "abcdefgh", {"efgh", ""}, 1, 2},
        CasoVista{"LineFeedsBeyondTheArea", "a\nb\nc\n", {"c", ""}, 1, 2}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(LimitesTest, ALongTextKeepsTheCursorsLineInItsArea) {
  // The 48 x 4 area of the non-fiscal texts: 621 characters are 13 lines.
  ui::CreateWindow(10, 6, 70, 16);
  std::string texto;
  for (int i = 0; i < 300; ++i) texto += static_cast<char>('a' + i % 26);
  texto += "FIM";
  env.keys.push(K({texto}));
  EXPECT_THROW(
      {
        std::string p;
        cmd::JanelaMensagem({6, 9, 16, 10, 63, 13}, 621, p);
      },
      platform::KeysExhausted);
  // 303 characters: six full lines of 48, the seventh holds the last 15.
  EXPECT_EQ(ui::row_text(13).substr(15, 15), texto.substr(288));
  EXPECT_EQ(ui::row_text(12).substr(15, 48), texto.substr(240, 48));
  EXPECT_EQ(ui::row_text(10).substr(15, 48), texto.substr(144, 48));
  // Nothing of the text spilled outside the area.
  EXPECT_EQ(ui::row_text(14).find("FIM"), std::string::npos);
  EXPECT_NE(ui::row_text(15).find("ALT-S Salvar"), std::string::npos);
  EXPECT_NE(ui::row_text(15).find("ESC Sair"), std::string::npos);
}

TEST_F(LimitesTest, BackspaceBackOverAScrolledLineShowsItAgain) {
  ui::CreateWindow(10, 6, 70, 16);
  std::vector<int> teclas;
  for (const char* linha : {"um", "dois", "tres", "quatro", "cinco"}) {
    for (int k : K({linha, keys::kEnter})) teclas.push_back(k);
  }
  // Erase the last line feed and "cinco"'s last letters: the cursor goes
  // back to the line of "cinco", whose start is shown.
  for (int i = 0; i < 3; ++i) teclas.push_back(keys::kBackspace);
  teclas.push_back(kAltS);
  env.keys.push(teclas);
  std::string p;
  ASSERT_TRUE(cmd::JanelaMensagem({6, 9, 16, 10, 63, 13}, 621, p));
  EXPECT_EQ(p, "um\ndois\ntres\nquatro\ncin");
  EXPECT_EQ(ui::row_text(13).substr(15, 4), "cin ");
  EXPECT_EQ(ui::row_text(10).substr(15, 5), "dois ");
}

}  // namespace
