// The menu: a framed list chosen by its digit or letter key, or by moving a
// highlight bar and pressing Enter.  It draws over a saved screen and puts
// that screen back before every return, so a menu leaves no trace.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/sai.h"

namespace ui {

namespace {

constexpr signed char kResultEsc = 27;
constexpr signed char kResultF1 = -1;

// Key words that choose an item directly.  The keypad digits (Num Lock on)
// carry the keypad's own scan codes, so they need rows of their own.
struct DirectKey {
  uint16_t word;
  signed char result;
};
constexpr DirectKey kDirectKeys[] = {
    {0x0B30, 0},  {0x0231, 1},  {0x0332, 2},  {0x0433, 3},  {0x0534, 4},  {0x0635, 5},
    {0x0736, 6},  {0x0837, 7},  {0x0938, 8},  {0x0A39, 9},  {0x5230, 0},  {0x4F31, 1},
    {0x5032, 2},  {0x5133, 3},  {0x4B34, 4},  {0x4C35, 5},  {0x4D36, 6},  {0x4737, 7},
    {0x4838, 8},  {0x4939, 9},  {0x1E41, 10}, {0x1E61, 10}, {0x3042, 11}, {0x3062, 11},
    {0x2E43, 12}, {0x2E63, 12}, {0x2044, 13}, {0x2064, 13}, {0x1245, 14}, {0x1265, 14},
    {0x2146, 15}, {0x2166, 15}, {0x3B00, kResultF1}, {0x011B, kResultEsc},
};

constexpr uint16_t kUp = 0x4800, kPgUp = 0x4900, kDown = 0x5000, kPgDn = 0x5100, kEnter = 0x1C0D;
constexpr uint16_t kCtrlC = 0x2E03;

bool disabled(const char* item) { return item[0] == '~'; }
const char* shown(const char* item) { return disabled(item) ? item + 1 : item; }

// The item inside its bar-sized window, in white (light grey when disabled)
// on the given background.  The window is exactly as wide as the stored text
// plus one, so the text never wraps into the next item's row.
void draw_bar(int ci, int li, int i, const char* item, int background) {
  const int len = static_cast<int>(std::strlen(item));
  window(ci + 3, li + 2 + i, ci + 3 + len, li + 3 + i);
  textcolor(disabled(item) ? LIGHTGRAY : WHITE);
  textbackground(background);
  cputs(shown(item));
}

// The item whose text begins with "[ c ]" (c a digit or letter, either
// case), or -1.
int item_by_label(uint16_t key, int num_itens, const char* const* mens) {
  int c = key & 0xFF;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return -1;
  for (int i = 0; i < num_itens; ++i) {
    const char* t = shown(mens[i]);
    if (std::strncmp(t, "[ ", 2) == 0 && t[2] == c && t[3] == ' ' && t[4] == ']') return i;
  }
  return -1;
}

signed char menu_loop(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                      const char* name_win, int num_itens, const char* const* mens,
                      const char* msg, int parmsg, bool by_label, const char* note = nullptr);

}  // namespace

signed char MenuItens(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                      const char* name_win, int num_itens, const char* const* mens,
                      const char* msg, int parmsg) {
  return menu_loop(ci, li, cf, lf, cor_texto, cor_fundo, name_win, num_itens, mens, msg, parmsg,
                   false);
}

signed char MenuItensPorRotulo(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                               const char* name_win, int num_itens, const char* const* mens) {
  return menu_loop(ci, li, cf, lf, cor_texto, cor_fundo, name_win, num_itens, mens, nullptr, 0,
                   true);
}

signed char MenuItensNota(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                          const char* name_win, int num_itens, const char* const* mens,
                          const char* msg, int parmsg, const char* note) {
  return menu_loop(ci, li, cf, lf, cor_texto, cor_fundo, name_win, num_itens, mens, msg, parmsg,
                   false, note);
}

namespace {

signed char menu_loop(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                      const char* name_win, int num_itens, const char* const* mens,
                      const char* msg, int parmsg, bool by_label, const char* note) {
  savescr();
  TelaFundo();
  JanelaMenu(ci, li, cf, lf, cor_texto, cor_fundo, name_win);

  for (int i = 0; i < num_itens; ++i) {
    gotoxy(3, 2 + i);
    if (disabled(mens[i])) {
      textcolor(LIGHTGRAY);
      cputs(shown(mens[i]));
      textcolor(cor_texto);
    } else {
      cputs(mens[i]);
    }
  }

  if (note) {
    // A line of its own on the box's last row inside the frame, cut to it:
    // it may be a device path of any length.
    const int width = cf - ci - 4;
    gotoxy(3, lf - li - 1);
    const std::string text(note);
    cputs(text.substr(0, width > 0 ? static_cast<size_t>(width) : 0).c_str());
  }

  if (msg) {
    Area(ci + 3, li + 1, cf - 1, li + 2, cor_texto, cor_fundo);
    cprintf("%s%d", msg, parmsg);
  }

  int bar = 0;
  if (num_itens > 0) draw_bar(ci, li, bar, mens[bar], MAGENTA);

  for (;;) {
    run_menu_discard_hook();
    const auto key = static_cast<uint16_t>(bioskey2(0));
    // The raw terminal turns Ctrl+C into a key, not a signal: at a menu it
    // leaves the program as the exit entry does, with the status that an
    // interrupt gives, as users of terminal programs expect.
    if (key == kCtrlC) sai(platform::interrupt_exit_status());

    if (by_label && key != 0x011B) {
      // The keypad's digits carry their own scan codes: the character is
      // what the label shows.
      const int i = (key & 0xFF) != 0 ? item_by_label(key, num_itens, mens) : -1;
      if (i >= 0) {
        rstscr();
        return static_cast<signed char>(i);
      }
      if ((key & 0xFF) != 0 && key != kEnter) continue;  // a key no label shows
    }
    for (const DirectKey& d : kDirectKeys) {
      if (d.word == key) {
        rstscr();
        return d.result;
      }
    }
    if (key == kEnter) {
      rstscr();
      return static_cast<signed char>(bar);
    }
    // A menu without items has no bar to move.
    if (num_itens <= 0) continue;
    int next = bar;
    if (key == kUp || key == kPgUp) next = bar == 0 ? num_itens - 1 : bar - 1;
    if (key == kDown || key == kPgDn) next = bar == num_itens - 1 ? 0 : bar + 1;
    if (next != bar) {
      draw_bar(ci, li, bar, mens[bar], CYAN);
      bar = next;
      draw_bar(ci, li, bar, mens[bar], MAGENTA);
    }
  }
}

}  // namespace

}  // namespace ui
