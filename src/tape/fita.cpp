/*
 * Runs the script's stages in order, each only when the one before it returned true.
 */
#include "tape/fita.h"

#include "tape/fita_janelas.h"
#include "tape/fita_script_internal.h"

namespace tape {

void Fita() {
  Roteiro r;
  if (!inicio(r)) return;
  if (!programa(r)) return;
  if (!(r.bilhete ? bilhetes() : cupons(r))) return;
  if (!fechamento()) return;
  (void)tecla();
}

}  // namespace tape
