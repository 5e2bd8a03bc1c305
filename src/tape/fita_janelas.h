// The small dialogues the detail-tape editor and script share.
#pragma once

#include <string>

#include "ui/pergunta.h"

namespace tape {

// Waits for one key (an extended key is taken whole) and gives its
// character upper-cased, 0 for an extended key.
unsigned char tecla();

// The script's yes/no question: " NAO" / " SIM" in the window from (10, 7)
// to (70, 13); Escape gives the script up.
ui::Resposta pergunta(const char* titulo);

// A text entry of up to w characters at (x, y) of the active window: a
// character is stored and echoed, Backspace erases the last one, Enter
// pads with spaces to w and ends, the w-th character ends.  Escape ends it
// with what was typed; `escape` tells the caller it came.
std::string entrada(int x, int y, int w, bool* escape = nullptr);

// A message in a window of its own (10, 10) - (70, 18), closed by a key.
void aviso(const std::string& texto);

}  // namespace tape
