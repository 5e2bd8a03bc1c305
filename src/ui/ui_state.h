// The ui layer's state, held in one object behind the system's names
// (console(), tela, lastwindow, Erro, modo_getch and the menus' hooks),
// so that a test can start from a fresh screen, window stack and
// keyboard layer.  Main thread only.
//
// The names are references bound to the fields of the one UiState during
// static initialisation (console.cpp, newmenu.cpp, fields.cpp,
// keyboard.cpp).  Hence the rule for every state object of this kind (the
// link's, the images', the tape parameters', the shell's):
// - the object is made on first use (a function-local static) and is never
//   replaced: a reset assigns a fresh value in place, so every name stays
//   bound to it;
// - making it opens and allocates nothing outside itself (no device, file
//   or terminal), since it is made before main; what does (the link's
//   device) lives in an object of its own, made on first use after main
//   has begun;
// - nothing uses the names during static initialisation, when a name of
//   another file may not be bound yet.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace ui {

// What the display was last given (console.cpp): a change counter against
// the count shown, where the caret was, on which display and when.  Kept
// beside the Console, not in it, so that reset_console, which blanks the
// screen, counts as a change.
struct Presented {
  uint64_t changes = 1;
  uint64_t shown_changes = 0;
  int col = -1, row = -1;
  const platform::Display* on = nullptr;
  uint64_t at_ms = 0;
};

// The keystroke files of a recording or a playback (keyboard.cpp).
struct KeyStreams {
  std::FILE* keyboard = nullptr;   // character keys
  std::FILE* keyboard2 = nullptr;  // key words
  bool words_ended = false;        // a word read failed: the next call ends
};

struct UiState {
  // The screen.
  Console console;
  Presented presented;
  // The windows: the one saved screen and the last framed window.
  SavedScreen tela;
  Rect lastwindow;
  // What every menu runs before it reads a key (the link's discard), and
  // what a menu table runs for F1 and after each key (menu_table.h).
  DiscardHook discard_hook = nullptr;
  DiscardHook f1_hook = nullptr;
  DiscardHook after_choice_hook = nullptr;
  // The fields: set when the operator leaves one with ESC.
  short Erro = 0;
  // The keyboard layer.
  short modo_getch = 0;
  KeyStreams streams;
};

// Made on first use; registered with platform::reset_all.
UiState& ui_state();

// Closes the keystroke files and gives the whole layer a fresh state: a
// blank screen, no saved screen, no menu hooks, the live keyboard.
void reset_ui();

}  // namespace ui
