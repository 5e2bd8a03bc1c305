// The fiscal memory's integrity checks and its raw dump into "Mf.dat".
#include "info/cmdinfo_mf.h"

#include <string>

#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/recebe_arquivo.h"
#include "link/serial.h"
#include "platform/cp850.h"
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
      ui::gotoxy(1, 2);
      ui::cputs("Descartando o restante...");
      ui::flush();
      // The printer sends the whole image anyway: what is left would be
      // taken as the reply to the next command.
      comm::trash_data_rx();
      como = "Leitura interrompida por uma tecla";
      break;
    case comm::FimRecepcao::Abortada: como = "Leitura abortada"; break;
    case comm::FimRecepcao::Curta: como = "A impressora não respondeu"_cp; break;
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
