/*
 * Runs a two-item menu in a loop until its result maps to an answer or to giving up.
 */
#include "ui/pergunta.h"

#include "ui/colors.h"
#include "ui/newmenu.h"

namespace ui {

namespace {

// Cannot clash with an answer, whose index is 0 or 1.
constexpr signed char kResultEsc = 27;

// The tables are static, so the returned pointer outlives the call; each keeps "no" at index 0, as
// PerguntaSimNao expects.
const char* const* rotulos(Grafia g) {
  static const char* const kNaoSim[] = {"[ 0 ] - Nao", "[ 1 ] - Sim"};
  static const char* const kNAOSIM[] = {"[ 0 ] - NAO", "[ 1 ] - SIM"};
  static const char* const kCurta[] = {" NAO", " SIM"};
  switch (g) {
    case Grafia::NAOSIM: return kNAOSIM;
    case Grafia::Curta: return kCurta;
    case Grafia::NaoSim: break;
  }
  return kNaoSim;
}

}  // namespace

Resposta PerguntaSimNao(int ci, int li, int cf, int lf, const char* titulo, Grafia grafia) {
  for (;;) {
    const signed char r = MenuItens(ci, li, cf, lf, WHITE, CYAN, titulo, 2, rotulos(grafia), nullptr, 0);
    if (r == 0) return Resposta::Nao;
    if (r == 1) return Resposta::Sim;
    if (r == kResultEsc) return Resposta::Abandona;
  }
}

}  // namespace ui
