// Windows, menus, the message box, the backdrop and the one-level screen
// save of the console's dialogues.
//
// Every dialogue is made of these: a framed window with a shadow and a
// centred title, a menu chosen by digit/letter keys or a highlight bar, and
// a saved screen that a menu restores before it returns, so it leaves no
// trace.  Coordinates are 1-based screen columns and rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/console.h"

namespace ui {

// The saved screen (one only: saves do not nest).
struct SavedScreen {
  platform::CellScreen ch{};
  uint16_t x = 1, y = 1;
  int16_t left = 1, top = 1, right = 80, bottom = 25;
};
// Both are fields of the layer's state, bound to it before main (the rule
// is in ui_state.h).
extern SavedScreen& tela;
extern Rect& lastwindow;

void Area(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo);
void JanelaMenu(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo, const char* name_win);
void CreateWindow(int ci, int li, int cf, int lf);

// Returns the item index, 0..15 for the digit and letter keys (unchecked
// against num_itens), 27 for ESC, -1 for F1.  msg may be null.
signed char MenuItens(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                      const char* name_win, int num_itens, const char* const* mens,
                      const char* msg, int parmsg);

// A framed box with `msg` and an "  Ok  " button on a line of its own; the
// key that closes it is left waiting for the caller.  Lines are separated
// by "\r\n" (or "\n"), their leading blanks dropped; the box grows to its
// longest line and a line too long for the screen wraps after a "/" (a
// path) or at a blank.  A short text keeps the classic 31 x 10 box.
// As MenuItens, with `note` on a line of its own at the foot of the box
// (what the question is about: the device of a port).
signed char MenuItensNota(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                          const char* name_win, int num_itens, const char* const* mens,
                          const char* msg, int parmsg, const char* note);

// As MenuItens, for menus whose labels are not in key order: a digit or
// letter key chooses the item whose text begins with "[ X ]" for that key
// (either case), and a key that no label shows does nothing.  F1, ESC, the
// bar and Enter as in MenuItens.
signed char MenuItensPorRotulo(int ci, int li, int cf, int lf, int cor_texto, int cor_fundo,
                               const char* name_win, int num_itens, const char* const* mens);

void MsgBox(const char* msg);
// The lines MsgBox shows for `msg`, each at most `width` characters.
std::vector<std::string> msgbox_lines(const std::string& msg, size_t width);
void TelaFundo();
void LimpaTela();
void savescr();
void rstscr();

// The screen as it was when this was made (cells, active window, cursor,
// colours and the one-level save above), put back when it goes.  A menu
// runs each of its commands inside one, so that no window of a command
// (its form, its STATUS box) stays on screen after it returns to the menu,
// where the next command's form would show it as if it were its own.
// Unlike savescr, these nest.  Only a command that returns is undone: one
// that leaves by an exception (the program's exit) keeps its screen.
class TelaDoComando {
 public:
  TelaDoComando();
  ~TelaDoComando();
  TelaDoComando(const TelaDoComando&) = delete;
  TelaDoComando& operator=(const TelaDoComando&) = delete;

 private:
  platform::CellScreen cells_;
  Rect win_;
  int x_, y_;
  uint8_t fg_, bg_;
  SavedScreen tela_;
  Rect lastwindow_;
  int excecoes_;
};
void collor_default();
void collor_gray();

// The step each menu runs before reading a key: the link discards what the
// printer sent meanwhile.  Empty until the link installs itself.
using DiscardHook = void (*)();
void set_menu_discard_hook(DiscardHook hook);
void run_menu_discard_hook();

}  // namespace ui
