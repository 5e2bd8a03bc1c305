#include "tape/fita_janelas.h"

#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace tape {

unsigned char tecla() {
  const int k = ui::EsperaTecla();
  if (k >= ui::kEstendida) return 0;
  auto c = static_cast<unsigned char>(k);
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  return c;
}

ui::Resposta pergunta(const char* titulo) {
  return ui::PerguntaSimNao(10, 7, 70, 13, titulo, ui::Grafia::Curta);
}

std::string entrada(int x, int y, int w, bool* escape) {
  constexpr short kEsc = 27;
  if (escape) *escape = false;
  std::string s;
  ui::gotoxy(x, y);
  while (static_cast<int>(s.size()) < w) {
    const short c = ui::Le_Tecla();
    if (c == kEsc) {
      if (escape) *escape = true;
      break;
    }
    if (c == 10) {
      // With w = 19, "Total" gets 14 spaces, and Enter alone gives 19 spaces, not an empty string.
      s.resize(static_cast<std::size_t>(w), ' ');
      break;
    }
    if (c == 0) {
      if (!s.empty()) {
        s.pop_back();
        ui::gotoxy(x + static_cast<int>(s.size()), y);
        ui::putch(' ');
        ui::gotoxy(x + static_cast<int>(s.size()), y);
      }
      continue;
    }
    if (c < 0 || c < 0x20) continue;  // keys that are no character of a name
    s += static_cast<char>(c);
    ui::putch(static_cast<char>(c));
  }
  return s;
}

void aviso(const std::string& texto) {
  ui::savescr();
  ui::CreateWindow(10, 10, 70, 18);
  ui::cputs(texto);
  (void)tecla();
  ui::rstscr();
}

}  // namespace tape
