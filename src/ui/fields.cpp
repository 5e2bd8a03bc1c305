// The key reader and the two text fields.  Their results go straight into
// command payloads, so what ends a field and what is stored are exact:
// Edit keeps every character it is given, Input completes only at its
// length and only below its bound.  Neither stores nor echoes any part of
// an extended key (an arrow, Home, End, a function key): what the field
// shows is what it gives.
#include "ui/fields.h"

#include <cctype>
#include <cstdint>

#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/ui_state.h"

namespace ui {

short& Erro = ui_state().Erro;

namespace {

constexpr unsigned char kEnterChar = 13;
constexpr unsigned char kBackspaceChar = 8;
constexpr unsigned char kEscChar = 27;

// Erases the last character echoed: back, blank, back.
void rub_out() {
  putch('\b');
  putch(' ');
  putch('\b');
}

// The value of the typed text as a 32-bit strtoul would read it: leading
// blanks, an optional sign, then decimal digits up to the first other
// character; a minus negates modulo 2^32 and an overflow saturates.  So a
// negative number reads as a huge one, and a long run of digits can never
// wrap round to a small value that passes the bound.
uint32_t value_of(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t v = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    if (v > UINT32_MAX) {
      overflow = true;
      v = UINT32_MAX;
    }
  }
  if (overflow) return UINT32_MAX;
  const auto u = static_cast<uint32_t>(v);
  return negative ? static_cast<uint32_t>(0u - u) : u;
}

}  // namespace

short Le_Tecla() {
  const unsigned char c = getch2();
  if (c == kEnterChar) {
    putch('\r');
    return 10;
  }
  if (c == kBackspaceChar) return 0;
  if (c != 0) return c;
  switch (getch2()) {
    case 0x1F: return -1;  // Alt+S
    case 0x32: return -2;  // Alt+M
    case 0x53: return -3;  // Del
    case 0x16: return -4;  // Alt+U
    case 0x17: return -5;  // Alt+I
    case 0x12: return -6;  // Alt+E
    case 0x2D: return -7;  // Alt+X
    case 0x2E: return -8;  // Alt+C
    default: return -9;
  }
}

std::string Edit(int coluna, int linha, int tam, bool* escape_vazio) {
  if (escape_vazio) *escape_vazio = false;
  gotoxy(coluna, linha);
  collor_gray();
  for (int i = 0; i < tam; ++i) putch(' ');
  gotoxy(coluna, linha);

  std::string typed;
  while (static_cast<int>(typed.size()) < tam) {
    const unsigned char c = getch2();
    if (c == kEscChar) {
      if (escape_vazio) *escape_vazio = typed.empty();
      return {};
    }
    if (c == kEnterChar) break;
    if (c == 0) {
      // An extended key: its scan code ("K" for Left, "G" for Home) is no
      // character typed.
      (void)getch2();
      continue;
    }
    if (c == kBackspaceChar && !typed.empty()) {
      rub_out();
      typed.pop_back();
      continue;
    }
    // Everything else is the operator's text as given, Backspace in an
    // empty field included.
    typed.push_back(static_cast<char>(c));
    putch(c);
  }
  return typed;
}

std::string Input(unsigned long max, int qtd) {
  Erro = 0;
  std::string typed;
  for (;;) {
    while (static_cast<int>(typed.size()) < qtd) {
      const unsigned char c = getch2();
      if (c == kEscChar) {
        Erro = 1;
        return {};
      }
      if (c == 0) {
        (void)getch2();  // an extended key's scan code is no digit typed
        continue;
      }
      if (c == kBackspaceChar) {
        if (!typed.empty()) {
          rub_out();
          typed.pop_back();
        }
        continue;
      }
      if (c < 32) continue;
      typed.push_back(static_cast<char>(c));
      putch(c);
    }
    if (static_cast<unsigned long>(value_of(typed)) <= max) return typed;
    // Too large: blank what was typed and start over in the same place.
    for (int i = 0; i < qtd; ++i) putch('\b');
    for (int i = 0; i < qtd; ++i) putch(' ');
    for (int i = 0; i < qtd; ++i) putch('\b');
    typed.clear();
  }
}

}  // namespace ui
