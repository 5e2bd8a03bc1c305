// EditLine, the digit-text conversion of the forms, and the one-byte
// amount field.
#include <climits>
#include <cstdio>

#include "commands/campos.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace cmd {

std::optional<std::string> EditLine(int coluna, int linha, int tam) {
  std::string s;
  if (tam <= 0) return s;
  if (!LeCampo(coluna, linha, {tam, Enter::Preenche, false, false}, s)) return std::nullopt;
  return s;
}

long ValorDecimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negativo = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativo = s[i++] == '-';
  // Saturated: a field is never wide enough to need more, and a long run
  // of digits must not wrap round to a small value that would pass a bound.
  constexpr long kTeto = 1000000000L;
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > kTeto) v = kTeto;
  }
  return negativo ? -v : v;
}

int16_t atoi(std::string_view s) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(ValorDecimal(s))));
}

void AvisoFalha(const std::string& motivo) {
  // Wide enough for the longest return-code name on one line.
  ui::CreateWindow(2, 10, 79, 15);
  ui::gotoxy(2, 2);
  ui::cputs("Falha: ");
  ui::cputs(motivo);
  ui::gotoxy(35, 4);
  ui::textcolor(ui::BLACK);
  ui::textbackground(ui::WHITE);
  ui::cputs("  Ok  ");
  (void)ui::EsperaTecla();
}

void RecusaByte(long valor) {
  char linha[40];
  std::snprintf(linha, sizeof linha, "%ld: use de 0 a 255", valor);
  ui::savescr();
  ui::MsgBox(linha);
  (void)ui::EsperaTecla();
  ui::rstscr();
}

bool CampoByte(int n, int x, int y, uint8_t& b) {
  for (;;) {
    std::string v;
    if (!CampoValor(n, 0, x, y, v)) return false;
    const long valor = ValorDecimal(v);
    if (valor >= 0 && valor <= 255) {
      b = static_cast<uint8_t>(valor);
      return true;
    }
    RecusaByte(valor);
  }
}

}  // namespace cmd
