// The fiscal memory's integrity checks and its raw dump into "Mf.dat".
#include "info/cmdinfo_mf.h"

#include <algorithm>
#include <string>

#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/recebe_arquivo.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "platform/platform.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace info {

const char kArquivoMF[] = "Mf.dat";

namespace {

unsigned palavra(const uint8_t* p) { return p[0] | (p[1] << 8); }

// One group of counters: cells written, sound, faulty.
void grupo(const uint8_t* p, const char* recuo) {
  ui::cprintf("%sCelulas gravadas:%u\r\n", recuo, palavra(p));
  ui::cprintf("%sCelulas ok      :%u\r\n", recuo, palavra(p + 2));
  ui::cprintf("%sCelulas nok     :%u\r\n", recuo, palavra(p + 4));
}

void envia(const char* p, int n) {
  char Protocolo[8] = {};
  for (int i = 0; i < n; ++i) Protocolo[i] = p[i];
  comm::Transmite(Protocolo, 1, static_cast<int16_t>(n));
}

// Sends the n-byte command p and takes its size reply bytes, leaving the
// status for the status display; false (nothing to show) when they did
// not all come.
bool le(const char* p, int n, uint8_t* buf, int size) {
  char Protocolo[8] = {};
  for (int i = 0; i < n; ++i) Protocolo[i] = p[i];
  return comm::receive_fixed(Protocolo, 1, static_cast<int16_t>(n), buf, size) == size;
}

}  // namespace

int ChecaIntegrMF() {
  uint8_t buf[6] = {};
  const bool ok = le("\x1B~", 2, buf, sizeof buf);
  int k = comm::Status(1000);
  if (ok) {
    grupo(buf, "");
    k = ui::EsperaTecla();
  }
  return k;
}

int ChecaIntegrMFCompleta() {
  uint8_t buf[30] = {};
  if (!le("\x1B_", 2, buf, sizeof buf)) return comm::Status(1000);
  ui::JanelaMenu(2, 1, 70, 24, ui::WHITE, ui::CYAN, "Informacoes da Memoria Fiscal");
  static const char* const kGrupos[5] = {
      "Celulas Iniciais:", "Celulas de Numero de Serie da MFD:", "Celulas de Reducao:",
      "Celulas de Leituras da MFD:", "Celulas de Versao do Software Basico:"};
  for (int g = 0; g < 5; ++g) {
    ui::cputs(kGrupos[g]);
    ui::cputs("\r\n");
    grupo(buf + 6 * g, "  ");
  }
  (void)ui::EsperaTecla();
  return comm::Status(1000);
}

namespace {

// The counter of the dump at column 11 of row 1: the upper 16 bits in
// their own column, then the lower 16 as four hex digits.  Only multiples
// of 100 are shown, as the count passes them.
void contador(uint64_t n) {
  const auto c = static_cast<uint32_t>(n - n % 100);
  ui::gotoxy(11, 1);
  ui::cprintf("%.1X", c >> 16);
  ui::gotoxy(12, 1);
  ui::cprintf("%.4X", c & 0xFFFF);
}

// Why the dump did not replace "Mf.dat", in a window of its own over the
// dump's: what ended it, then what became of the file.
int Desfecho(const std::string& como, const std::string& arquivo) {
  ui::CreateWindow(14, 9, 66, 15);
  ui::gotoxy(2, 2);
  ui::cputs(como);
  ui::gotoxy(2, 3);
  ui::cputs(arquivo);
  ui::gotoxy(2, 5);
  ui::cputs("[ tecla ] - continua");
  return ui::EsperaTecla();
}

// After a key stopped the dump the printer still sends the rest of the
// image (minutes of it at 9600 baud), which would be taken as the next
// command's reply.  It is discarded here, in sight: the window says what
// and how much; a second key returns to the menu at once, leaving what is
// still on its way to the menu's own discard step.  The end of the stream
// (100 ms of quiet, as that step has) ends it too.  True when the whole
// rest went, false on the second key.
bool descarta_resto(uint64_t resto) {
  ui::CreateWindow(14, 9, 66, 15);
  ui::gotoxy(2, 2);
  ui::cputs("Leitura interrompida por uma tecla");
  ui::gotoxy(2, 3);
  ui::cputs("Mf.dat mantido como estava");
  ui::gotoxy(2, 5);
  ui::cputs("[ tecla ] - volta ao menu agora");
  uint64_t descartados = 0;
  const auto mostra = [&] {
    ui::gotoxy(2, 4);
    ui::cprintf("Descartando o restante: %llu de %llu bytes", static_cast<unsigned long long>(std::min(descartados, resto)),
                static_cast<unsigned long long>(resto));
    ui::clreol();
    ui::flush();
  };
  mostra();
  uint8_t lixo[4096];
  for (;;) {
    platform::exit_if_termination_requested();
    if (ui::kbhit()) {
      (void)ui::EsperaTecla();
      return false;
    }
    const size_t n = comm::take_waiting(lixo, sizeof lixo, -1);
    if (n > 0) {
      descartados += n;
      if (ui::refresh_due()) mostra();
      continue;
    }
    if (!comm::wait_pending(1, 100)) break;
  }
  mostra();
  return true;
}

}  // namespace

