// The MFD reading: 43 reads into infoMFD, then its pages.
#include "info/cmdinfo_mfd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "info/cmdinfo_leitura.h"
#include "info/cmdinfo_mfd_passos.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace info {

namespace {

// Each message fills the window's line, so that a shorter one leaves
// nothing of a longer one before it.
void progresso(const char* msg) {
  const ui::Rect& w = ui::console().win;
  const size_t largura = static_cast<size_t>(w.right - w.left + 1);
  std::string linha(msg);
  linha.resize(largura, ' ');
  ui::gotoxy(1, 1);
  ui::cputs(linha);
  ui::gotoxy(1, 1);
}

}  // namespace

int Rec_info_MFD() {
  ui::CreateWindow(20, 10, 60, 13);
  // The reading lands in a copy: one that stops leaves the last complete
  // image as it was.
  InfoMFD lido{};
  auto* base = reinterpret_cast<uint8_t*>(&lido);

  const PassoMFD& primeiro = kPassosMFD[0];
  progresso(primeiro.mensagem);
  int tentativas = 0;
  // The status read answers with the status alone: it is the data.
  const comm::StatusReply st = le_status(static_cast<char>(primeiro.cmd2), tentativas);
  if (!st.acknowledged() || (st.has_code && st.code != 0))
    return interrompida(primeiro.mensagem, motivo(comm::describe(st), tentativas));
  lido.status[0] = st.st1;
  lido.status[1] = st.st2;

  for (size_t i = 1; i < std::size(kPassosMFD); ++i) {
    const PassoMFD& p = kPassosMFD[i];
    progresso(p.mensagem);
    const comm::Reading r =
        le_passo(p.n, static_cast<char>(p.cmd1), static_cast<char>(p.cmd2), base + p.destino, tentativas);
    if (!r.complete()) return interrompida(p.mensagem, motivo(describe(r), tentativas));
  }
  infoMFD = lido;
  infoMFD_completa = true;
  return show_info_MFD();
}

}  // namespace info
