#include "link/recebe_arquivo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/control_bytes.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "platform/file_beside.h"
#include "ui/console.h"

namespace comm {

namespace {

std::string errno_text(int e) { return e ? std::strerror(e) : "erro de escrita"; }

// An abort while the command was sent or its status bytes were read leaves
// the link giving 0 at once to every read until the next menu, while the
// status display has already cleared flgabort: without this test the loop
// would write zeros for ever.
bool link_abortado() { return flgabort || reads_aborted(); }

// The new file beside the target, and what went wrong with it (the first
// error only: after it nothing more is written, but the line goes on).
class Destino {
 public:
  explicit Destino(const PedidoRecepcao& p) : nome_(p.arquivo), anexa_(p.anexa) {
    if (anexa_) {
      // Added in place, cut back unless kept: a copy of a large file would
      // hold the console for as long as it takes.
      anexo_ = platform::open_append(nome_);
      f_ = anexo_.f;
      gravados_ = static_cast<uint64_t>(anexo_.length);
      if (!f_) falha(anexo_.reason);
      return;
    }
    platform::FileBeside fb = platform::create_beside(nome_);
    f_ = fb.f;
    tmp_ = fb.path;
    // The blocks are gathered here: a second buffer in the stream would
    // only split each of them into two writes.
    if (f_) std::setvbuf(f_, nullptr, _IONBF, 0);
    if (!f_) falha(fb.reason);
  }
  ~Destino() {
    if (anexa_) {
      platform::undo_append(anexo_);
      return;
    }
    if (f_) std::fclose(f_);
    if (!tmp_.empty()) platform::remove_quietly(tmp_);
  }
  Destino(const Destino&) = delete;
  Destino& operator=(const Destino&) = delete;

  bool ok() const { return erro_.empty(); }
  const std::string& erro() const { return erro_; }
  uint64_t gravados() const { return gravados_; }

  // What arrives goes to the stream in blocks: a byte at a time through
  // the stream's lock would cost more than taking the byte from the line.
  // A block as large as the buffer goes straight on, without a copy.
  void grava(const char* d, std::size_t n) {
    if (buf_.empty() && n >= kBloco) {
      escreve(d, n);
      return;
    }
    buf_.append(d, n);
    if (buf_.size() >= kBloco) descarrega();
  }
  void descarrega() {
    escreve(buf_.data(), buf_.size());
    buf_.clear();
  }
  // Closes the new file and gives it the target's name (an append: keeps
  // what was added).
  bool substitui() {
    descarrega();
    if (!ok()) return false;
    if (anexa_) {
      f_ = nullptr;
      std::string why;
      if (platform::keep_append(anexo_, why)) return true;
      falha(why);
      return false;
    }
    std::FILE* f = f_;
    f_ = nullptr;
    errno = 0;
    // A file system that reports a write only when the file is closed (a
    // network one, say) shows its failure here.
    if (std::fclose(f) != 0) {
      falha(errno_text(errno));
      return false;
    }
    std::string why;
    if (!platform::rename_over(tmp_, nome_, why)) {
      falha(why);
      return false;
    }
    tmp_.clear();
    return true;
  }

