// One-line edit fields.  Their results go straight into command payloads,
// so their exact shapes matter: Input returns exactly qtd characters,
// InValorNum exactly tam digits without the comma, Edit what was typed.
#pragma once

#include <string>

namespace ui {

// Set to 0 when Input or InValorNum starts, 1 when the operator leaves the
// field with ESC.  Edit does not touch it.  A field of the layer's state,
// bound to it before main (the rule is in ui_state.h).
extern short& Erro;

// One key: Enter 10, Backspace 0, a character its code, Alt+S -1, Alt+M -2,
// Del -3, Alt+U -4, Alt+I -5, Alt+E -6, Alt+X -7, Alt+C -8, any other
// extended key -9.
short Le_Tecla();

// `escape_vazio`, when given, tells whether Escape ended an empty field
// (the operator had typed nothing there): Escape in a field with text only
// empties it.
std::string Edit(int coluna, int linha, int tam, bool* escape_vazio = nullptr);
std::string Input(unsigned long max, int qtd);
std::string InValorNum(int tam, int posvirg, int col, int row);

}  // namespace ui
