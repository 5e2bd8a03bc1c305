// Receiving a long reading into its file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/cmdrel_internal.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "platform/local_file.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace cmd::rel {

namespace {

std::string errno_text(int e) { return e ? std::strerror(e) : "erro de escrita"; }

// An abort while the command was sent or its status bytes were read leaves
// the link giving 0 at once to every read until the next menu, while the
// status display has already cleared flgabort: without this test the loop
// would write zeros for ever.  That abort ends the reading just as one
// during the text does.
bool link_abortado() { return comm::flgabort || comm::reads_aborted(); }

}  // namespace

Recepcao RecebeLeitura(const char* arquivo, const std::function<void(long)>& progresso,
                       int fim, long limite) {
  Recepcao r;
  const platform::LocalFile lf = platform::open_local_file(arquivo, platform::FileAccess::Replace);
  std::FILE* f = lf.f;
  if (!f) {
    r.arquivo_ok = false;
    r.erro = lf.reason;
  }
  // Read to the end even without a file: the printer sends the whole text
  // anyway, and what is left in the line would be taken as the reply to
  // the next command.
  for (long n = 0;; ++n) {
    const auto b = static_cast<uint8_t>(comm::getdado(1000));
    const bool fim_do_texto = link_abortado() || b == ETX;
    if (!fim_do_texto && n >= limite) r.excedida = true;
    const bool ultimo = fim_do_texto || r.excedida;
    if (!ultimo && r.arquivo_ok) {
      errno = 0;
      if (std::fputc(b, f) == EOF) {
        r.arquivo_ok = false;
        r.erro = errno_text(errno);
      } else {
        ++r.gravados;
      }
    }
    // The counter is drawn only when the user can see it: a reading of
    // half a megabyte would otherwise spend its time formatting numbers.
    if (n == 0 || ultimo || ui::refresh_due()) {
      progresso(n);
      ui::flush();
    }
    if (ultimo) break;
  }
  if (f) {
    errno = 0;
    if (r.arquivo_ok && fim && std::fputc(fim, f) == EOF) {
      r.arquivo_ok = false;
      r.erro = errno_text(errno);
    }
    // A disk that fills up shows only here, when the buffer is written out.
    if (std::fclose(f) != 0 && r.arquivo_ok) {
      r.arquivo_ok = false;
      r.erro = errno_text(errno);
    }
  }
  return r;
}

void AvisaLeituraExcedida(const char* arquivo) {
  ui::savescr();
  const std::string msg = "Leitura interrompida apos " + std::to_string(kMaiorLeitura) +
                          " bytes\r\n      sem fim de texto; " + arquivo + "\r\n      guarda o que chegou";
  ui::MsgBox(msg.c_str());
  getch2();
  ui::rstscr();
}

void AvisaFalhaArquivo(const char* arquivo, const std::string& erro) {
  ui::savescr();
  const std::string msg =
      "Não foi possível gravar\r\n      "_cp + std::string(arquivo) + ":\r\n      " + erro;
  ui::MsgBox(msg.c_str());
  getch2();
  ui::rstscr();
}

}  // namespace cmd::rel
