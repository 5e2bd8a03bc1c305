// What the fiscal report handlers share between their files.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "link/control_bytes.h"
#include "link/recebe_arquivo.h"

namespace cmd::rel {

using comm::ESC;
using comm::ETX;

// The text the printer sends after the status bytes of a reading, taken up
// to its ETX (or the operator's abort) and written to `arquivo`.
struct Recepcao {
  long gravados = 0;     // bytes in the file (the text without its ETX, and `fim`)
  bool arquivo_ok = true;
  std::string erro;      // why the file could not be created or written
  bool excedida = false; // stopped at kMaiorLeitura bytes with no ETX in sight
};

// Where a reading with no ETX in sight stops (see comm::kMaiorRecepcao).
constexpr long kMaiorLeitura = static_cast<long>(comm::kMaiorRecepcao);

// Receives the reading into `arquivo` (created anew).  `progresso` draws
// the number of bytes taken before the one in hand: for the first byte, the
// last, and whenever the screen is due to be shown (ui::refresh_due), which
// RecebeLeitura then does.  The whole reply is read even
// when the file cannot be created, so the link stays in step with the
// printer, up to kMaiorLeitura bytes: there it stops (excedida) and the
// file keeps what came.  `fim` (may be 0) is appended to a file that was
// written.
// `limite` is kMaiorLeitura but for tests.
Recepcao RecebeLeitura(const char* arquivo, const std::function<void(long)>& progresso,
                       int fim, long limite = kMaiorLeitura);

// The operator is told that `arquivo` could not be saved, and why.
void AvisaFalhaArquivo(const char* arquivo, const std::string& erro);

// The operator is told that the reading in `arquivo` was cut at
// kMaiorLeitura bytes and holds what came up to there.
void AvisaLeituraExcedida(const char* arquivo);

}  // namespace cmd::rel
