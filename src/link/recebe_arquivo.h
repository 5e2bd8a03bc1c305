// Files received over the line: the readings saved as text, the fiscal
// memory dump, the restaurant's replies.  Every one of them is written here.
//
// What arrives goes into a new file beside the target (same folder) and
// takes the target's name only at the end, so a reception that must not
// replace the old file (the operator stopped it, the link aborted, the
// printer refused or fell silent, the disk failed) leaves it as it was;
// an append goes to the file itself and is cut back in those cases.  Should
// the program end in the middle, its exit and its crash handler do the same.
// The line side does not depend on the file: when the file cannot be
// created or written, the answer is still taken to its end, so that the
// link stays in step with the printer.  Counts are 64-bit and never wrap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace comm {

// How a reception ended.
enum class FimRecepcao : uint8_t {
  Completa,     // the whole answer came (its size, or up to its ETX)
  Tecla,        // a key was waiting and stopped it (stays pending)
  Abortada,     // the operator aborted a wait (flgabort)
  Curta,        // the printer did not acknowledge: nothing follows
  ErroArquivo,  // the line side ended well, but the file failed
  Excedida,     // a text went on past `limite` bytes with no ETX: stopped
};

// More than any printer sends for a text (the largest answer, a fiscal
// memory dump, is 512 KiB): a line that sends on past it is no printer's
// reading, and the reception stops there instead of filling the disk.
constexpr uint64_t kMaiorRecepcao = uint64_t(4) << 20;

struct PedidoRecepcao {
  std::string arquivo;
  // 0: a text up to its ETX (not written); otherwise exactly so many bytes.
  uint64_t tamanho = 0;
  // A text (tamanho 0) stops here when no ETX has come; what came is kept
  // as for an interrupted one (guarda_parcial).
  uint64_t limite = kMaiorRecepcao;
  // A waiting key stops the reception before its next byte (the dump).
  bool tecla_para = false;
  // What arrives is added to the end of the old file, in place; a
  // reception that is not kept (or the program's end in its middle) cuts
  // the file back to its old length, so that the old content stays byte
  // for byte and only what `converte` gives whole is ever added.
  bool anexa = false;
  // Stopped by a key or aborted: true keeps what came in the file (the
  // readings' text up to there is useful), false keeps the old file.
  bool guarda_parcial = true;
  // The number of bytes taken before the one in hand; called for the
  // first byte, the last, and whenever the screen is due to be shown
  // (the screen is then flushed), and before each wait for a byte (the
  // wait shows the screen when it falls due).
  std::function<void(uint64_t)> progresso;
  // What each byte received puts into the file (null: the byte itself).
  std::function<void(uint8_t, std::string&)> converte;
  // What goes at the end of the file after the last byte (may be null).
  std::function<void(std::string&)> fecha;
};

struct Recepcao {
  FimRecepcao fim = FimRecepcao::Completa;
  uint64_t recebidos = 0;  // bytes taken from the line (the ETX not counted)
  uint64_t gravados = 0;   // bytes in the file written under the name (an
                           // append: the old ones too)
  bool substituido = false;  // the file now holds this reception
  std::string erro;        // why the file failed (ErroArquivo)
};

// The command has been sent (Transmite) and, for a text reading, its status
// taken.  Receives the answer as `p` says.
Recepcao RecebeArquivo(const PedidoRecepcao& p);

// For a message line: "completo", "interrompido por uma tecla",
// "abortado", "a impressora não respondeu", or the file's error.
std::string describe(const Recepcao& r);

}  // namespace comm
