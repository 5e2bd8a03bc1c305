// Cash withdrawals, supplies and receipts (command 25): the totalizer type,
// the amount, and one payment form or several with their amounts.
#include <string>
#include <vector>

#include "commands/campos.h"
#include "commands/cmdopns_payloads.h"
#include "commands/cmdopns.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

// The blank of a 14-digit amount, with its comma in place.
void BrancoValor(int x, int y) {
  Branco(x, y, 0);
  ui::cputs("            ,  ");
}

// A payment form's name: a fixed text field of 16, except that Enter on an
// empty field leaves it empty.
bool NomeDaForma(int x, int y, std::string& p) {
  return LeCampo(x, y, {16, Enter::VazioOuCompleta, false, false}, p);
}

void CabecalhoTipo(const char* str) {
  RotuloAzul(18, 4, "Tipo:   ");
  ui::cputs(std::string(str, 2));
}

void Envia(std::string& Protocolo) {
  comm::Transmite(Protocolo.data(), 0, 0);
  ui::collor_default();
  comm::Status(1000);
}

}  // namespace

void Receb(const char* str) {
  ui::CreateWindow(10, 6, 70, 16);
  CabecalhoTipo(str);
  RotuloAzul(18, 6, "Valor:");
  RotuloAzul(18, 8, "Forma de Pagamento:");
  BrancoValor(25, 6);
  Branco(37, 8, 16);
  std::string valor, forma;
  if (!CampoValor(14, 2, 25, 6, valor)) return;
  // The form is the last field: left empty, it is left out.
  if (!NomeDaForma(37, 8, forma)) return;
  std::string Protocolo = PayloadReceb(std::string_view(str, 2), valor, forma);
  Envia(Protocolo);
}

void Receb2(const char* str) {
  std::string Protocolo{kESC, 0x19};
  ui::CreateWindow(10, 3, 70, 19);
  CabecalhoTipo(str);
  RotuloAzul(18, 6, "Valor:");
  RotuloAzul(18, 7, "Numero de Formas:");
  Protocolo.append(str, 2);
  BrancoValor(25, 6);
  Branco(35, 7, 1);
  if (!CampoValor(14, 2, 25, 6, Protocolo)) return;

  // Only a digit counts: the payload holds at most nine forms.  Escape
  // gives the receipt up, as in every field of the form.
  ui::gotoxy(35, 7);
  int formas = -1;
  while (formas < 0) {
    const unsigned char c = getch2();
    if (c == 0) {
      (void)getch2();  // an extended key's scan code is no digit typed
      continue;
    }
    if (c == 27) return;
    if (c >= '0' && c <= '9') formas = c - '0';
  }
  ui::cprintf("%c", '0' + formas);

  std::vector<std::string> nomes, valores;
  for (int k = 1; k <= formas; ++k) {
    RotuloAzul(18, 9, "");
    ui::cprintf("Forma de Pagamento%d:", k);
    RotuloAzul(18, 11, "");
    ui::cprintf("Valor%d:", k);
    Branco(39, 9, 16);
    BrancoValor(27, 11);
    std::string nome, valor;
    if (!NomeDaForma(39, 9, nome)) return;
    if (!CampoValor(14, 2, 27, 11, valor)) return;
    nomes.push_back(nome);
    valores.push_back(valor);
  }
  // A form left empty is followed by its amount: it goes as 16 blanks, so
  // the printer still finds the amount in its place.
  std::vector<CampoDelimitado> campos;
  for (std::size_t i = 0; i < nomes.size(); ++i) {
    campos.push_back({nomes[i], 16});
    campos.push_back({valores[i], 14});
  }
  AnexaDelimitados(Protocolo, campos);
  Envia(Protocolo);
}

void Recebimento() {
  ui::CreateWindow(10, 6, 70, 16);
  Rotulo(18, 4, "Tipo:");
  Branco(23, 4, 2);
  std::string tipo;
  if (!LeCampo(23, 4, {2, Enter::VazioOuCompleta, false, false}, tipo)) return;
  // An empty type goes as two blanks: the amount keeps its place.
  tipo.resize(2, ' ');

  static const char* const opcoes[] = {"[ 0 ] - Normal",
                                       "[ 1 ] - Com mais de uma forma de pagamento"};
  const signed char r = ui::MenuItens(9, 5, 69, 17, ui::WHITE, ui::CYAN, "Recebientos Nao Sujeitos ao ICMS", 2,
                                      opcoes, nullptr, 0);
  comm::trash_data_rx();
  if (r == 0) Receb(tipo.c_str());
  if (r == 1) Receb2(tipo.c_str());
}

}  // namespace cmd
