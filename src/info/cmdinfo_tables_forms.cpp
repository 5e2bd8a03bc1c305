// RecebeFormas, RecebeCNF and RecebeDeptos: each reads one table register
// into its global, then shows it in a framed window of its own.  A reading
// that does not end well (a refusal, silence, an abort, a return code)
// says why and shows nothing, and the table keeps its last reading.
#include <cstring>

#include "info/cmdinfo_leitura.h"
#include "info/cmdinfo_listas.h"
#include "info/cmdinfo_records.h"
#include "info/cmdinfo_screens.h"
#include "info/cmdinfo_tables.h"
#include "link/fixed_reading.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace info {

using namespace ui;

namespace {

constexpr char REG = '#';

// Reads register reg (sizeof *dest bytes) into dest only when the whole
// reply came; otherwise shows why and gives false.
template <typename T>
bool le_tabela(char reg, T* dest, const char* titulo) {
  T lido{};
  const comm::Reading r = comm::receive_n_bytes(sizeof lido, REG, reg, reinterpret_cast<unsigned char*>(&lido));
  if (!r.complete()) {
    interrompida(titulo, describe(r));
    return false;
  }
  std::memcpy(static_cast<void*>(dest), &lido, sizeof lido);
  return true;
}

void numeros_2(int primeiro, int ultimo, int row) {
  for (int n = primeiro; n <= ultimo; ++n) {
    gotoxy(1, row + n - primeiro);
    cprintf("%02d", n);
  }
}

constexpr int kFaixa[3][2] = {{1, 20}, {21, 40}, {41, 52}};
constexpr int kFaixaCNF[3][2] = {{1, 20}, {21, 40}, {41, 50}};
constexpr const char* kDica = "Utilize PAGE UP, PAGE DOWN e ESC";

void pagina_formas(int pagina) {
  textcolor(kBranco);
  clrscr();
  const int primeiro = kFaixa[pagina][0];
  const int ultimo = kFaixa[pagina][1];
  // The list fills the window from its third line to its last; the hint
  // takes the first, so that nothing scrolls the list away from its values.
  if (pagina == 0) texto_em(1, 1, kDica);
  numeros_2(primeiro, ultimo, 3);
  linhas_formas(primeiro, ultimo);
}

void pagina_cnf(int pagina) {
  textcolor(kBranco);
  clrscr();
  const int primeiro = kFaixaCNF[pagina][0];
  const int ultimo = kFaixaCNF[pagina][1];
  texto_em(1, 1, "TOT  CONT -----DESCRICAO----- VALOR ACUMULADO");
  numeros_2(primeiro, ultimo, 2);
  if (pagina == 0) texto_em(1, 22, kDica);
  linhas_comprovantes(primeiro, ultimo);
}

}  // namespace

int RecebeFormas() {
  JanelaMenu(10, 1, 60, 24, kBranco, 3, "Formas de Pagamento");
  if (!le_tabela(32, &fp, "Formas de Pagamento")) return 27;
  JanelaMenu(10, 1, 60, 24, kBranco, 3, "Formas de Pagamento");
  return folheia(2, pagina_formas);
}

int RecebeCNF() {
  JanelaMenu(10, 1, 60, 24, kBranco, 3, "Comprovantes Nao Fiscais");
  if (!le_tabela(33, &rcb, "Comprovantes Nao Fiscais")) return 27;
  JanelaMenu(10, 1, 60, 24, kBranco, 3, "Comprovantes Nao Fiscais");
  return folheia(2, pagina_cnf);
}

int RecebeDeptos() {
  JanelaMenu(10, 1, 68, 24, kBranco, 3, "Departamentos");
  if (!le_tabela(34, &dep, "Departamentos")) return 27;
  JanelaMenu(10, 1, 68, 24, kBranco, 3, "Departamentos");
  texto_em(1, 1, "DEP  DESCRICAO-----    VALOR ACUMULADO-------QUANTIDADE");
  numeros_2(1, 20, 2);
  linhas_departamentos();
  return EsperaTecla();
}

}  // namespace info
