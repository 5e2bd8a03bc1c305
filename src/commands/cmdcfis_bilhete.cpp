// The passenger ticket's opening (command 37): the trip in one screen and,
// on request, the passenger's identity.
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis_payloads.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

void Bilhete() {
  ui::CreateWindow(10, 3, 70, 21);
  ui::gotoxy(1, 1);
  ui::cputs(
      " EMITE CANHOTO: \r\n IMP. VALOR PAGO: \r\n ENFATIZA: \r\n DE:\r\n PARA:\r\n LINHA:\r\n"
      " PREFIXO:\r\n AGENTE:\r\n AGÊNCIA:\r\n EMBARQUE:\r\n POLTRONA:\r\n PLATAFORMA:\r\n"
      " TIPO:\r\n UF DESTINO:\r\n\r\n"_cp);
  for (int linha = 1; linha <= 3; ++linha) Branco(20, linha, 1);
  for (int linha = 4; linha <= 9; ++linha) Branco(20, linha, 40);
  Branco(20, 10, 0);
  ui::cputs("  /  /     :  :  ");
  Branco(20, 11, 2);
  Branco(20, 12, 3);
  Branco(20, 13, 1);
  Branco(20, 14, 2);

  // The stub, the amount paid and the emphasis: 0 or 1 each.
  std::string flags;
  for (int linha = 1; linha <= 3; ++linha)
    if (!CampoLimitado(1, 1, 20, linha, flags)) return;
  // From, to, line, prefix, agent and agency.
  std::string textos[6];
  for (int linha = 4; linha <= 9; ++linha)
    if (!CampoTexto(20, linha, 40, textos[linha - 4])) return;
  // Boarding day, month, year, hour, minute and second, into the template.
  std::string embarque;
  for (int coluna : {20, 23, 26, 29, 32, 35})
    if (!CampoLimitado(99, 2, coluna, 10, embarque)) return;
  std::string poltrona, plataforma;
  if (!CampoValor(2, 0, 20, 11, poltrona)) return;
  if (!CampoValor(3, 0, 20, 12, plataforma)) return;
  std::string Protocolo = PayloadBilhete({flags[0], flags[1], flags[2], textos[0], textos[1],
                                          textos[2], textos[3], textos[4], textos[5], embarque,
                                          poltrona, plataforma});
  if (!CampoValor(1, 0, 20, 13, Protocolo)) return;  // ticket type
  std::string uf;
  if (!CampoAberto(20, 14, 2, uf)) return;

  const ui::Resposta r =
      ui::PerguntaSimNao(5, 5, 60, 10, "Informa Dados do Consumidor?", ui::Grafia::NAOSIM);
  if (r == ui::Resposta::Abandona) return;
  Consumidor c;
  if (r == ui::Resposta::Sim) {
    const auto dados = JanelaConsumidor("RG do Consumidor:", 20);
    if (!dados) return;
    c = *dados;
  }
  // The state and the passenger's data are found by their places: a state
  // typed as one letter must not move the document into it.
  AnexaDelimitados(Protocolo, {{uf, 2},
                               {c.documento, 29},
                               {c.nome, 30},
                               {c.endereco1, 40},
                               {c.endereco2, 40}});
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
