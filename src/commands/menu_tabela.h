// A command menu as a table: each entry's text beside its handler.  The
// loop is the one every command menu runs: show the menu, discard what the
// printer sent meanwhile, run the chosen entry, F1 shows the dump where the
// menu offers it, Escape returns.
#pragma once

namespace cmd {

struct EntradaMenu {
  const char* texto;
  void (*acao)();
};

struct JanelaDoMenu {
  int ci, li, cf, lf;
  const char* titulo;
};

// `com_dump`: F1 shows the dump of the last exchange; otherwise it and every
// index without an entry do nothing.
void RodaMenu(const JanelaDoMenu& j, const EntradaMenu* entradas, int n, bool com_dump);

template <int N>
void RodaMenu(const JanelaDoMenu& j, const EntradaMenu (&entradas)[N], bool com_dump) {
  RodaMenu(j, entradas, N, com_dump);
}

}  // namespace cmd
