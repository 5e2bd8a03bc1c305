// The money and quantity field: digits typed from the right into a fixed
// template with its decimal comma, returned as plain zero-padded digits,
// the shape the printer's fixed-width fields take.
#include <algorithm>
#include <string>

#include "ui/console.h"
#include "ui/fields.h"

namespace ui {

namespace {

// Payload fields are never longer than this, and the display is sized for it.
constexpr int kMaxDigits = 18;

std::string make_template(int tam, int posvirg) {
  if (posvirg == 0) return std::string(static_cast<size_t>(tam), ' ');
  std::string t(static_cast<size_t>(tam) + 1, ' ');
  t[static_cast<size_t>(tam - posvirg)] = ',';
  return t;
}

// The template with the digits placed from its right end, over the comma.
std::string shown(const std::string& tmpl, const std::string& digits) {
  std::string s = tmpl;
  int pos = static_cast<int>(s.size()) - 1;
  for (auto d = digits.rbegin(); d != digits.rend() && pos >= 0; ++d, --pos) {
    if (s[static_cast<size_t>(pos)] == ',') --pos;
    if (pos < 0) break;
    s[static_cast<size_t>(pos)] = *d;
  }
  return s;
}

void draw(const std::string& text, int col, int row) {
  gotoxy(col, row);
  cputs(text);
  gotoxy(col + static_cast<int>(text.size()) - 1, row);
}

}  // namespace

std::string InValorNum(int tam, int posvirg, int col, int row) {
  // Out-of-range sizes would place the comma outside the field; keep both
  // inside it.
  tam = std::clamp(tam, 0, kMaxDigits);
  posvirg = std::clamp(posvirg, 0, tam);
  const std::string tmpl = make_template(tam, posvirg);

  for (;;) {
    std::string digits;
    Erro = 0;
    draw(tmpl, col, row);

    for (;;) {
      const short k = Le_Tecla();
      const bool full = tam > 0 && static_cast<int>(digits.size()) >= tam;
      if (k == 27) {
        if (!full) {
          Erro = 1;
          return {};
        }
        // ESC in a full field only clears it for a fresh entry.
        gotoxy(col, row);
        for (int i = 0; i <= tam; ++i) putch(' ');
        break;
      }
      if (k == 10) return std::string(static_cast<size_t>(tam) - digits.size(), '0') + digits;
      if (!full) {
        if (k == 0 && !digits.empty()) digits.pop_back();
        // Never more digits than places: the zero padding below counts on it.
        if (k >= '0' && k <= '9' && static_cast<int>(digits.size()) < tam)
          digits.push_back(static_cast<char>(k));
      }
      draw(shown(tmpl, digits), col, row);
    }
  }
}

}  // namespace ui
