/*
 * Collects a table's labels once, then loops: show them, get a result code, and return, dump or
 * run the handler at that index.
 */
#include "link/menu_table.h"

#include "link/dump.h"
#include "link/serial.h"
#include "ui/newmenu.h"

namespace comm {

namespace {

// What MenuItens gives for the two common keys.
constexpr signed char kResultEsc = 27;
constexpr signed char kResultF1 = -1;

}  // namespace

void run_menu(const MenuTable& menu) {
  std::vector<const char*> texts;
  for (const MenuEntry& e : menu.entries) {
    if (e.text == nullptr) break;
    texts.push_back(e.text);
  }
  for (;;) {
    const int n = static_cast<int>(texts.size());
    const signed char r =
        menu.keys_from_labels
            ? ui::MenuItensPorRotulo(menu.ci, menu.li, menu.cf, menu.lf, menu.cor_texto,
                                     menu.cor_fundo, menu.title, n, texts.data())
            : ui::MenuItens(menu.ci, menu.li, menu.cf, menu.lf, menu.cor_texto, menu.cor_fundo,
                            menu.title, n, texts.data(), nullptr, 0);
    // Comes before the result is tested, so ESC and F1 discard too.
    if (menu.discard_after_key) trash_data_rx();
    if (r == kResultEsc) return;
    if (r == kResultF1) {
      if (menu.f1_dump) DUMP_SCREEN();
      continue;
    }
    // The bound is the whole table, not the n labels shown: with 3 of 5 entries shown, a result of
    // 4 still runs entries[4].
    if (r >= 0 && static_cast<size_t>(r) < menu.entries.size() && menu.entries[r].handler)
      menu.entries[r].handler();
  }
}

}  // namespace comm
