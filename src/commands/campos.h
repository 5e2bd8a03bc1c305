// How every command handler of the coupon, non-fiscal and programming menus
// reads its parameters and lays them into its payload.
//
// A handler builds its payload in a local `Protocolo` (ESC, the command
// byte, then fixed-width fields with no separators) and sends it through
// comm::Transmite.  The functions here are the seven field kinds.  Each
// appends exactly what its kind puts into the payload, so a handler is a
// straight list of calls.
//
// The Escape rule, so that no run of Escape keys from the moment a form
// opens ever sends a command: Escape in a fixed text field, code field,
// amount field, bounded digit field or choice key abandons the command.
// Those functions return false then (and append nothing); the handler
// returns to its menu without sending.  In an open text field or a message
// window Escape abandons the same way when nothing has been typed there;
// after something was typed it only empties the field (an open text field,
// and the form goes on) or ends the window, and the command says what that
// means for its text.  A yes/no question (ui/pergunta.h) takes Escape as
// "abandon" too.
//
// Colours: labels white on cyan (15 on 3), blanks and typed text black on
// light grey (0 on 15; the console keeps the low 3 bits of a background).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/control_bytes.h"

namespace cmd {

constexpr char kESC = comm::ESC;

// A label in the window's own colours at (x, y) of the active window.
void Rotulo(int x, int y, const char* texto);
// The blank of a field: w cells of black on light grey at (x, y).
void Branco(int x, int y, int w);
// A label in white on blue (the "Desconto:" line and a few prompts).
void RotuloAzul(int x, int y, const char* texto);

// --- The keys of a text-like field --------------------------------------
//
// The fixed text, code and message-window kinds, and the few fixed-key
// fields some commands describe, all read keys with Le_Tecla, store
// positive codes and ignore negative ones (Alt, function and cursor keys).
// They differ only in what Enter does and in which keys they take.
enum class Enter {
  Preenche,       // fills the rest with spaces and ends (fixed text field)
  Ignora,         // ignored: the field ends only when full (mandatory entry)
  Termina,        // ends without padding
  CompletaSeUm,   // ignored on an empty field, otherwise pads and ends
  VazioOuCompleta,  // ends an empty field empty, otherwise pads and ends
};

struct Teclas {
  int largura = 1;
  Enter enter = Enter::Preenche;
  bool maiusculas = false;  // letters stored upper-cased (code fields)
  bool so_digitos = false;  // only 0..9 taken, every other key ignored
};

// Reads one text-like field at (x, y) of the active window; the typed text
// wraps at the window's right edge, so a field may be a multi-line area.
// Appends the field's content to `p`; false when Escape abandoned it.
bool LeCampo(int x, int y, const Teclas& t, std::string& p);

// --- The seven field kinds -----------------------------------------------

// Fixed text field of width w: exactly w characters (Enter pads with
// spaces).
bool CampoTexto(int x, int y, int w, std::string& p);

// Code field of width w: Enter ignored, letters upper-cased; exactly w.
bool CampoCodigo(int x, int y, int w, std::string& p);

// Amount field of n digits with d implied decimals (InValorNum): exactly n
// ASCII digits, zeros on the left.  The caller draws the blank.
bool CampoValor(int n, int d, int x, int y, std::string& p);

// Open text field of up to w characters (Edit): appends what was typed,
// unpadded.  Escape after something was typed empties the field (nothing
// appended, true); Escape in the empty field abandons: false.
bool CampoAberto(int x, int y, int w, std::string& p);

// Bounded digit field (Input): exactly c characters whose value is at most
// m, typed at (x, y).
bool CampoLimitado(unsigned long m, int c, int x, int y, std::string& p);

// Message window of up to w characters: Alt-S ends it and keeps the text,
// Enter stores a line feed, Backspace erases, the w-th character ends it.
// Appends the text and returns true; on Escape appends nothing and returns
// false, and `escape_vazio` (when given) says whether nothing had been typed
// (the command is then abandoned whatever it does with a text dropped by
// Escape).  The window stays on screen with the text area as the active
// window.
bool JanelaMensagem(int w, std::string& p, bool* escape_vazio = nullptr);

// The same message window drawn inside a window the command opened itself:
// the hints at (dica_x, dica_y) and (dica_x + 40, dica_y) of that window,
// the text area at the screen rectangle given.  The area shows the lines
// that end at the cursor's line: a text longer than the area scrolls
// inside it, so the operator always sees where the next character goes.
struct AreaMensagem {
  int dica_x, dica_y;
  int esquerda, topo, direita, base;  // screen columns and rows
};
bool JanelaMensagem(const AreaMensagem& area, int w, std::string& p,
                    bool* escape_vazio = nullptr);

// What the area shows of `texto`, `largura` columns by `altura` rows: the
// lines as the console would wrap them (a line feed or the last column
// ends a line), the last of them the cursor's.  `cursor_x`, `cursor_y` are
// the cursor's cell inside the area, 1-based.
struct VistaMensagem {
  std::vector<std::string> linhas;
  int cursor_x = 1, cursor_y = 1;
};
VistaMensagem VisaoMensagem(std::string_view texto, int largura, int altura);

// Choice key: reads keys (getch2) upper-cased until one of `letras` or
// Escape.  Returns the letter, or 0 for Escape (abandon).
char TeclaEscolha(const char* letras);

// --- The fixed-width text field of the cheque and restaurant forms --------

// EditLine: a fixed text field of tam characters at (coluna, linha).  The
// text is exactly tam characters (Enter pads with spaces; the tam-th key
// ends it).  No text on Escape: every caller abandons its command then, so
// a text that was never typed is never copied into a payload.
std::optional<std::string> EditLine(int coluna, int linha, int tam);

// The decimal value of a field's text by the standard conversion: leading
// blanks skipped, an optional sign, digits up to the first other character.
// ValorDecimal keeps the whole value (saturated far beyond any field's
// width) so that a caller can refuse what does not fit; atoi cuts it to 16
// bits as the forms store it.
long ValorDecimal(std::string_view s);
int16_t atoi(std::string_view s);

// A command that takes its reply itself and did not succeed: the reason
// (a NAK, no answer, an abort, the status or the return code) in a message
// box, closed by a key.
void AvisoFalha(const std::string& motivo);

// --- One-byte values ------------------------------------------------------
//
// Spacings, the cheque insertion time and the cheque positions travel as a
// single raw byte.  A value the byte cannot hold (negative, above 255) is
// refused at its field with a message and asked again, never sent modulo
// 256.

// The refusal: a message box that waits for a key, then the caller's window
// is drawn again by the caller.
void RecusaByte(long valor);

// Amount field of n digits with no decimals at (x, y) whose value must fit
// in a byte.  False on Escape (abandon).  The caller draws the blank.
bool CampoByte(int n, int x, int y, uint8_t& b);
// --- Fields that only their widths tell apart ------------------------------
//
// Where texts of varying length follow one another in a payload, the
// printer can only find each by its place.  Every field before the last one
// typed goes padded with blanks to its width, the last one typed goes as
// typed, and the fields after it are left out: nothing typed adds nothing,
// and every field full is the same as fixed places.  A text longer than its
// width is cut to it.
struct CampoDelimitado {
  std::string_view texto;
  std::size_t largura;
};
void AnexaDelimitados(std::string& p, const std::vector<CampoDelimitado>& campos);

// The consumer's identification: document (CPF or CNPJ, or the passenger's
// RG) up to 29, name up to 30, two address lines up to 40.
struct Consumidor {
  std::string documento, nome, endereco1, endereco2;
};
// The consumer window: CreateWindow(10, 6, 64, 20), `rotulo` at (3, 3) with
// its field at (x_documento, 3), "Nome:" at (3, 5), "Endereco:" at (3, 7);
// four open text fields: Escape empties the one being typed, or, in an
// empty one, abandons the command (no value).
std::optional<Consumidor> JanelaConsumidor(const char* rotulo = "CPF do Consumidor:",
                                           int x_documento = 21);
// Appends the four texts by the field-boundary rule above.
void AnexaConsumidor(std::string& p, const Consumidor& c);

// --- Shared by the closing and subtotal commands --------------------------

// The surcharge-or-discount choice with its amount: writes the prompts
// "Acrescimo ou Desconto? (A/D)" at (5, 3) and "Percentual ou Valor? (P/V)"
// at (5, 4) of the caller's window and asks A/D and P/V just after them;
// then writes the value's label at (5, 5) and reads a percentage (4 digits
// at (27, 5)) or an amount (14 digits at (25, 5)).  Appends "A", "D", "a"
// or "d" and the digits.  False when Escape abandoned.
bool AcrescimoOuDesconto(std::string& p);

// --- The departmental item sale record -------------------------------------

// Laid into the payload of command 63 from byte 2; every member is text.
struct super {
  char st[2];          // tax situation code
  char unitario[9];    // unit price, 3 implied decimals
  char qtde[7];        // quantity, 3 implied decimals
  char desconto[10];   // discount amount, 2 implied decimals
  char acrescimo[10];  // surcharge amount, 2 implied decimals
  char depto[2];       // department number
  char dummy[20];      // twenty "0", not asked
  char unidade[2];     // unit of measure
  char cod_descr[250]; // code, 0, description, 0
};
static_assert(sizeof(super) == 312, "the record is laid byte for byte into the payload");
// The fixed part, before cod_descr.
constexpr std::size_t kSuperFixo = 62;

}  // namespace cmd
