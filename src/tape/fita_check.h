// Sending the script's commands and checking each one.
//
// Every command of the script goes through here, so that each reads its
// own status (and, under the new protocol, its own return code) and the
// link never drifts out of step with the printer.
#pragma once

#include <string>

namespace tape {

enum class Check {
  Passou,    // the printer ran the command
  Ignorado,  // it did not, and the operator chose to go on (S)
  Abortar,   // it did not, and the operator left the script
};

// The check after a command that failed: the error window with the reason
// (a NAK, no answer, an abort, the status bytes or the return code).  S
// ignores and goes on, R sends the command again, any other key leaves the
// script with the window on the screen.
enum class Resposta { Ignora, Repete, Sai };
Resposta check(const std::string& motivo);

// Sends the payload (the coupon opening with its exact length, every other
// command up to its first zero byte) and checks it, sending it again while
// the operator asks.
Check envia(const std::string& payload);

// A command the script sends without check: after its acknowledgement
// everything the printer sends is dropped until the line is quiet.  (Its
// reply may or may not carry data before the status, so no count of bytes
// would stay in step with every printer.)
void envia_sem_check(const std::string& payload);

// A progress row: its row cleared, the label at column 1, the command sent
// with check and, when the printer ran it, "OK" at column `ok` (0: none).
// False when the script must stop.
bool passo(int linha, const char* rotulo, int ok, const std::string& payload);
// The progress window: rows 1 to 23, so that the fiscal memory reading's
// row 23 is inside it.
void janela_progresso();
// A row's label alone, the row cleared first.
void rotulo(int linha, const char* texto);
void marca_ok(int linha, int coluna);

// The tone of the warnings.
void tom();

}  // namespace tape
