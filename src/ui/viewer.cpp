#include "ui/viewer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp850.h"
#include "platform/local_file.h"
#include "platform/platform.h"
#include "platform/temp_file.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace ui {

// sensible-pager first: on the systems that have it, it honours the
// user's choice of pager; the others are what almost every system has.
const char* const kViewersPadrao[] = {"sensible-pager", "less", "more", "nano", "vi"};
const int kNumViewersPadrao = sizeof kViewersPadrao / sizeof kViewersPadrao[0];

namespace {

// $VISUAL and $EDITOR often hold a command with options ("code -w",
// "emacsclient -t").  They are split on blanks here, without a shell: no
// quoting, no expansion, so a setting can never run anything but the
// program it names, and a file name is never re-read as shell text.
std::vector<std::string> split_blanks(const char* s) {
  std::vector<std::string> words;
  std::string w;
  for (; s && *s; ++s) {
    if (*s == ' ' || *s == '\t') {
      if (!w.empty()) words.push_back(std::move(w));
      w.clear();
    } else {
      w += *s;
    }
  }
  if (!w.empty()) words.push_back(std::move(w));
  return words;
}

void add_candidate(std::vector<std::vector<std::string>>& out, std::vector<std::string> argv,
                   const std::string& arquivo) {
  if (argv.empty()) return;
  argv.push_back(arquivo);
  for (const auto& c : out)
    if (c == argv) return;  // $VISUAL == $EDITOR: one failure is enough
  out.push_back(std::move(argv));
}

}  // namespace

std::vector<std::vector<std::string>> viewer_candidates(const char* visual, const char* editor,
                                                        const std::string& arquivo) {
  std::vector<std::vector<std::string>> out;
  add_candidate(out, split_blanks(visual), arquivo);
  add_candidate(out, split_blanks(editor), arquivo);
  for (int i = 0; i < kNumViewersPadrao; ++i) add_candidate(out, {kViewersPadrao[i]}, arquivo);
  return out;
}

namespace {

// The UTF-8 copy of `arquivo` for the viewer; empty when none could be made.
// It is converted and written a block at a time: the hand-over to the
// viewer costs what writing the copy costs, and the memory used is the
// same for a reading of 4 MiB as for one of a page.
std::string rendering_of(const std::string& arquivo) {
  std::string path, erro;
  platform::LocalFile lf = platform::open_local_file(arquivo, platform::FileAccess::Read);
  if (!lf.f) return {};
  cp850::Utf8Text texto;
  bool fim = false;
  const auto proximo = [&](std::string& bloco, std::string&) {
    char buf[65536];
    while (bloco.empty() && !fim) {
      const size_t n = std::fread(buf, 1, sizeof buf, lf.f);
      if (n == 0 && std::ferror(lf.f)) return false;
      fim = n == 0;
      texto.put(std::string_view(buf, n), fim, bloco);
    }
    return true;
  };
  const bool ok = platform::write_temp_file(arquivo, proximo, path, erro);
  std::fclose(lf.f);
  return ok ? path : std::string();
}

}  // namespace

bool MostraArquivo(const std::string& arquivo) {
  platform::Launcher* launcher = platform::current().launcher;
  if (launcher) {
    // The file stays as the printer sent it; the viewer gets a copy in
    // UTF-8 with glyphs for the control bytes.  Where no copy can be made
    // the file itself is shown: raw, but nothing is lost.
    const std::string copia = rendering_of(arquivo);
    bool ran = false;
    for (const auto& argv :
         viewer_candidates(std::getenv("VISUAL"), std::getenv("EDITOR"), copia.empty() ? arquivo : copia)) {
      std::string erro;
      // The launcher hands the terminal to the viewer and takes it back.
      flush();
      if (launcher->run(argv, erro) >= 0) {
        ran = true;
        break;
      }
    }
    if (!copia.empty()) platform::remove_temp_file(copia);
    if (ran) return true;
  }
  savescr();
  const std::string msg = "Nenhum visualizador\r\n      pôde mostrar\r\n      "_cp + arquivo;
  MsgBox(msg.c_str());
  (void)EsperaTecla();
  rstscr();
  return false;
}

}  // namespace ui
