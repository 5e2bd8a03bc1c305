// The keyboard layer: every key the menus and fields read passes through
// getch2 (characters) or bioskey2 (key words), so that a run can be
// recorded to "teclas.kbd"/"teclas2.kbd" and played back.
#pragma once

#include <string>

namespace ui {

// 0 live, 1 recording, 2 playback.  Set once at start-up.  A field of the
// layer's state, bound to it before main (the rule is in ui_state.h).
extern short& modo_getch;

// Opens the two keystroke files for the mode (recording: created; playback:
// read).  On failure returns false with `error` naming the file and reason.
bool open_keyboard_files(short mode, std::string& error);
void close_keyboard_files();

unsigned char getch2();
short bioskey2(int cmd);

// One whole key, for every window that waits for "a key" (message boxes,
// "press a key" prompts, the status window): an ordinary key gives its
// character (1 to 255), an extended key kEstendida + its scan code.  Both
// bytes of an extended key are taken, so its scan code is never left to be
// read as a character by the field that comes next.
constexpr int kEstendida = 0x100;
int EsperaTecla();
// The same from the live keyboard (getch), for the waits that are no part
// of a recording.
int EsperaTeclaDireta();

}  // namespace ui

using ui::bioskey2;
using ui::getch2;
