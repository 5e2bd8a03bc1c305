// The local settings files, "config.dat" and "cadastro.dat", opened for one
// pass of the main loop.
//
// Both are raw byte images of the records below.  When a file can be
// neither opened nor created (a read-only directory, a directory of that
// name) the console keeps the settings in memory for the run, says once
// which file and why, and goes on.
#pragma once

#include <cstdint>

namespace shell {

#pragma pack(push, 1)
struct config {
  uint8_t horverao;  // the menu's answer to "Horario de Verao?", as returned
  uint8_t com[2];    // 16-bit, low byte first; carried through unchanged
};

struct cadastro {
  char codigo[4];  // 4 blanks mark a free record
  uint8_t modelo;
  uint8_t cutter;
  uint8_t presenter;
  uint8_t bp;
  uint8_t modelo2;
  uint8_t tolerancia;
  char cliche[13];
  uint8_t autenticacao;
  uint8_t intervencao;
  uint8_t papel;
  uint8_t pouco_papel;
  uint8_t gaveta;
};
#pragma pack(pop)
static_assert(sizeof(config) == 3);
static_assert(sizeof(cadastro) == 28);

constexpr int kCadastroRecords = 100;

// Fields of the shell's state, bound to it before main (shell_state.h; the
// rule is in ui/ui_state.h).
extern config& cfg;
extern cadastro (&bdados)[kCadastroRecords];
extern short& livre;

void AbreBancoDados();
void FechaBancoDados();
void Configuracoes();

// Closes the files and forgets the in-memory settings and the "already
// reported" marks, as at program start (reset_shell does this and more).
void reset_cadastro();

}  // namespace shell
