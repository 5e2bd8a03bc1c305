/*
 * Draws the table entries held in fp, rcb and dep as rows at fixed columns of the current window.
 * valor_v2 formats the amounts for all three lists. The records must be filled and the window
 * opened before a call.
 */
#include "info/cmdinfo_listas.h"

#include <algorithm>
#include <string>

#include "info/cmdinfo_records.h"
#include "info/cmdinfo_screens.h"
#include "ui/console.h"

namespace info {

using namespace ui;

void valor_v2(int col, int row, const bcd& v) {
  char t[kBcdTextSize] = {};
  v.string(t, "v2");
  dado_em(col, row, reinterpret_cast<const uint8_t*>(t), kTexto, 19);
}

void linhas_formas(int primeiro, int ultimo) {
  for (int n = primeiro; n <= ultimo; ++n) {
    const int row = 3 + n - primeiro;
    dado_em(12, row, fp.descr[n - 1], kTexto, 16);
    valor_v2(28, row, fp.valor[n - 1]);
  }
}

void linhas_comprovantes(int primeiro, int ultimo) {
  for (int n = primeiro; n <= ultimo; ++n) {
    const receb& r = rcb[n - 1];
    const int row = 2 + n - primeiro;
    valor_em(6, row);
    cprintf("%1.4d", r.contador());
    dado_em(16, row, r.descricao, kTexto, 19);
    valor_v2(31, row, r.valor);
  }
}

void linhas_departamentos() {
  const int largura = console().win.right - console().win.left + 1;
  for (int k = 0; k < 20; ++k) {
    const departamento& d = dep[k];
    dado_em(6, 2 + k, d.descricao, kTexto, 10);
    valor_v2(24, 2 + k, d.valor);
    char q[kBcdTextSize] = {};
    d.quantidade.string(q, "vsz4");
    std::string s(q);
    // With an 80-column window 35 characters fit, columns 46 to 80. Below 45 columns the
    // difference turns negative, becomes a huge size_t and cuts nothing.
    s.resize(std::min<size_t>(s.size(), static_cast<size_t>(largura - 46 + 1)));
    valor_em(46, 2 + k);
    cputs(s);
  }
}

}  // namespace info
