// The yes/no question, written once.  Every question of the console that
// is answered "no" or "yes" goes through here, so what each key means is
// decided in one place.
//
// Escape never answers a question: it gives the whole command up.  A key
// that is neither of the two answers nor Escape (another digit, F1) asks
// again, so no stray key is ever taken as "yes".
#pragma once

namespace ui {

enum class Resposta { Nao, Sim, Abandona };

// The three spellings the dialogues have always shown.
enum class Grafia {
  NaoSim,  // "[ 0 ] - Nao" / "[ 1 ] - Sim"
  NAOSIM,  // "[ 0 ] - NAO" / "[ 1 ] - SIM"
  Curta,   // " NAO" / " SIM" (the detail-tape dialogues)
};

// The question as a two-item menu (MenuItens) titled `titulo` in the window
// from (ci, li) to (cf, lf), white on cyan.  Index 0 (its key or the bar) is
// Nao, index 1 is Sim, Escape is Abandona.  Like every menu it puts back the
// screen it was drawn over.
Resposta PerguntaSimNao(int ci, int li, int cf, int lf, const char* titulo, Grafia grafia);

}  // namespace ui
