// The command menus' loop, written once: a table of entries (text,
// handler) shown by ui::MenuItens until ESC.  A digit or letter key (or the
// bar and Enter) runs its entry's handler, F1 shows the dump of the last
// exchange (where the menu offers it), ESC returns.
//
// F1's dump and the discard of what the printer sent while the operator
// chose are the link's, which ui/ may not call: the link installs them as
// hooks when it starts (init_com), as it installs the discard that every
// menu runs before its key (set_menu_discard_hook).  Without them the two
// steps do nothing.
//
//   ui::run_menu({.ci = 6, .li = 5, .cf = 68, .lf = 15,
//                 .title = "Relatorios Fiscais",
//                 .entries = {{"[ 0 ] - Emite Leitura X", LeituraX},
//                             {"[ 1 ] - ...", [] { LeitMem('I'); }}}});
#pragma once

#include <functional>
#include <vector>

#include "ui/colors.h"
#include "ui/newmenu.h"

namespace ui {

struct MenuEntry {
  // As MenuItens shows it ("~" in front greys it out).  Null: the entry is
  // not shown, and neither is any after it, but its key still reaches it
  // (the ticket menu reaches the coupon's commands by their letters).
  const char* text;
  // Empty: the key does nothing.
  std::function<void()> handler;
};

struct MenuTable {
  int ci, li, cf, lf;  // the window, as MenuItens takes it
  const char* title;
  // Entry i answers the menu's result i: keys 0 to 9, then A to F (10 to
  // 15), and the bar with Enter for any shown entry.
  std::vector<MenuEntry> entries;
  // The command menus discard, after every key, what the printer sent
  // while the menu waited (the menu itself discards before each key); the
  // hub does not.  The after-choice hook does it.
  bool discard_after_key = true;
  // false: F1 does nothing (the submenus that offer no dump).  The F1 hook
  // shows it.
  bool f1_dump = true;
  // true: a key chooses the entry whose text shows it ("[ D ]" runs that
  // entry wherever it stands), for menus whose letters skip some.
  bool keys_from_labels = false;
  int cor_texto = WHITE;
  int cor_fundo = CYAN;
};

// Shows the menu again after every handler, until ESC.
void run_menu(const MenuTable& menu);

// What a table runs for F1 where it offers the dump, and after each key
// where it discards; null: nothing.  Part of the layer's state: reset_ui
// removes them.
void set_menu_f1_hook(DiscardHook hook);
void set_menu_after_choice_hook(DiscardHook hook);

}  // namespace ui
