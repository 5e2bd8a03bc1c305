/*
 * Reads the operator's answers from a text console and appends them to a string of command
 * parameters. Each reader draws or positions its field, collects keys in a buffer of its own and
 * adds to the caller's string only on success, so a cancelled field returns false and leaves that
 * string as it was. Fixed-width fields, a scrolling message area and single-letter choices have
 * key loops here, while amounts and open text go through the ui editors. The console's current
 * window, colours and cursor are shared state: coordinates count from the window in force, so a
 * window must be set before its fields are drawn.
 */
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

// Backspace arrives from Le_Tecla as 0, not 8, and Alt-S is negative like the other special keys.
// A loop that accepts Alt-S must therefore test for it before it discards negative codes.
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
  // In a window 55 columns wide, character 60 of a field at x = 8 gives pos 67, which is column 13
  // of the row below y.
  const Rect& w = console().win;
  const int largura = w.right - w.left + 1;
  const int pos = x - 1 + static_cast<int>(i);
  gotoxy(pos % largura + 1, y + pos / largura);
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

// The field ends by itself once it holds t.largura characters, with no Enter needed. ESC drops
// what was typed, and p grows only after the loop.
bool LeCampo(int x, int y, const Teclas& t, std::string& p) {
  const std::size_t largura = static_cast<std::size_t>(t.largura);
  std::string s;
  cores_campo();
  while (s.size() < largura) {
    vai_para(x, y, s.size());
    const short k = Le_Tecla();
    if (k == kTeclaEsc) return false;
    if (k == kTeclaEnter) {
      // A digits-only field refuses Enter whatever t.enter says, so it is either filled or
      // cancelled.
      if (t.so_digitos || t.enter == Enter::Ignora) continue;
      if (t.enter == Enter::CompletaSeUm && s.empty()) continue;
      const bool vazio = t.enter == Enter::VazioOuCompleta && s.empty();
      // Termina keeps the text as typed and VazioOuCompleta lets an empty field stay empty. In the
      // other cases that get here spaces fill the field: "AB" in a width of 5 becomes "AB" and
      // three spaces.
      if (t.enter != Enter::Termina && !vazio) s.resize(largura, ' ');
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

// Enter on an empty field is an answer too: it yields w spaces.
bool CampoTexto(int x, int y, int w, std::string& p) {
  return LeCampo(x, y, {w, Enter::Preenche, false, false}, p);
}

bool CampoCodigo(int x, int y, int w, std::string& p) {
  return LeCampo(x, y, {w, Enter::Ignora, true, false}, p);
}

bool CampoValor(int n, int d, int x, int y, std::string& p) {
  cores_campo();
  std::string v = InValorNum(n, d, x, y);
  // Erro is the ui's shared flag, so it has to be read before another ui input call can change it.
  if (Erro) return false;
  p += v;
  return true;
}

bool CampoAberto(int x, int y, int w, std::string& p) {
  bool escape_vazio = false;
  const std::string s = Edit(x, y, w, &escape_vazio);
  // Only the flag cancels; an empty string without it is accepted and adds nothing.
  if (escape_vazio) return false;
  p += s;
  return true;
}

bool CampoLimitado(unsigned long m, int c, int x, int y, std::string& p) {
  cores_campo();
  gotoxy(x, y);
  std::string v = Input(m, c);
  if (Erro) return false;
  p += v;
  return true;
}

bool JanelaMensagem(int w, std::string& p, bool* escape_vazio) {
  CreateWindow(10, 6, 70, 22);
  return JanelaMensagem({6, 15, 16, 12, 63, 19}, w, p, escape_vazio);
}

// Wraps the text and keeps the last rows that fit, with the cursor after the last character. With
// 3 columns and 2 rows, "abcd\ne" splits into "abc", "d" and "e"; the view holds "d" and "e", and
// the cursor is at column 2, row 2.
VistaMensagem VisaoMensagem(std::string_view texto, int largura, int altura) {
  const std::size_t l = static_cast<std::size_t>(largura > 0 ? largura : 1);
  std::vector<std::string> todas;
  std::string linha;
  for (char c : texto) {
    if (c == '\n') {
      todas.push_back(linha);
      linha.clear();
      continue;
    }
    linha.push_back(c);
    if (linha.size() == l) {
      // The cursor goes on to the next line, as the console's own wrap.
      todas.push_back(linha);
      linha.clear();
    }
  }
  // The line in progress is added even when empty, so there is at least one row for the cursor. It
  // is shorter than the width, which keeps the cursor inside the area.
  todas.push_back(linha);
  const std::size_t h = static_cast<std::size_t>(altura > 0 ? altura : 1);
  const std::size_t primeira = todas.size() > h ? todas.size() - h : 0;
  todas.erase(todas.begin(), todas.begin() + static_cast<long>(primeira));
  VistaMensagem v;
  v.linhas = std::move(todas);
  v.cursor_x = static_cast<int>(linha.size()) + 1;
  v.cursor_y = static_cast<int>(v.linhas.size());
  return v;
}

namespace {

// Draws the area's view cell by cell: writing the last cell of the last row
// through the console would scroll the area and lose the line on top.
void mostra_mensagem(const std::string& s) {
  Console& c = console();
  const int largura = c.win.right - c.win.left + 1;
  const int altura = c.win.bottom - c.win.top + 1;
  const VistaMensagem v = VisaoMensagem(s, largura, altura);
  const uint8_t cor = c.attr();
  // Cells past the text get a blank, which wipes what a backspace or a scroll left behind.
  for (int row = 0; row < altura; ++row) {
    const std::string* linha =
        static_cast<std::size_t>(row) < v.linhas.size() ? &v.linhas[static_cast<std::size_t>(row)]
                                                         : nullptr;
    for (int col = 0; col < largura; ++col) {
      const bool tem = linha && static_cast<std::size_t>(col) < linha->size();
      const uint8_t ch = tem ? static_cast<uint8_t>((*linha)[static_cast<std::size_t>(col)]) : ' ';
      c.cells[static_cast<std::size_t>((c.win.top + row - 1) * platform::kCols +
                                       (c.win.left + col - 1))] = {ch, cor};
    }
  }
  gotoxy(v.cursor_x, v.cursor_y);
}

}  // namespace

// Ends on Alt-S or when w characters are held; a line break counts as one. On ESC, escape_vazio
// tells whether the text was empty at that moment.
bool JanelaMensagem(const AreaMensagem& a, int w, std::string& p, bool* escape_vazio) {
  if (escape_vazio) *escape_vazio = false;
  textcolor(RED);
  textbackground(WHITE);
  // The hints are placed in the caller's window, so they must be written before window() switches
  // to the text area.
  gotoxy(a.dica_x, a.dica_y);
  cputs("ALT-S Salvar");
  gotoxy(a.dica_x + 40, a.dica_y);
  cputs("ESC Sair");
  window(a.esquerda, a.topo, a.direita, a.base);
  cores_campo();
  clrscr();

  const std::size_t limite = static_cast<std::size_t>(w);
  std::string s;
  while (s.size() < limite) {
    const short k = Le_Tecla();
    if (k == kTeclaEsc) {
      if (escape_vazio) *escape_vazio = s.empty();
      return false;
    }
    if (k == kTeclaAltS) break;
    if (k == kTeclaBackspace) {
      if (s.empty()) continue;
      s.pop_back();
    } else if (k < 0) {
      continue;
    } else {
      s.push_back(k == kTeclaEnter ? '\n' : static_cast<char>(k));
    }
    mostra_mensagem(s);
  }
  p += s;
  return true;
}

// The letters in letras must be capitals, because the key is raised to upper case before the
// search. Returns 0 on ESC.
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

// Fields before the last one with text are padded to full width, so each keeps its offset; that
// last one is not padded and the empty ones after it are left out. With widths 29, 30, 40 and 40,
// "123", "", "Rua A" and "" give 29 + 30 + 5 = 64 bytes.
void AnexaDelimitados(std::string& p, const std::vector<CampoDelimitado>& campos) {
  std::size_t ultimo = campos.size();
  for (std::size_t i = 0; i < campos.size(); ++i)
    if (!campos[i].texto.empty()) ultimo = i;
  if (ultimo == campos.size()) return;
  for (std::size_t i = 0; i <= ultimo; ++i) {
    // The cut to largura also keeps the padding subtraction below from wrapping around.
    const std::string_view t = campos[i].texto.substr(0, campos[i].largura);
    p.append(t);
    if (i < ultimo) p.append(campos[i].largura - t.size(), ' ');
  }
}

std::optional<Consumidor> JanelaConsumidor(const char* rotulo, int x_documento) {
  CreateWindow(10, 6, 64, 20);
  Rotulo(3, 3, rotulo);
  Rotulo(3, 5, "Nome:");
  Rotulo(3, 7, "Endereco:");
  Branco(x_documento, 3, 29);
  Branco(8, 5, 30);
  Branco(12, 7, 40);
  Branco(12, 8, 40);
  Consumidor c;
  if (!CampoAberto(x_documento, 3, 29, c.documento)) return std::nullopt;
  if (!CampoAberto(8, 5, 30, c.nome)) return std::nullopt;
  if (!CampoAberto(12, 7, 40, c.endereco1)) return std::nullopt;
  if (!CampoAberto(12, 8, 40, c.endereco2)) return std::nullopt;
  return c;
}

void AnexaConsumidor(std::string& p, const Consumidor& c) {
  AnexaDelimitados(p, {{c.documento, 29}, {c.nome, 30}, {c.endereco1, 40}, {c.endereco2, 40}});
}

bool AcrescimoOuDesconto(std::string& p) {
  static const char kPergunta1[] = "Acrescimo ou Desconto? (A/D)";
  static const char kPergunta2[] = "Percentual ou Valor? (P/V)";
  Rotulo(5, 3, kPergunta1);
  Rotulo(5, 4, kPergunta2);

  // sizeof counts the terminating zero, so the cursor lands one blank cell past the question: 28
  // characters from column 5 put it at column 34. This needs arrays, not pointers.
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
  // The letter and the amount are gathered in v and added together, so ESC in the amount leaves no
  // stray letter in p.
  if (ok) p += v;
  return ok;
}

}  // namespace cmd
