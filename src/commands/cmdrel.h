// The fiscal reports menu: the reading X, the reduction Z (the day's
// closing) and the fiscal memory readings, printed or received over the
// line into "leiturax.txt" / "leitmemf.txt" and shown in the viewer.
#pragma once

#include "ui/pergunta.h"

namespace cmd {

void Menu4();

// The reduction Z, with an optional new date and time, after a warning.
void Reducao();

// The fiscal memory reading by dates or by reduction counters.  tipo 'I'
// prints it; 'R' returns it over the line into "leitmemf.txt".
void LeitMem(char tipo);

// The reading X returned over the line into "leiturax.txt".
void LeitxSerial();

// The reports' yes/no question ("[ 0 ] - NAO" / "[ 1 ] - SIM") titled
// `titulo`, in the window (10, 5) - (60, 10); Escape gives the report up.
ui::Resposta PerguntaRel(const char* titulo);

}  // namespace cmd
