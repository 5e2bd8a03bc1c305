// The departmental item sale: the `super` record, a free-length code and a
// description of up to 200 characters.
#include <cstring>
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

void Copia(char* destino, const std::string& texto) {
  std::memcpy(destino, texto.data(), texto.size());
}

}  // namespace

void SuperVenda() {
  ui::JanelaMenu(9, 2, 73, 22, ui::WHITE, ui::CYAN, "Venda de Item com Departamento");
  Rotulo(3, 1, "Sit.Tributaria:");
  Rotulo(3, 3, "Valor Unitario:");
  Rotulo(3, 5, "Quantidade:");
  Rotulo(3, 7, "Valor Desconto:");
  Rotulo(3, 9, "Valor Acrescimo:");
  Rotulo(3, 11, "Departamento:");
  Rotulo(3, 13, "Unidade:");
  Rotulo(3, 15, "Codigo:");
  Rotulo(3, 17, "Descricao:");
  Branco(19, 1, 2);
  Branco(19, 3, 10);
  Branco(16, 5, 8);
  Branco(19, 7, 11);
  Branco(20, 9, 11);
  Branco(17, 11, 2);
  Branco(12, 13, 2);
  Branco(11, 15, 48);

  std::string st, unitario, qtde, desconto, acrescimo, depto, unidade, codigo, descricao;
  if (!CampoCodigo(19, 1, 2, st)) return;
  if (!CampoValor(9, 3, 19, 3, unitario)) return;
  if (!CampoValor(7, 3, 16, 5, qtde)) return;
  if (!CampoValor(10, 2, 19, 7, desconto)) return;
  if (!CampoValor(10, 2, 20, 9, acrescimo)) return;
  // The department is two digits: nothing else, Enter included, is taken.
  if (!LeCampo(17, 11, {2, Enter::Ignora, false, true}, depto)) return;
  if (!LeCampo(12, 13, {2, Enter::CompletaSeUm, false, false}, unidade)) return;
  if (!LeCampo(11, 15, {48, Enter::Termina, false, false}, codigo)) return;

  ui::window(22, 19, 61, 24);
  ui::textcolor(ui::BLACK);
  ui::textbackground(ui::LIGHTGRAY);
  ui::gotoxy(1, 1);
  for (int i = 0; i < 200; ++i) ui::putch(' ');
  if (!LeCampo(1, 1, {200, Enter::Termina, false, false}, descricao)) return;

  super s;
  std::memset(&s, 0, sizeof s);
  Copia(s.st, st);
  Copia(s.unitario, unitario);
  Copia(s.qtde, qtde);
  Copia(s.desconto, desconto);
  Copia(s.acrescimo, acrescimo);
  Copia(s.depto, depto);
  std::memset(s.dummy, '0', sizeof s.dummy);
  Copia(s.unidade, unidade);
  // The code and the description each end with a zero byte, which is why
  // the payload goes with its length.
  Copia(s.cod_descr, codigo);
  Copia(s.cod_descr + codigo.size() + 1, descricao);

  char Protocolo[320] = {kESC, '?'};
  std::memcpy(Protocolo + 2, &s, sizeof s);
  const int tamanho = 66 + static_cast<int>(codigo.size() + descricao.size());
  comm::Transmite(Protocolo, 1, static_cast<int16_t>(tamanho));
  comm::Status(1000);
}

}  // namespace cmd
