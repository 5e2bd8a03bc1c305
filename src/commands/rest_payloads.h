// The payloads of the restaurant commands, built from values.
//
// Each builder returns the exact bytes the printer takes for one command
// (ESC first; comm::Transmite turns it into FS under the new protocol), or
// nothing when a value does not fit its field: a table number of five
// digits or a negative amount is never sent cut or wrapped.  The menu's
// forms and the detail-tape script both build their payloads here, so a
// command is laid out in one place only.
//
// Numbers are given as integers with their implied decimals: amounts in
// cents (2 decimals), quantities in thousandths (3 decimals), percentages
// in hundredths.  Texts are code page 850, padded with spaces to their
// width; a text longer than its width is refused, never cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmd::rest {

// The sale record of a table as the printer takes it after ESC "P" and the
// sub-command: mesa(4) vlr_unit(8) flgad(1) acr_desc(8) qtde(6) codigo(14)
// descricao(17) aliquota(2), 60 bytes; the item transfer adds mesa2(4).
constexpr std::size_t kRestaurante = 60;
constexpr std::size_t kRestauranteTransf = 64;
// The sale record as the printer returns it: the 60 bytes and flgcan.
constexpr std::size_t kRegVenda = 61;
// Widths of the linked voucher's members: forma, valor, coo.
constexpr std::size_t kComprovante = 36;
// The fractional closing's window holds this many amount rows.
constexpr int kFracMax = 13;

struct restaurante {
  long mesa = 0;            // 4 digits
  long long vlr_unit = 0;   // cents, 8 digits
  char flgad = '0';         // 'A' surcharge, 'D' discount, '0' neither
  long long acr_desc = 0;   // cents, 8 digits
  long long qtde = 0;       // thousandths, 6 digits
  long long codigo = 0;     // 14 digits
  std::string descricao;    // up to 17, padded
  std::string aliquota;     // 2 characters, padded
};

// The n digits of v, zero-padded; nothing when v is negative or needs
// more than n digits.
std::optional<std::string> Digitos(long long v, int n);
// s padded with spaces to w; nothing when longer than w.
std::optional<std::string> Texto(std::string_view s, std::size_t w);

// The 60 bytes of the record (flgad other than A, D or 0 is refused).
std::optional<std::string> Registro(const restaurante& r);

// ESC "P" "0": a sale on a table (63 bytes).
std::optional<std::string> PayloadRegistraVenda(const restaurante& r);
// ESC "P" "1": the cancel of a sale (63 bytes).
std::optional<std::string> PayloadCancelaVenda(const restaurante& r);
// ESC "P" "5": moves the item to table mesa2 (67 bytes).
std::optional<std::string> PayloadTransferenciaItens(const restaurante& r, long mesa2);

// ESC "P" "2" and the table: the table check with neither surcharge nor
// discount, which also opens the conference coupon (7 bytes).
std::optional<std::string> PayloadAbreCCM(long mesa);
// The table check with a surcharge ('A') or discount ('D'): a percentage
// in hundredths (4 digits, 12 bytes) or a value in cents (14 digits, 22
// bytes); the printer tells them apart by the length alone.
enum class Ajuste { Percentual, Valor };
std::optional<std::string> PayloadConferenciaMesa(long mesa, char ad, Ajuste tipo, long long v);
// ESC "P" "3": joins table `origem` into `destino` (11 bytes).
std::optional<std::string> PayloadJuntaTransfereMesa(long origem, long destino);
// ESC "P" "4": the fiscal coupon of a table, with the buyer's CGC/CPF
// padded to 29 (36 bytes); with none (an empty one) the field is left out,
// as a payload ends at its first field that nothing was typed into (7
// bytes).  The menu's field always gives 29 characters; the detail-tape
// script gives none.
std::optional<std::string> PayloadCupomFiscalR(long mesa, std::string_view cgc_cpf);
// ESC "P" "6" "0" partial or "1" complete report of open tables (4 bytes).
std::string PayloadRelatorioMesasAberto(bool completo);
// ESC "P" "7": prints the menu (3 bytes).
std::string PayloadImprimeCardapio();
// ESC 0x0E: cancels the fiscal coupon (2 bytes).
std::string PayloadCancelaCupom();
// ESC "B": the linked voucher after the coupon: payment form (16), value
// in cents (14), the coupon's COO (6) (38 bytes).
std::optional<std::string> PayloadComprovanteNF(std::string_view forma, long long valor, long coo);
// ESC "P" ":": closes the conference coupon; `ad` is the one character
// the form takes, the value in cents (14 digits) (18 bytes).
std::optional<std::string> PayloadFechaCCM(char ad, long long valor);
// ESC "P" ";": the fractional closing into valores.size() coupons (1 to
// kFracMax) of the amounts given in cents, and, when cgc_cpf is not empty,
// one CGC/CPF (29) for each coupon from the second on (valores.size() - 1
// of them): 5 + 14n or 43n - 24 bytes.
std::optional<std::string> PayloadFechaFrac(const std::vector<long long>& valores,
                                            const std::vector<std::string>& cgc_cpf);
// ESC "P" "8": the free memory (3 bytes); "<" the open tables as text,
// "=" the menu as text; ">" the sale records of a table (7 bytes).
std::string PayloadMemoriaLivre();
std::string PayloadRelMesasAbertoSerial();
std::string PayloadCardapioPelaSerial();
std::optional<std::string> PayloadRecebeRegMesa(long mesa);

}  // namespace cmd::rest
