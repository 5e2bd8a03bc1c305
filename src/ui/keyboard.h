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

}  // namespace ui

using ui::bioskey2;
using ui::getch2;
