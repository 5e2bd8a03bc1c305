#include "tape/fita_config.h"

#include <cstdio>
#include <string>

#include "commands/campos.h"
#include "tape/fita_janelas.h"
#include "tape/fita_parfit.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/newmenu.h"

namespace tape {

namespace {

// Steps 1 and 2: how many rates, then each one.  A count of 0 (Escape
// included) leaves the editor at once.
bool Aliquotas() {
  ui::JanelaMenu(17, 6, 55, 16, 15, 3, "Quantas Aliquotas deseja Programar?");
  ui::gotoxy(2, 2);
  ui::cputs("Numero de Aliquotas:");
  const std::string n = ui::InValorNum(2, 0, 22, 2);
  if (ui::Erro) return false;
  int quantas = cmd::atoi(n);
  if (quantas <= 0) return false;
  // The field takes two digits: an answer of 20 is cut to 16, the size of p.al.
  if (quantas > kAliquotas) quantas = kAliquotas;
  for (int i = 1; i <= quantas; ++i) {
    ui::JanelaMenu(25, 6, 55, 16, 15, 3, "Aliquotas");
    ui::gotoxy(9, 5);
    ui::cprintf("Aliquota%d:", i);
    ui::gotoxy(20, 5);
    ui::cputs("  ,  ");
    std::string a = ui::InValorNum(4, 2, 20, 5);
    if (ui::Erro) {
      // Escape empties this slot, and the script skips empty slots when it sells.
      a.clear();
    } else {
      ui::gotoxy(9, 7);
      ui::textcolor(ui::WHITE);
      ui::textbackground(ui::BLUE);
      ui::cputs("ISS? (s/n)");
      a += tecla() == 'S' ? '1' : '0';
    }
    guarda(p.al[i - 1], kLarguraAliquota, a);
  }
  return true;
}

void Itens() {
  ui::JanelaMenu(18, 6, 62, 21, 15, 3, "Descricao de Itens");
  for (int j = 1; j <= kItens; ++j) {
    ui::textcolor(ui::WHITE);
    ui::textbackground(ui::CYAN);
    ui::gotoxy(3, 5);
    ui::cprintf("Descricao%d:", j);
    cmd::Branco(15, 5, 29);
    // Escape here stores what was typed so far and goes on to the next item.
    guarda(p.item[j - 1], kLarguraItem, entrada(15, 5, 29));
  }
}

void Totalizadores() {
  ui::CreateWindow(25, 6, 55, 16);
  for (int j = 1; j <= kTotalizadores; ++j) {
    ui::collor_default();
    ui::gotoxy(5, 3);
    ui::cprintf("Totalizador: #%d", j);
    ui::gotoxy(5, 4);
    ui::cputs("Nome: ");
    cmd::Branco(11, 4, 19);
    ui::collor_gray();
    bool escape = false;
    const std::string nome = entrada(11, 4, 19, &escape);
    if (escape) return;  // this name and the ones after it stay as they were
    guarda(p.tpns[j - 1], kLarguraTotalizador, nome);
  }
}

void Arredondamento() {
  static const char* const kModos[] = {"Trunca", "Arredonda"};
  const signed char r =
      ui::MenuItens(10, 7, 70, 13, 15, 3, "Truncamento/Arredondamento", 2, kModos, nullptr, 0);
  // Escape (or a key past the two entries) keeps the choice there was.
  if (r == 0 || r == 1) p.trunc = static_cast<uint8_t>(r);
}

// False when Escape gave the whole script up.
bool Salva() {
  const ui::Resposta r = pergunta("Salva Configuracoes?");
  if (r != ui::Resposta::Sim) return r == ui::Resposta::Nao;
  const Leitura g = grava_parfit(kFitaIni, p);
  if (g.ok) return true;
  aviso(std::string("Nao foi possivel gravar ") + kFitaIni + ":\r\n" + g.motivo +
        "\r\nO arquivo anterior foi mantido.");
  return true;
}

}  // namespace

bool ConfigParfit() {
  if (!Aliquotas()) return true;
  Itens();
  Totalizadores();
  Arredondamento();
  return Salva();
}

}  // namespace tape
