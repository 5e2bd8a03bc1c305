// "config.dat" and "cadastro.dat": opened at the start of every pass of the
// main loop, read whole, closed at its end.
#include "shell/cadastro.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/frame.h"
#include "platform/file_beside.h"
#include "platform/local_file.h"
#include "shell/shell_state.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace shell {

// Names for the fields of the shell's one state, bound before main (the
// rule is in ui/ui_state.h).
config& cfg = shell_state().settings.cfg;
cadastro (&bdados)[kCadastroRecords] = shell_state().settings.bdados;
short& livre = shell_state().settings.livre;

namespace {

// Each local file, with what stands in for it when it cannot be opened.
using LocalFile = SettingsFile;
LocalFile& g_config = shell_state().settings.config_file;
LocalFile& g_cadastro = shell_state().settings.cadastro_file;
config& g_config_kept = shell_state().settings.config_kept;
cadastro (&g_cadastro_kept)[kCadastroRecords] = shell_state().settings.cadastro_kept;

// "r+b", else created "w+b"; on failure the reason of the creation, which is
// the one that tells why the file is not there for us.  Something that is
// not a regular file under the name is refused at once, never created over.
std::FILE* open_or_create(const char* name, std::string& reason) {
  platform::LocalFile lf = platform::open_local_file(name, platform::FileAccess::Update);
  if (lf.f != nullptr) return lf.f;
  if (lf.reason == platform::kNotARegularFile) {
    reason = lf.reason;
    return nullptr;
  }
  lf = platform::open_local_file(name, platform::FileAccess::ReplaceUpdate);
  reason = lf.reason;
  return lf.f;
}

void report_once(LocalFile& lf, const std::string& reason) {
  if (lf.reported) return;
  lf.reported = true;
  const std::string msg = std::string("Nao foi possivel abrir\r\n") + lf.name + ":\r\n" + reason +
                          "\r\nValores so nesta sessao";
  ui::MsgBox(msg.c_str());
  // The box leaves the key waiting; take it here so that it does not
  // become the main menu's choice.  The box waited on the live keyboard,
  // so the key is taken from there too and is no part of a recording: in
  // playback a recorded byte taken here would leave the live key waiting
  // and the run out of step.
  (void)ui::EsperaTeclaDireta();
}

// Opens one file and reads `size` bytes of it over blanks, or, when it
// cannot be opened, puts back the bytes it stands for.
void open_and_read(LocalFile& lf, void* data, void* kept, size_t size) {
  std::string reason;
  lf.f = open_or_create(lf.name, reason);
  if (lf.f == nullptr) {
    std::memcpy(data, kept, size);
    report_once(lf, reason);
    return;
  }
  std::fseek(lf.f, 0, SEEK_SET);
  std::memset(data, ' ', size);
  // A short read leaves blanks where the file gives nothing.
  const size_t got = std::fread(data, 1, size, lf.f);
  (void)got;
  std::memcpy(kept, data, size);
}

// The settings go through a new file and a rename: a full disk or a size
// limit leaves the old file (and its answer) whole, never an empty one, and
// says so.  The record takes the first bytes and whatever follows it in the
// old file stays, as a write in place would leave it.  The stream opened
// for the pass keeps the old file, which this pass does not read again.
void grava_config() {
  std::string bytes(reinterpret_cast<const char*>(&cfg), sizeof cfg);
  std::string reason;
  char buf[4096];
  std::size_t n;
  std::fseek(g_config.f, static_cast<long>(sizeof cfg), SEEK_SET);
  while ((n = std::fread(buf, 1, sizeof buf, g_config.f)) > 0) bytes.append(buf, n);
  if (std::ferror(g_config.f))
    reason = std::strerror(errno);
  else if (platform::replace_file(g_config.name, bytes.data(), bytes.size(), reason))
    return;
  const std::string msg = std::string("Nao foi possivel gravar\r\n") + g_config.name + ":\r\n" + reason;
  ui::savescr();
  ui::MsgBox(msg.c_str());
  // As in report_once: the box's key is the live keyboard's, no part of a
  // recording, and an extended key is taken whole.
  if (ui::getch() == 0) ui::getch();
  ui::rstscr();
}

void close_file(LocalFile& lf) {
  if (lf.f) std::fclose(lf.f);
  lf.f = nullptr;
}

}  // namespace

void reset_cadastro() {
  close_file(g_cadastro);
  close_file(g_config);
  shell_state().settings = Settings{};
}

void AbreBancoDados() {
  // A pass that ended through the exit of a test, or any other way that
  // skipped FechaBancoDados, must not leak its streams.
  FechaBancoDados();
  livre = 0;
  open_and_read(g_config, &cfg, &g_config_kept, sizeof cfg);
  open_and_read(g_cadastro, bdados, g_cadastro_kept, sizeof bdados);
  livre = kCadastroRecords;
  for (int i = 0; i < kCadastroRecords; ++i) {
    if (std::memcmp(bdados[i].codigo, "    ", 4) == 0) {
      livre = static_cast<short>(i);
      break;
    }
  }
}

void FechaBancoDados() {
  close_file(g_cadastro);
  close_file(g_config);
}

void Configuracoes() {
  // Escape at any of the three questions leaves the settings as they were:
  // nothing changes in memory and nothing is written.
  const ui::Resposta verao =
      ui::PerguntaSimNao(9, 6, 49, 14, "Horario de Verao?", ui::Grafia::NaoSim);
  if (verao == ui::Resposta::Abandona) return;
  const uint8_t horverao_antes = cfg.horverao;
  cfg.horverao = verao == ui::Resposta::Sim ? 1 : 0;

  const ui::Resposta confirma =
      ui::PerguntaSimNao(10, 7, 50, 13, "Confirma?", ui::Grafia::NaoSim);
  if (confirma == ui::Resposta::Abandona) {
    cfg.horverao = horverao_antes;
    return;
  }
  if (confirma == ui::Resposta::Sim) {
    g_config_kept = cfg;
    if (g_config.f) grava_config();
  }

  const ui::Resposta novo =
      ui::PerguntaSimNao(9, 6, 49, 14, "Protocolo Novo?", ui::Grafia::NaoSim);
  if (novo == ui::Resposta::Abandona) return;
  comm::protocolFull = novo == ui::Resposta::Sim ? 1 : 0;
}

}  // namespace shell
