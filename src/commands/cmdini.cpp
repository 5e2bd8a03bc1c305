#include "commands/cmdini.h"

#include "commands/campos.h"
#include "commands/cmdini_payloads.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/keyboard.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

namespace {

// The one-byte spacing commands share their dialogue.
void Espacamento(char comando) {
  ui::CreateWindow(20, 5, 50, 10);
  Rotulo(1, 1, "Espacamento:");
  Branco(13, 1, 3);
  uint8_t valor = 0;
  if (!CampoByte(3, 13, 1, valor)) return;
  char Protocolo[3] = {kESC, comando, static_cast<char>(valor)};
  // Sent by its length: the value may be zero, and the array has no closing zero.
  comm::Transmite(Protocolo, 1, 3);
  comm::Status(1000);
}

}  // namespace

void Menu5() {
  ui::run_menu({.ci = 9,
                  .li = 5,
                  .cf = 69,
                  .lf = 20,
                  .title = "Comandos de Inicializacao",
                  .entries = {
                      {"[ 0 ] - Programa Símbolo da Moeda Corrente"_cp, Moeda},
                      {"[ 1 ] - Adiciona Alíquota Tributaria"_cp, Aliquota},
                      {"[ 2 ] - Ativa/Desativa o Horário de Verão"_cp, HorarioVerao},
                      {"[ 3 ] - Nomeia Departamento", NomeiaDepto},
                      {"[ 4 ] - Nomeia TP não sujeito"_cp, Nomeia},
                      {"[ 5 ] - Programa Truncamento/Arredondamento", Trunca},
                      {"[ 6 ] - Programa Line Spacing", Linesp},
                      {"[ 7 ] - Programa Cupom Spacing", Cupesp},
                      {"[ 8 ] - Reseta Impressora em Erro", ResetaImpressora},
                      {"[ 9 ] - Programa Forca de Impacto das Agulhas", ForcaImpacto},
                      {"[ A ] - NOMEIA RELATORIO GERENCIAL", NomeiaRelatorioGerencial},
                      {"[ B ] - PROGRAMA N FORMAS DE PAGAMENTO", PrgNFormas2},
                      {"[ C ] - HABILITA/DESABILITA CORTE PARCIAL NO CF",
                       HabilitaDesabilitaCorteParcial},
                  }});
}

void Moeda() {
  ui::CreateWindow(25, 6, 55, 16);
  Rotulo(11, 5, "Moeda:");
  Branco(18, 5, 2);
  // Exactly two keys: the symbol cannot be ended short with Enter, which
  // would otherwise put a line feed into it.
  std::string Protocolo{kESC, 0x01};
  // The keys are read straight into the payload, behind ESC and the command byte.
  if (!LeCampo(18, 5, {2, Enter::Ignora, false, false}, Protocolo)) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(10);
}

void Aliquota() {
  ui::CreateWindow(25, 6, 55, 16);
  Rotulo(9, 5, "Aliquota:");
  Branco(19, 5, 5);
  std::string valor;
  if (!CampoValor(4, 2, 19, 5, valor)) return;
  RotuloAzul(19, 7, "ISS?");
  // One key: S is a rate of the service tax, any other a rate of the sales
  // tax.  Escape gives the command up: a rate once added cannot be taken
  // back, so the key that backs out of everything must not add one.
  const int c = ui::EsperaTecla();
  if (c == 27) return;
  std::string Protocolo = PayloadAliquota(valor, c == 'S' || c == 's');
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(10);
}

void HorarioVerao() {
  // No dialogue and no confirmation: choosing the entry sends the command at once.
  std::string Protocolo = PayloadHorarioVerao();
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

void Linesp() { Espacamento('<'); }

void Cupesp() { Espacamento('='); }

void ForcaImpacto() {
  static const char* const forcas[] = {"[ 0 ] - fraca", "[ 1 ] - media", "[ 2 ] - forte"};
  const signed char r =
      ui::MenuItens(9, 5, 69, 10, ui::WHITE, ui::CYAN, "Programa Forca das Agulhas", 3, forcas, nullptr, 0);
  // Escape comes back from the menu as 27, so the upper bound rejects it too.
  if (r < 0 || r > 2) return;
  // The printer gets a raw byte one above the index: "media" is index 1 and goes as byte 2, not as
  // a digit.
  char Protocolo[3] = {kESC, '|', static_cast<char>(r + 1)};
  comm::Transmite(Protocolo, 1, 3);
  comm::Status(1000);
}

void HabilitaDesabilitaCorteParcial() {
  const ui::Resposta r =
      ui::PerguntaSimNao(9, 5, 69, 10, "Habilita Corte Parcial?", ui::Grafia::NaoSim);
  if (r == ui::Resposta::Abandona) return;
  char Protocolo[4] = {kESC, 'y', r == ui::Resposta::Sim ? '1' : '0', 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
