#include "commands/campos.h"

#include <cstring>

#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace cmd {

using namespace ui;

namespace {

constexpr short kTeclaEnter = 10;
constexpr short kTeclaBackspace = 0;
constexpr short kTeclaEsc = 27;
constexpr short kTeclaAltS = -1;

void cores_campo() {
  textcolor(BLACK);
  textbackground(WHITE);
}

char maiuscula(unsigned char c) {
  // Only ASCII letters: the printer's codes are plain ASCII.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}

// The cell of character i of a field that starts at (x, y): a long field
// continues on the next row of the window, as the typed text would.
void vai_para(int x, int y, std::size_t i) {
  const Rect& w = console().win;
  const int largura = w.right - w.left + 1;
  const int pos = x - 1 + static_cast<int>(i);
  gotoxy(pos % largura + 1, y + pos / largura);
}

void redesenha_mensagem(const std::string& s) {
  clrscr();
  for (unsigned char c : s) {
    if (c == '\n') putch('\r');
    putch(c);
  }
}

}  // namespace

void Rotulo(int x, int y, const char* texto) {
  textcolor(WHITE);
  textbackground(CYAN);
  gotoxy(x, y);
  cputs(texto);
}

void RotuloAzul(int x, int y, const char* texto) {
  collor_default();
  gotoxy(x, y);
  cputs(texto);
}

void Branco(int x, int y, int w) {
  cores_campo();
  gotoxy(x, y);
  for (int i = 0; i < w; ++i) putch(' ');
}

bool LeCampo(int x, int y, const Teclas& t, std::string& p) {
  const std::size_t largura = static_cast<std::size_t>(t.largura);
  std::string s;
  cores_campo();
  while (s.size() < largura) {
    vai_para(x, y, s.size());
    const short k = Le_Tecla();
    if (k == kTeclaEsc) return false;
    if (k == kTeclaEnter) {
      if (t.so_digitos || t.enter == Enter::Ignora) continue;
      if (t.enter == Enter::CompletaSeUm && s.empty()) continue;
      if (t.enter != Enter::Termina) s.resize(largura, ' ');
      break;
    }
    if (k == kTeclaBackspace) {
      if (!s.empty()) {
        s.pop_back();
        vai_para(x, y, s.size());
        putch(' ');
      }
      continue;
    }
    if (k < 0) continue;  // Alt, function and cursor keys
    char c = static_cast<char>(k);
    if (t.so_digitos && (c < '0' || c > '9')) continue;
    if (t.maiusculas) c = maiuscula(static_cast<unsigned char>(c));
    s.push_back(c);
    putch(static_cast<unsigned char>(c));
  }
  p += s;
  return true;
}

bool CampoTexto(int x, int y, int w, std::string& p) {
  return LeCampo(x, y, {w, Enter::Preenche, false, false}, p);
}

bool CampoCodigo(int x, int y, int w, std::string& p) {
  return LeCampo(x, y, {w, Enter::Ignora, true, false}, p);
}

bool CampoValor(int n, int d, int x, int y, std::string& p) {
  cores_campo();
  std::string v = InValorNum(n, d, x, y);
  if (Erro) return false;
  p += v;
  return true;
}

std::string CampoAberto(int x, int y, int w) { return Edit(x, y, w); }

void CampoAberto(int x, int y, int w, std::string& p) { p += Edit(x, y, w); }

bool CampoLimitado(unsigned long m, int c, int x, int y, std::string& p) {
  cores_campo();
  gotoxy(x, y);
  std::string v = Input(m, c);
  if (Erro) return false;
  p += v;
  return true;
}

bool JanelaMensagem(int w, std::string& p) {
  CreateWindow(10, 6, 70, 22);
  textcolor(RED);
  textbackground(WHITE);
  gotoxy(6, 15);
  cputs("ALT-S Salvar");
  gotoxy(46, 15);
  cputs("ESC Sair");
  window(16, 12, 63, 19);
  cores_campo();
  clrscr();

  const std::size_t limite = static_cast<std::size_t>(w);
  std::string s;
  while (s.size() < limite) {
    const short k = Le_Tecla();
    if (k == kTeclaEsc) return false;
    if (k == kTeclaAltS) break;
    if (k == kTeclaBackspace) {
      if (!s.empty()) {
        s.pop_back();
        redesenha_mensagem(s);
      }
      continue;
    }
    if (k < 0) continue;
    if (k == kTeclaEnter) {
      s.push_back('\n');
      putch('\r');
      putch('\n');
      continue;
    }
    s.push_back(static_cast<char>(k));
    putch(static_cast<unsigned char>(k));
  }
  p += s;
  return true;
}

char TeclaEscolha(const char* letras) {
  for (;;) {
    const unsigned char c = getch2();
    if (c == 0) {
      // An extended key: its scan code follows and is not a letter typed
      // (Down arrow's code is "P", F10's is "D").
      (void)getch2();
      continue;
    }
    if (c == kTeclaEsc) return 0;
    const char m = maiuscula(c);
    if (m != 0 && std::strchr(letras, m) != nullptr) return m;
  }
}

bool AcrescimoOuDesconto(std::string& p) {
  static const char kPergunta1[] = "Acrescimo ou Desconto? (A/D)";
  static const char kPergunta2[] = "Percentual ou Valor? (P/V)";
  Rotulo(5, 3, kPergunta1);
  Rotulo(5, 4, kPergunta2);

  gotoxy(5 + static_cast<int>(sizeof kPergunta1), 3);
  const char ad = TeclaEscolha("AD");
  if (ad == 0) return false;
  gotoxy(5 + static_cast<int>(sizeof kPergunta2), 4);
  const char pv = TeclaEscolha("PV");
  if (pv == 0) return false;

  const bool percentual = pv == 'P';
  const bool acrescimo = ad == 'A';
  if (percentual)
    Rotulo(5, 5, acrescimo ? "Acréscimo Percentual:"_cp : "Desconto Percentual:");
  else
    Rotulo(5, 5, acrescimo ? "Valor do acréscimo:"_cp : "Valor do desconto:");
  // On V the letter goes in lower case: the printer reads an amount.
  std::string v(1, percentual ? ad : static_cast<char>(ad - 'A' + 'a'));
  bool ok;
  if (percentual) {
    Branco(27, 5, 5);
    ok = CampoValor(4, 2, 27, 5, v);
  } else {
    Branco(25, 5, 15);
    ok = CampoValor(14, 2, 25, 5, v);
  }
  if (ok) p += v;
  return ok;
}

}  // namespace cmd
