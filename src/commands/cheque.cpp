#include "commands/cheque.h"

#include <cstring>
#include <string>

#include "commands/campos.h"
#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/menu_table.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

using comm::ACK;

// Menu entries are called without arguments, so these small functions fix the argument for each
// cheque type.
void VerticalFrontal() { TipoCheque('0'); }
void HorizontalFrontal() { TipoCheque('1'); }
void HorizontalSuperior() { TipoCheque('2'); }
void TQ50() { ImprimeCheque(kTQ50, 0, 0); }
void K7R() { ImprimeCheque(kK7R, 0, 0); }

// The currency names go exactly as long as their field, padded with
// spaces.
void NomeMoeda(const char* titulo, const char* rotulo, int coluna, int largura, char comando) {
  ui::JanelaMenu(3, 7, 58, 12, ui::WHITE, ui::CYAN, titulo);
  Rotulo(2, 3, rotulo);
  Branco(coluna, 3, largura);
  const auto nome = EditLine(coluna, 3, largura);
  // Escape gives no text, and the handler returns before anything is sent.
  if (!nome) return;
  // The braces make a string of these two characters; parentheses would mean a count and a fill
  // character.
  std::string Protocolo{kESC, comando};
  Protocolo += *nome;
  // The length covers ESC, the command and the padded name: 2 + 19 = 21 bytes for the singular, 2
  // + 22 = 24 for the plural.
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

}  // namespace

void Cheques() {
  ui::run_menu({.ci = 4,
                  .li = 6,
                  .cf = 59,
                  .lf = 20,
                  .title = "Comandos de Impressao de Cheques",
                  .entries = {
                      {"[ 0 ] - Programa nome da moeda (singular)", MoedaSingular},
                      {"[ 1 ] - Programa nome da moeda (plural)", MoedaPlural},
                      {"[ 2 ] - Imprime Cheque", PrintCheque},
                      {"[ 3 ] - Estado do Cheque", EstadoCheque},
                      {"[ 4 ] - Cancela Impressao do Cheque", CancelaCheque},
                      {"[ 5 ] - Le Cheque", LeCheque},
                      {"[ 6 ] - Programa Tempo para Insercao do Cheque", TempoInsercao},
                      {"[ 7 ] - Vago", {}},
                  }});
}

void PrintCheque() {
  ui::run_menu({.ci = 4,
                  .li = 6,
                  .cf = 59,
                  .lf = 20,
                  .title = "Opçoes de Impressao de Cheques"_cp,
                  .entries = {
                      {"[ 0 ] - Cheque Vertical Frontal", VerticalFrontal},
                      {"[ 1 ] - Cheque Horizontal Frontal", HorizontalFrontal},
                      {"[ 2 ] - Cheque Horizontal Superior", HorizontalSuperior},
                      {"[ 3 ] - Cheque TQ-40", Cheque_tq40},
                      {"[ 4 ] - Cheque TQ-6000", ChequeTQ6000},
                      {"[ 5 ] - Cheque TQ-50", TQ50},
                      {"[ 6 ] - Cheque K7R", K7R},
                      {"[ 7 ] - Imprime informacoes adicionais (endosso)", ImprimeInfoAdicionais},
                  }});
}

void MoedaSingular() { NomeMoeda("Nome da Moeda no Singular", "Moeda Singular:", 17, 19, ':'); }

void MoedaPlural() { NomeMoeda("Nome da Moeda no Plural", "Moeda Plural:", 16, 22, ';'); }

