#include "commands/menu_tabela.h"

#include <vector>

#include "link/serial.h"
#include "link/dump.h"
#include "ui/newmenu.h"

namespace cmd {

void RodaMenu(const JanelaDoMenu& j, const EntradaMenu* entradas, int n, bool com_dump) {
  std::vector<const char*> textos;
  for (int i = 0; i < n; ++i) textos.push_back(entradas[i].texto);
  for (;;) {
    const signed char r =
        ui::MenuItens(j.ci, j.li, j.cf, j.lf, 15, 3, j.titulo, n, textos.data(), nullptr, 0);
    comm::trash_data_rx();
    // Read unsigned, as the menu's F1 (-1) becomes the dump key 255.
    const unsigned char opcao = static_cast<unsigned char>(r);
    if (opcao == 27) return;
    if (opcao == 255) {
      if (com_dump) comm::DUMP_SCREEN();
      continue;
    }
    // The letter keys return their index whatever the length of the list.
    if (opcao < n && entradas[opcao].acao) entradas[opcao].acao();
  }
}

}  // namespace cmd
