// The cheque form that every mechanism shares, its defaults, and the
// optional message.
#include <cstring>
#include <string>

#include "commands/campos.h"
#include "commands/cheque.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/newmenu.h"

namespace cmd {

const uint8_t tab_coordenadas_cheque[kPosicoes][kMecanismos] = {
    // TQ-40, vertical frontal, horizontal frontal, horizontal top, TQ-6000, TQ-50, K7R
    {56, 45, 58, 58, 56, 56, 65},  // valor_x
    {20, 1, 1, 1, 1, 13, 1},       // ext1_x
    {3, 1, 1, 1, 1, 2, 1},         // ext2_x
    {4, 1, 1, 1, 1, 2, 1},         // fav_x
    {22, 12, 22, 22, 12, 12, 1},   // local_x
    {53, 42, 53, 53, 39, 48, 51},  // dia_x
    {59, 50, 59, 59, 43, 52, 60},  // mes_x
    {70, 65, 80, 80, 53, 64, 87},  // ano_x
    {3, 1, 1, 1, 3, 3, 1},         // valor_y
    {6, 3, 3, 3, 6, 7, 2},         // ext1_y
    {8, 4, 4, 4, 8, 9, 3},         // ext2_y
    {10, 5, 5, 5, 10, 11, 4},      // fav_y
    {12, 7, 7, 7, 12, 13, 5},      // local_y
};

namespace {

struct Texto {
  const char* rotulo;
  int lx, ly, fx, fy, largura;
  char* (*membro)(cheque&);
};

const Texto kTextos[] = {
    {"Favorecido:", 1, 3, 12, 3, 45, [](cheque& c) { return c.favorecido; }},
    {"Cidade:", 1, 5, 8, 5, 27, [](cheque& c) { return c.localidade; }},
    {"Dia:", 1, 7, 5, 7, 2, [](cheque& c) { return c.dia; }},
    {"Mês:"_cp, 10, 7, 14, 7, 2, [](cheque& c) { return c.mes; }},
    {"Ano:", 27, 7, 31, 7, 4, [](cheque& c) { return c.ano; }},
};

struct Posicao {
  const char* rotulo;
  int lx, ly, fx, fy;
  uint8_t cheque::*membro;
  int linha;  // of tab_coordenadas_cheque
};

// In the order they are asked.
const Posicao kPosicoesForm[] = {
    {"Coluna Valor:", 1, 9, 14, 9, &cheque::valor_x, 0},
    {"Linha Valor:", 25, 9, 37, 9, &cheque::valor_y, 8},
    {"Coluna Extenso 1:", 1, 11, 18, 11, &cheque::ext1_x, 1},
    {"Linha Extenso 1:", 25, 11, 41, 11, &cheque::ext1_y, 9},
    {"Coluna Extenso 2:", 1, 13, 18, 13, &cheque::ext2_x, 2},
    {"Linha Extenso 2:", 25, 13, 41, 13, &cheque::ext2_y, 10},
    {"Coluna Favorecido:", 1, 15, 19, 15, &cheque::fav_x, 3},
    {"Linha Favorecido:", 25, 15, 42, 15, &cheque::fav_y, 11},
    {"Coluna Localidade:", 1, 17, 19, 17, &cheque::local_x, 4},
    {"Linha Localidade:", 25, 17, 42, 17, &cheque::local_y, 12},
    {"Coluna Dia:", 1, 19, 12, 19, &cheque::dia_x, 5},
    {"Coluna Mes:", 15, 19, 26, 19, &cheque::mes_x, 6},
    {"Coluna Ano:", 30, 19, 41, 19, &cheque::ano_x, 7},
};
static_assert(sizeof kPosicoesForm / sizeof kPosicoesForm[0] == kPosicoes);

// A position: two spaces take the mechanism's default; anything else is
// its decimal value, which must fit the byte it travels in.
bool LePosicao(const Posicao& p, unsigned mecanismo, uint8_t& b) {
  for (;;) {
    Branco(p.fx, p.fy, 2);
    const auto s = EditLine(p.fx, p.fy, 2);
    if (!s) return false;
    if (*s == "  ") {
      b = tab_coordenadas_cheque[p.linha][mecanismo];
      return true;
    }
    const long v = ValorDecimal(*s);
    if (v >= 0 && v <= 255) {
      b = static_cast<uint8_t>(v);
      return true;
    }
    RecusaByte(v);
  }
}

// The form: false when the operator gave it up (Escape in any field but
// the message).
bool PreencheCheque(unsigned mecanismo, cheque& c, std::string& mensagem) {
  std::memset(&c, 0, sizeof c);
  ui::JanelaMenu(10, 2, 70, 23, ui::WHITE, ui::CYAN, "");
  Rotulo(1, 1, "Valor Numérico:"_cp);
  Branco(16, 1, 15);
  for (const Texto& t : kTextos) {
    Rotulo(t.lx, t.ly, t.rotulo);
    Branco(t.fx, t.fy, t.largura);
  }
  for (const Posicao& p : kPosicoesForm) {
    Rotulo(p.lx, p.ly, p.rotulo);
    Branco(p.fx, p.fy, 2);
  }

  std::string valor;
  if (!CampoValor(14, 2, 16, 1, valor)) return false;
  std::memcpy(c.valor, valor.data(), sizeof c.valor);
  for (const Texto& t : kTextos) {
    const auto s = EditLine(t.fx, t.fy, t.largura);
    if (!s) return false;
    std::memcpy(t.membro(c), s->data(), static_cast<std::size_t>(t.largura));
  }
  for (const Posicao& p : kPosicoesForm)
    if (!LePosicao(p, mecanismo, c.*p.membro)) return false;
  const auto m = MensagemCheque();
  if (!m) return false;
  mensagem = *m;
  return true;
}

// Sends the prefix, the fixed record, the message and its 0 terminator.
void EnviaCheque(const std::string& prefixo, unsigned mecanismo) {
  cheque c;
  std::string mensagem;
  if (!PreencheCheque(mecanismo, c, mensagem)) return;
  std::string Protocolo = prefixo;
  Protocolo.append(reinterpret_cast<const char*>(&c), kChequeFixo);
  Protocolo += mensagem;
  Protocolo += '\0';
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

void RedesenhaMensagem(const std::string& s) {
  ui::clrscr();
  for (unsigned char ch : s) {
    if (ch == '\n') ui::putch('\r');
    ui::putch(ch);
  }
}

}  // namespace

std::optional<std::string> MensagemCheque() {
  ui::JanelaMenu(10, 7, 70, 16, ui::WHITE, ui::CYAN, "Mensagem Opcional: ALT-S Salvar");
  ui::textcolor(ui::BLACK);
  ui::textbackground(ui::WHITE);
  ui::clrscr();
  std::string s;
  while (s.size() < kMensagemMax) {
    const short k = ui::Le_Tecla();
    if (k == 27 && s.empty()) return std::nullopt;
    if (k == 27 || k == -1) break;  // Escape or Alt-S
    if (k == 0) {
      if (!s.empty()) {
        s.pop_back();
        RedesenhaMensagem(s);
      }
      continue;
    }
    if (k < 0) continue;  // other Alt, function and cursor keys
    if (k == 10) {
      s += '\n';
      ui::putch('\n');  // Le_Tecla already went back to the first column
      continue;
    }
    s += static_cast<char>(k);
    ui::putch(static_cast<unsigned char>(k));
  }
  return s;
}

void TipoCheque(char t) {
  // The printer's digit names the mechanism one below it in the defaults.
  if (t < '0' || t > '2') return;
  EnviaCheque(std::string{kESC, '9', t}, static_cast<unsigned>(t - '0') + 1);
}

void Cheque_tq40() { EnviaCheque(std::string{kESC, '9'}, kTQ40); }

void ImprimeCheque(unsigned t, uint8_t verso, uint8_t linefeeds) {
  if (t == kTQ6000) {
    EnviaCheque(std::string{kESC, '^', static_cast<char>(verso ? 1 : 0), static_cast<char>(linefeeds)},
                kTQ6000);
  } else if (t < kMecanismos) {
    EnviaCheque(std::string{kESC, '9'}, t);
  }
}

}  // namespace cmd