 private:
  void escreve(const char* d, std::size_t n) {
    if (!ok() || n == 0) return;
    errno = 0;
    const std::size_t w = std::fwrite(d, 1, n, f_);
    gravados_ += w;
    if (w != n) falha(errno_text(errno));
  }
  void falha(const std::string& why) {
    if (erro_.empty()) erro_ = why.empty() ? "erro de escrita" : why;
  }
  static constexpr std::size_t kBloco = 65536;
  std::string nome_, tmp_, erro_, buf_;
  bool anexa_ = false;
  platform::FileAppend anexo_;
  std::FILE* f_ = nullptr;
  uint64_t gravados_ = 0;
};

}  // namespace

Recepcao RecebeArquivo(const PedidoRecepcao& p) {
  Recepcao r;
  Destino d(p);
  const auto mostra = [&](uint64_t antes) {
    if (p.progresso) p.progresso(antes);
    ui::flush();
  };
  if (Answ != ACK) {
    // A NAK or no acknowledgement: the printer sends no answer, and a
    // wait for each of its bytes would only pile up time-out prompts.
    r.fim = FimRecepcao::Curta;
  } else {
    std::string saida;
    // What is already in the ring is taken a block at a time (never past
    // the answer's end, nor past the byte that shows a text runs over its
    // bound, so that what follows stays for its reader) and goes to the
    // file in one step; the counter, the bound and the screen are looked
    // at once a block.  Only an empty ring goes through getdado and its
    // wait, for one byte.
    uint8_t bloco[16384];
    // The key is looked at before the first byte, after every wait and
    // whenever the screen is due to be shown: a key pressed while the bytes
    // pour in stops the reception within kRefreshMs, without a look at the
    // terminal for every block.
    bool olha_tecla = true;
    for (uint64_t n = 0;;) {
      if (p.tamanho != 0 && n == p.tamanho) {
        mostra(n);
        break;
      }
      const bool devido = ui::refresh_due();
      // The look does not show the screen: the counter drawn before each
      // wait would otherwise be shown at every block, not when it is due.
      if (p.tecla_para && (olha_tecla || devido) && ui::key_waiting()) {
        r.fim = FimRecepcao::Tecla;
        mostra(n);
        break;
      }
      // A text takes at most the byte at index `limite`: an ETX there
      // still ends it, anything else shows that it runs over.
      const uint64_t falta = p.tamanho ? p.tamanho - n : p.limite - std::min(n, p.limite) + 1;
      const auto quer = static_cast<size_t>(std::min<uint64_t>(falta ? falta : sizeof bloco, sizeof bloco));
      size_t tem = take_waiting(bloco, quer, p.tamanho ? -1 : ETX);
      olha_tecla = tem == 0;
      // The counter is drawn only when the user can see it: a reading of
      // half a megabyte would otherwise spend its time formatting numbers.
      bool mostrar = n == 0 || devido;
      if (tem == 0) {
        // Before a wait the counter is drawn as it stands.  A text's
        // counter is shown after each byte, with the count before it (the
        // last byte taken); a sized answer's (the dump) before each byte,
        // with the bytes taken so far, the first one's 0 included, so that
        // it is never blank or stale while the printer pauses.  When the
        // screen is due it is shown now, otherwise the wait itself shows it
        // when it falls due, however slowly the bytes come.
        if (n > 0 || p.tamanho != 0) {
          const uint64_t conta = p.tamanho != 0 ? n : n - 1;
          if (mostrar) {
            mostra(conta);
            mostrar = false;
          } else if (p.progresso) {
            p.progresso(conta);
          }
        }
        bloco[0] = static_cast<uint8_t>(getdado(1000));
        tem = 1;
      }
      if (link_abortado()) {
        mostra(n);
        r.fim = FimRecepcao::Abortada;
        break;
      }
      const bool etx = p.tamanho == 0 && bloco[tem - 1] == ETX;
      size_t dados = etx ? tem - 1 : tem;
      if (mostrar) mostra(n);
      // The byte past the bound is not the text's end: the text stops there.
      const bool excede = p.tamanho == 0 && !etx && n + tem > p.limite;
      if (excede) dados = static_cast<size_t>(p.limite - n);
      if (p.converte) {
        for (size_t i = 0; i < dados; ++i) {
          saida.clear();
          p.converte(bloco[i], saida);
          d.grava(saida.data(), saida.size());
        }
      } else {
        d.grava(reinterpret_cast<const char*>(bloco), dados);
      }
      n += dados;
      r.recebidos = n;
      if (etx) {
        mostra(n);
        break;
      }
      if (excede) {
        r.fim = FimRecepcao::Excedida;
        mostra(n);
        break;
      }
    }
  }
  const bool guarda = r.fim == FimRecepcao::Completa ||
                      (p.guarda_parcial && (r.fim == FimRecepcao::Tecla || r.fim == FimRecepcao::Abortada ||
                                            r.fim == FimRecepcao::Excedida));
  if (guarda && d.ok()) {
    std::string fim;
    if (p.fecha) p.fecha(fim);
    d.grava(fim.data(), fim.size());
    r.substituido = d.substitui();
  }
  if (!d.ok()) {
    r.erro = d.erro();
    if (r.fim == FimRecepcao::Completa) r.fim = FimRecepcao::ErroArquivo;
  }
  r.gravados = r.substituido ? d.gravados() : 0;
  return r;
}

std::string describe(const Recepcao& r) {
  switch (r.fim) {
    case FimRecepcao::Completa: return "completo";
    case FimRecepcao::Tecla: return "interrompido por uma tecla";
    case FimRecepcao::Abortada: return "abortado";
    case FimRecepcao::Curta: return "a impressora não respondeu"_cp;
    case FimRecepcao::ErroArquivo: return r.erro;
    case FimRecepcao::Excedida:
      return "interrompido: mais de " + std::to_string(kMaiorRecepcao) + " bytes sem fim de texto";
  }
  return {};
}

}  // namespace comm