int LeDadosMF() {
  static const char* const kTamanhos[2] = {"  32k", "  512k"};
  const signed char m = ui::MenuItens(9, 5, 69, 10, ui::WHITE, ui::CYAN,
                                      "Informe o Numero de Bytes a serem Lidos", 2, kTamanhos,
                                      nullptr, 0);
  if (m != 0 && m != 1) {
    return Desfecho("Leitura cancelada", "Mf.dat mantido como estava");
  }
  const uint32_t tamanho = m == 0 ? kMF32k : kMF512k;
  envia(m == 0 ? "\x1B\x0BMF" : "\x1B\x0BMF2", m == 0 ? 4 : 5);
  ui::CreateWindow(20, 10, 60, 13);
  ui::cputs("Recebendo:");

  comm::PedidoRecepcao p;
  p.arquivo = kArquivoMF;
  p.tamanho = tamanho;
  p.tecla_para = true;
  // Only a whole dump replaces the old one: half a memory image is no image.
  p.guarda_parcial = false;
  p.progresso = contador;
  const comm::Recepcao r = comm::RecebeArquivo(p);
  // The status bytes that follow the image, taken here so that the link is
  // in step with the printer whatever became of the file.
  if (r.recebidos == tamanho) comm::take_status(1000);

  if (r.substituido) {
    ui::gotoxy(1, 1);
    ui::clreol();
    ui::cputs("Dados armazenados em Mf.dat");
    return ui::EsperaTecla();
  }
  std::string como;
  switch (r.fim) {
    case comm::FimRecepcao::Tecla:
      (void)ui::EsperaTecla();  // the key that stopped it
      if (!descarta_resto(tamanho - r.recebidos)) return 27;
      como = "Leitura interrompida por uma tecla";
      break;
    case comm::FimRecepcao::Abortada: como = "Leitura abortada"; break;
    // A refusal is named as such, as the status window and the full
    // readings name it; silence answered with N is an abort.
    case comm::FimRecepcao::Curta:
      como = comm::Answ == comm::NAK ? "A impressora recusou a leitura (NAK)" : "A impressora não respondeu"_cp;
      break;
    // A dump has its size: it never runs past the bound for texts.
    case comm::FimRecepcao::Excedida: como = comm::describe(r); break;
    case comm::FimRecepcao::Completa:
    case comm::FimRecepcao::ErroArquivo: como = "Leitura completa"; break;
  }
  if (!r.erro.empty())
    return Desfecho(como, "Não foi possível gravar Mf.dat: "_cp + r.erro);
  return Desfecho(como, "Mf.dat mantido como estava");
}

}  // namespace info