void EstadoCheque() {
  char Protocolo[4] = {kESC, '>', '0', 0};
  uint8_t estado = 0;
  if (comm::receive_fixed(Protocolo, 0, 0, &estado, 1) != 1) {
    // A refusal or silence says which; an abort in the state byte too.
    AvisoFalha(comm::describe(comm::take_status(1000)));
    return;
  }
  ui::JanelaMenu(10, 5, 60, 17, ui::WHITE, ui::CYAN, "Estado do Cheque");
  ui::gotoxy(2, 2);
  ui::cputs((estado & 0x04) ? "Nao imprimindo cheque" : "Em impressao ou aguardando insercao");
  ui::gotoxy(2, 3);
  ui::cputs((estado & 0x08) ? "Aguardando insercao do cheque" : "Nao aguardando insercao do cheque");
  ui::gotoxy(2, 4);
  ui::cputs((estado & 0x20) ? "Sem papel" : "Com papel");
  (void)ui::EsperaTecla();
  // The status bytes that follow are discarded by the menu's next step.
}

void CancelaCheque() {
  // Same command byte as the state query; the '1' in place of '0' makes it the cancellation.
  char Protocolo[4] = {kESC, '>', '1', 0};
  comm::Transmite(Protocolo, 0, 0);
  comm::Status(1000);
}

void LeCheque() {
  char Protocolo[3] = {kESC, 'L', 0};
  comm::Transmite(Protocolo, 0, 0);
  if (comm::Answ != ACK || comm::flgabort) {
    AvisoFalha(comm::describe(comm::take_status(1000)));
    return;
  }
  ui::JanelaMenu(10, 2, 70, 23, ui::WHITE, ui::CYAN, "");
  // The line ends with a zero byte.  Only the first 120 characters are
  // kept, but the rest is still taken up to the zero, so the status bytes
  // after it are read as status bytes.  A line that never sends its zero
  // is no cheque's: the reading stops past kCmc7Limite characters.  While
  // the line pours in, no wait window ever opens, so once the line runs
  // past anything a cheque holds a key brings the wait window's prompt here
  // (S goes on, N aborts), as it would during a wait; keys typed ahead for
  // the windows after a normal line stay theirs.
  std::string cmc7;
  uint64_t lidos = 0;
  bool excedida = false;
  for (;;) {
    if (lidos > kCmc7Olha && (lidos == kCmc7Olha + 1 || ui::refresh_due()) && ui::kbhit()) {
      ui::savescr();
      ui::JanelaMenu(15, 12, 65, 18, ui::WHITE, ui::CYAN, "");
      ui::gotoxy(1, 1);
      ui::cputs("Aguardando recepcao!");
      ui::gotoxy(1, 3);
      comm::tout_rx();
      ui::rstscr();
      if (comm::flgabort) break;
    }
    const uint16_t b = comm::getdado(1000);
    if (comm::flgabort || b == 0) break;
    if (++lidos > kCmc7Limite) {
      excedida = true;
      break;
    }
    if (cmc7.size() < kCmc7Max) cmc7 += static_cast<char>(b);
  }
  if (comm::flgabort || excedida) {
    // Nothing after it is the status: the menu's discard step takes what
    // the line still sends.
    AvisoFalha(comm::flgabort ? std::string("leitura do CMC7 abortada")
                              : "linha do CMC7 sem fim: mais de " + std::to_string(kCmc7Limite) +
                                    " caracteres sem o byte zero");
    return;
  }
  ui::cputs("CMC7 = ");
  ui::cputs(cmc7);
  (void)ui::EsperaTecla();
  comm::Status(1000);
  comm::trash_data_rx();
}

void TempoInsercao() {
  ui::JanelaMenu(10, 5, 60, 17, ui::WHITE, ui::CYAN, "Tempo para Insercao do Cheque");
  Rotulo(3, 2, "Tempo:");
  Branco(9, 2, 3);
  uint8_t tempo = 0;
  // Three digits can reach 999; CampoByte refuses anything above 255 and asks again, so it returns
  // true only with a value that fits.
  if (!CampoByte(3, 9, 2, tempo)) return;
  // The time travels as one raw byte, not as digits: 45 is sent as the byte 45. It may be 0, so
  // there is no terminator and the length 3 is passed explicitly.
  char Protocolo[3] = {kESC, 'K', static_cast<char>(tempo)};
  comm::Transmite(Protocolo, 1, 3);
  comm::Status(1000);
  comm::trash_data_rx();
}

}  // namespace cmd
