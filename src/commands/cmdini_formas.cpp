// Programs every payment form at once, each with its TEF flag.
#include <string>
#include <vector>

#include "commands/campos.h"
#include "commands/cmdini.h"
#include "link/frame.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

namespace {

constexpr int kPrimeira = 2;  // form 01 is the printer's own
constexpr int kUltima = 20;
constexpr std::size_t kNome = 16;

struct FormaTef {
  std::string nome;
  char tef = '0';
};

// S sends "1"; N and Enter (no answer) send "0"; Escape gives the whole
// command up (0), as at the names.  Nothing else answers the prompt.
char PerguntaTef() {
  for (;;) {
    unsigned char c = getch2();
    if (c == 0) {
      (void)getch2();
      continue;
    }
    if (c == 27) return 0;
    if (c == 's') c = 'S';
    if (c == 'n') c = 'N';
    if (c == 'S' || c == 'N') {
      ui::putch(c);
      return c == 'S' ? '1' : '0';
    }
    if (c == 13) return '0';
  }
}

}  // namespace

void PrgNFormas2() {
  ui::CreateWindow(1, 1, 80, 25);
  for (int n = kPrimeira; n <= kUltima; ++n) {
    ui::collor_default();
    ui::gotoxy(1, n);
    ui::cprintf("Forma %.2d:", n);
    ui::gotoxy(30, n);
    ui::cputs("TEF s/n?:");
    Branco(10, n, 16);
    Branco(39, n, 1);
  }

  std::vector<FormaTef> formas;
  for (int n = kPrimeira; n <= kUltima; ++n) {
    FormaTef f;
    // Escape at a name gives the whole command up: the printer replaces
    // its table with what is sent, so a list cut short is never sent.
    if (!LeCampo(10, n, {static_cast<int>(kNome), Enter::Termina, false, false}, f.nome)) return;
    ui::gotoxy(39, n);
    ui::textcolor(ui::BLACK);
    ui::textbackground(ui::WHITE);
    f.tef = PerguntaTef();
    if (f.tef == 0) return;
    formas.push_back(f);
  }

  // The printer reads fixed records of 16 characters and a flag, so every
  // form up to the last one named goes padded; the ones after it are left
  // out, and with no name at all only the command goes.
  std::size_t enviadas = formas.size();
  while (enviadas > 0 && formas[enviadas - 1].nome.empty()) --enviadas;
  std::string Protocolo{kESC, 'I'};
  for (std::size_t i = 0; i < enviadas; ++i) {
    std::string nome = formas[i].nome;
    nome.resize(kNome, ' ');
    Protocolo += nome;
    Protocolo += formas[i].tef;
  }

  // Only "Sim" sends: the printer replaces its whole table with the list.
  if (ui::PerguntaSimNao(5, 5, 60, 10, "Confirma?", ui::Grafia::NaoSim) != ui::Resposta::Sim) return;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
