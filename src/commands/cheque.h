// Cheque printing: the currency names the printer writes amounts in words
// with, cheques on the seven mechanisms with default or typed positions,
// the endorsement, the mechanism's state, cancel, the CMC-7 reading and the
// time the mechanism waits for a cheque.
//
// The printer lays the cheque out and writes the amount in words; the
// console collects the data and the position of each printed item and sends
// them in the form the chosen mechanism expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cmd {

// The cheque record, laid into the payload right after the command prefix.
// Text is code page 850 as typed; the positions are raw byte values.
struct cheque {
  char valor[14];        // 14 digits, the last two the cents
  char favorecido[45];
  char localidade[27];
  char dia[2], mes[2], ano[4];
  uint8_t valor_x, ext1_x, ext2_x, fav_x, local_x, dia_x, mes_x, ano_x;
  uint8_t valor_y, ext1_y, ext2_y, fav_y, local_y;
  char opcional[241];    // the message and its terminator
};
constexpr std::size_t kChequeFixo = 107;
constexpr std::size_t kMensagemMax = 240;
static_assert(offsetof(cheque, opcional) == kChequeFixo, "laid byte for byte into the payload");

// Mechanisms, in the order of the defaults' columns.
enum Mecanismo : unsigned {
  kTQ40 = 0,
  kVerticalFrontal = 1,
  kHorizontalFrontal = 2,
  kHorizontalSuperior = 3,
  kTQ6000 = 4,
  kTQ50 = 5,
  kK7R = 6,
};
constexpr int kMecanismos = 7;
constexpr int kPosicoes = 13;

// Default positions: row r is the r-th position member in record order
// (valor_x .. local_y), the column the mechanism.
extern const uint8_t tab_coordenadas_cheque[kPosicoes][kMecanismos];

void Cheques();
void PrintCheque();

// The vertical frontal, horizontal frontal and horizontal top forms; t is
// the digit the printer takes for them, '0', '1' or '2'.
void TipoCheque(char t);
void Cheque_tq40();
// Mechanisms 4 to 6; verso and linefeeds count for the TQ-6000 only.
void ImprimeCheque(unsigned t, uint8_t verso, uint8_t linefeeds);
void ChequeTQ6000();
void ImprimeInfoAdicionais();

void MoedaSingular();
void MoedaPlural();
void EstadoCheque();
void CancelaCheque();
void LeCheque();
void TempoInsercao();

// The optional message of a cheque or an endorsement: up to 240
// characters, Enter stored as a line feed, ended by Alt-S, Escape or the
// 240th character.  Escape after some text ends only the message, and what
// was typed stays; Escape before any text gives the command up (no value).
std::optional<std::string> MensagemCheque();

// What the CMC-7 reading keeps of the line the printer sends.
constexpr std::size_t kCmc7Max = 120;
// A CMC-7 line is some 35 characters; one that goes on past this many
// without its zero byte is stopped and reported.
constexpr std::size_t kCmc7Limite = 4096;
// Past this many characters without the zero a key brings the wait
// window's prompt (before it, keys typed ahead are the next windows').
constexpr std::size_t kCmc7Olha = 1024;

}  // namespace cmd
