// The payloads of the coupon and ticket commands, built from their field
// texts.  The menu's handlers and the detail-tape script both lay their
// commands out here, so a command has one layout.
//
// Each returns ESC, the command byte and the fields, as the printer takes
// them (comm::Transmite turns ESC into FS under the new protocol).  Fixed
// fields are given at their width; a fixed text is padded with spaces to
// it (or cut) so that the fields after it stay in their places.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

// s padded with spaces, or cut, to exactly w characters.
std::string Largura(std::string_view s, std::size_t w);

// ESC and command 0: opens the coupon (sent with its exact length, 2).
std::string PayloadAbreCupom();
// ESC 9: code (13), description (29), tax code (2), quantity (4), unit
// price (8), then the discount: 4 digits a percentage, 8 an amount.
std::string PayloadItem(std::string_view codigo, std::string_view descricao,
                        std::string_view aliquota, std::string_view qtde,
                        std::string_view unitario, std::string_view desconto);
// The same layout under another command (56: 7-digit quantity and unit
// price with 3 decimals).
std::string PayloadVendaItem(char comando, std::string_view codigo, std::string_view descricao,
                             std::string_view aliquota, std::string_view qtde,
                             std::string_view unitario, std::string_view desconto);
// ESC 13: cancels the item sold last.
std::string PayloadCancelaUltimoItem();
// ESC 31: cancels item number `item` (4 digits).
std::string PayloadCancelaItem(std::string_view item);
// ESC 14: cancels the coupon.
std::string PayloadCancelaCupomFiscal();
// ESC 32: starts the closing; `ad` "A"/"D" a percentage, "a"/"d" an amount.
std::string PayloadIniciaFechamento(char ad, std::string_view valor);
// ESC 72: a payment by form code (2), the amount (14) and an optional text.
std::string PayloadForma(std::string_view forma, std::string_view valor,
                         std::string_view texto = {});
// ESC 34: ends the coupon with the owner's message; the line feed and the
// 0xFF that close it are added here.
std::string PayloadEncerraFechamento(std::string_view mensagem);
// ESC 71: names a payment form (16); tef '0', '1' or 0 for none.
std::string PayloadPrgForma(std::string_view nome, char tef = 0);

// ESC 37: the passenger ticket's opening, fixed part: the three flags
// "0"/"1", six texts of 40 (from, to, line, prefix, agent, agency), the
// boarding date and time (12 digits), the seat (2) and the platform (3):
// 262 bytes.  The handler appends the rest of its form.
struct Bilhete262 {
  char canhoto = '0', valor_pago = '0', enfatiza = '0';
  std::string_view de, para, linha, prefixo, agente, agencia;
  std::string_view embarque;  // ddmmaahhmmss
  std::string_view poltrona, plataforma;
};
std::string PayloadBilhete(const Bilhete262& b);

}  // namespace cmd
