// Receiving a long reading into its file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The text goes to the file in blocks: a byte at a time through the
// stream's lock would cost more than taking the byte from the line.  A
// failed write ends the writing (the reading goes on, see below) and says
// why; `gravados` counts what the stream took.
class Gravacao {
 public:
  Gravacao(std::FILE* f, Recepcao& r) : f_(f), r_(r) {}
  void poe(uint8_t b) {
    buf_[n_++] = b;
    if (n_ == buf_.size()) descarrega();
  }
  void descarrega() {
    if (n_ == 0 || !r_.arquivo_ok) return;
    errno = 0;
    const size_t w = std::fwrite(buf_.data(), 1, n_, f_);
    r_.gravados += static_cast<long>(w);
    if (w != n_) {
      r_.arquivo_ok = false;
      r_.erro = errno_text(errno);
    }
    n_ = 0;
  }

 private:
  std::FILE* f_;
  Recepcao& r_;
  std::vector<uint8_t> buf_ = std::vector<uint8_t>(16384);
  size_t n_ = 0;
};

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
  Gravacao g(f, r);
  // Read to the end even without a file: the printer sends the whole text
  // anyway, and what is left in the line would be taken as the reply to
  // the next command.
  for (long n = 0;; ++n) {
    const auto b = static_cast<uint8_t>(comm::getdado(1000));
    const bool fim_do_texto = link_abortado() || b == ETX;
    if (!fim_do_texto && n >= limite) r.excedida = true;
    const bool ultimo = fim_do_texto || r.excedida;
    if (!ultimo && r.arquivo_ok) g.poe(b);
    // The counter is drawn only when the user can see it: a reading of
    // half a megabyte would otherwise spend its time formatting numbers.
    if (n == 0 || ultimo || ui::refresh_due()) {
      progresso(n);
      ui::flush();
    }
    if (ultimo) break;
  }
  g.descarrega();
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
