// Payments, and the programming of the printer's payment forms.
#include <string>
#include <vector>

#include "commands/campos.h"
#include "commands/cmdcfis_payloads.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

namespace {

// The additional text of a payment: Escape after some text drops only the
// text, and the payment goes out without it; Escape in the empty window
// gives the payment up (false).
bool TextoAdicional(std::string& Protocolo) {
  bool escape_vazio = false;
  return JanelaMensagem(80, Protocolo, &escape_vazio) || !escape_vazio;
}

}  // namespace

void Forma() {
  ui::CreateWindow(20, 6, 60, 15);
  Rotulo(3, 3, "Forma:");
  Branco(10, 3, 2);
  Rotulo(3, 5, "Valor:");
  Branco(10, 5, 15);
  std::string forma, valor, texto;
  if (!CampoTexto(10, 3, 2, forma)) return;
  if (!CampoValor(14, 2, 10, 5, valor)) return;
  if (!TextoAdicional(texto)) return;
  std::string Protocolo = PayloadForma(forma, valor, texto);
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void FormaParcelada() {
  std::string Protocolo{kESC, 'Z'};
  ui::CreateWindow(20, 6, 60, 15);
  Rotulo(3, 3, "Forma:");
  Branco(10, 3, 2);
  Rotulo(3, 5, "Valor:");
  Branco(10, 5, 15);
  Rotulo(3, 7, "Parcelas:");
  Branco(13, 7, 2);
  if (!CampoValor(2, 0, 10, 3, Protocolo)) return;
  if (!CampoValor(14, 2, 10, 5, Protocolo)) return;
  if (!CampoValor(2, 0, 13, 7, Protocolo)) return;
  if (!TextoAdicional(Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void PrgFormas() {
  ui::CreateWindow(25, 6, 55, 16);
  Rotulo(3, 5, "Forma:");
  Branco(9, 5, 16);
  std::string nome;
  if (!CampoTexto(9, 5, 16, nome)) return;

  const ui::Resposta r = ui::PerguntaSimNao(9, 5, 69, 10, "Permite TEF?", ui::Grafia::NaoSim);
  if (r == ui::Resposta::Abandona) return;
  const bool tef = r == ui::Resposta::Sim;
  std::string Protocolo = PayloadPrgForma(nome, tef ? '1' : '0');
  comm::Transmite(Protocolo.data(), 0, 0);

  ui::CreateWindow(15, 6, 65, 10);
  // The printer answers the number it gave the form, before the status;
  // both reads happen whatever the first reply byte was.
  const uint16_t d1 = comm::getdado(1000);
  const uint16_t d2 = comm::getdado(1000);
  ui::gotoxy(2, 4);
  const int coluna = ui::wherex();
  std::string linha = "Programado forma: ";
  // After the operator gave up waiting the reads return nothing real:
  // the line then shows no number rather than those bytes.
  if (!comm::flgabort) {
    linha += static_cast<char>(d1);
    linha += static_cast<char>(d2);
  }
  linha += '-';
  linha += nome;
  linha += '\n';
  ui::cputs(linha);
  ui::gotoxy(coluna, ui::wherey());
  ui::cputs("TEF :");
  ui::cputs(tef ? "Permitido" : "Nao Permitido");
  (void)ui::EsperaTecla();
  comm::Status(1000);
}

void PrgNFormas() {
  std::string Protocolo{kESC, 'I'};
  ui::CreateWindow(25, 6, 55, 16);
  Rotulo(3, 5, "Numero:");
  Rotulo(3, 6, "Forma:");
  Branco(10, 5, 2);
  Branco(9, 6, 16);

  // Form 01 is the printer's own: the list starts at 02.  Escape ends the
  // list and drops the name being typed.
  std::vector<std::string> nomes;
  for (int numero = 2; numero <= 50; ++numero) {
    ui::textcolor(ui::BLACK);
    ui::textbackground(ui::WHITE);
    ui::gotoxy(10, 5);
    ui::cprintf("%1.2d", numero);
    Branco(9, 6, 16);
    std::string nome;
    if (!CampoTexto(9, 6, 16, nome)) break;
    Protocolo += nome;
    nomes.push_back(nome);
  }

  ui::CreateWindow(1, 1, 79, 25);
  for (std::size_t k = 0; k < nomes.size(); ++k) {
    const int i = static_cast<int>(k);
    const int coluna = i < 22 ? 1 : i < 44 ? 25 : 50;
    ui::gotoxy(coluna, i % 22 + 1);
    ui::cprintf("%1.2d-%s", i + 2, nomes[k].c_str());
  }
  (void)ui::EsperaTecla();

  // Only "Sim" sends: the printer replaces its whole table with the list.
  if (ui::PerguntaSimNao(5, 5, 60, 10, "Confirma?", ui::Grafia::NaoSim) != ui::Resposta::Sim) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
