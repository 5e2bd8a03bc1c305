#include "tape/fita_check.h"

#include "link/control_bytes.h"
#include "link/frame.h"
#include "link/serial.h"
#include "tape/fita_janelas.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace tape {

Resposta check(const std::string& motivo) {
  ui::savescr();
  ui::CreateWindow(10, 10, 70, 18);
  ui::cputs("Erro na Execucao do Comando\r\n");
  ui::cputs(motivo);
  ui::cputs("\r\n\r\n");
  ui::cputs("Pressione [S] para ignorar e continuar ou outra para abortar.\r\n");
  ui::cputs("[R] repete o comando.");
  const unsigned char c = tecla();
  if (c == 'S') {
    ui::rstscr();
    return Resposta::Ignora;
  }
  if (c == 'R') {
    ui::rstscr();
    return Resposta::Repete;
  }
  return Resposta::Sai;
}

namespace {

void transmite(const std::string& payload) {
  // Transmite puts FS in place of ESC under the new protocol, in its copy.
  std::string buf = payload;
  if (payload.find('\0') != std::string::npos)
    comm::Transmite(buf.data(), 1, static_cast<int16_t>(buf.size()));
  else
    comm::Transmite(buf.data(), 0, 0);
}

}  // namespace

Check envia(const std::string& payload) {
  // A payload its builder refused (a value that does not fit) is never
  // sent cut or empty.
  if (payload.empty()) return check("Parametros invalidos") == Resposta::Ignora ? Check::Ignorado : Check::Abortar;
  for (;;) {
    transmite(payload);
    const comm::StatusReply r = comm::take_status(1000);
    if (r.executed()) return Check::Passou;
    switch (check(comm::describe(r))) {
      case Resposta::Ignora:
        comm::trash_data_rx();
        return Check::Ignorado;
      case Resposta::Repete:
        comm::trash_data_rx();
        continue;
      case Resposta::Sai:
        comm::trash_data_rx();
        return Check::Abortar;
    }
  }
}

void envia_sem_check(const std::string& payload) {
  transmite(payload);
  comm::trash_data_rx();
}

void janela_progresso() { ui::CreateWindow(1, 1, 80, 25); }

void rotulo(int linha, const char* texto) {
  ui::gotoxy(1, linha);
  ui::clreol();
  ui::cputs(texto);
}

void marca_ok(int linha, int coluna) {
  ui::gotoxy(coluna, linha);
  // No line end: on the last row it would scroll every row up.
  ui::cputs("OK");
}

bool passo(int linha, const char* texto, int ok, const std::string& payload) {
  rotulo(linha, texto);
  const Check c = envia(payload);
  if (c == Check::Passou && ok > 0) marca_ok(linha, ok);
  return c != Check::Abortar;
}

void tom() { ui::beep(); }

}  // namespace tape
