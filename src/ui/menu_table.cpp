#include "ui/menu_table.h"

#include "ui/newmenu.h"
#include "ui/ui_state.h"

namespace ui {

namespace {

// What MenuItens gives for the two common keys.
constexpr signed char kResultEsc = 27;
constexpr signed char kResultF1 = -1;

void run(DiscardHook hook) {
  if (hook) hook();
}

}  // namespace

void set_menu_f1_hook(DiscardHook hook) { ui_state().f1_hook = hook; }

void set_menu_after_choice_hook(DiscardHook hook) { ui_state().after_choice_hook = hook; }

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
            ? MenuItensPorRotulo(menu.ci, menu.li, menu.cf, menu.lf, menu.cor_texto, menu.cor_fundo,
                                 menu.title, n, texts.data())
            : MenuItens(menu.ci, menu.li, menu.cf, menu.lf, menu.cor_texto, menu.cor_fundo, menu.title,
                        n, texts.data(), nullptr, 0);
    // ESC sends nothing: the menu it returns to discards before its next
    // key.  (Discarding here too would, on a line that keeps sending, cost
    // the operator a second key for the same ESC.)
    if (r == kResultEsc) return;
    // Looked up at each step: a handler may start the link afresh.
    if (menu.discard_after_key) run(ui_state().after_choice_hook);
    if (r == kResultF1) {
      if (menu.f1_dump) {
        const TelaDoComando guardada;
        run(ui_state().f1_hook);
      }
      continue;
    }
    if (r >= 0 && static_cast<size_t>(r) < menu.entries.size() && menu.entries[r].handler) {
      // Nothing the command drew outlives it.
      const TelaDoComando guardada;
      menu.entries[r].handler();
    }
  }
}

}  // namespace ui
