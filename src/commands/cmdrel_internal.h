// What the fiscal report handlers share between their files.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "link/control_bytes.h"

namespace cmd::rel {

using comm::ESC;
using comm::ETX;

// The text the printer sends after the status bytes of a reading, taken up
// to its ETX (or the operator's abort) and written to `arquivo`.
struct Recepcao {
  long gravados = 0;     // bytes in the file (the text without its ETX, and `fim`)
  bool arquivo_ok = true;
  std::string erro;      // why the file could not be created or written
};

// Receives the reading into `arquivo` (created anew).  `progresso` draws
// the number of bytes taken before the one in hand: for the first byte, the
// last, and whenever the screen is due to be shown (ui::refresh_due), which
// RecebeLeitura then does.  The whole reply is read even
// when the file cannot be created, so the link stays in step with the
// printer.  `fim` (may be 0) is appended to a file that was written.
Recepcao RecebeLeitura(const char* arquivo, const std::function<void(long)>& progresso,
                       int fim);

// The operator is told that `arquivo` could not be saved, and why.
void AvisaFalhaArquivo(const char* arquivo, const std::string& erro);

}  // namespace cmd::rel
