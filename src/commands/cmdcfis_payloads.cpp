/*
 * Builds command payloads as byte strings and leaves sending to the caller. Comando supplies ESC
 * and the command byte for all but the coupon opening, and fields are then appended in order. Only
 * fields passed through Largura are forced to a width; the others go as given, so callers must
 * supply them at full length.
 */
#include "commands/cmdcfis_payloads.h"

#include "commands/campos.h"

namespace cmd {

std::string Largura(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, w));
  r.resize(w, ' ');
  return r;
}

namespace {
std::string Comando(char c) { return std::string{kESC, c}; }
}  // namespace

// The list constructor keeps the zero as a real second character, where a C string would end at
// it.
std::string PayloadAbreCupom() { return std::string{kESC, '\0'}; }

std::string PayloadItem(std::string_view codigo, std::string_view descricao,
                        std::string_view aliquota, std::string_view qtde,
                        std::string_view unitario, std::string_view desconto) {
  return PayloadVendaItem(0x09, codigo, descricao, aliquota, qtde, unitario, desconto);
}

std::string PayloadVendaItem(char comando, std::string_view codigo, std::string_view descricao,
                             std::string_view aliquota, std::string_view qtde,
                             std::string_view unitario, std::string_view desconto) {
  std::string p = Comando(comando);
  p += Largura(codigo, 13);
  // A short description would move the tax code and the amounts.
  p += Largura(descricao, 29);
  p += Largura(aliquota, 2);
  // Not padded: with 4, 8 and 4 digits the payload is 2+13+29+2+4+8+4 = 62 bytes.
  p += qtde;
  p += unitario;
  p += desconto;
  return p;
}

std::string PayloadCancelaUltimoItem() { return Comando(0x0D); }

std::string PayloadCancelaItem(std::string_view item) { return Comando(0x1F) += item; }

std::string PayloadCancelaCupomFiscal() { return Comando(0x0E); }

std::string PayloadIniciaFechamento(char ad, std::string_view valor) {
  std::string p = Comando(' ');
  p += ad;
  p += valor;
  return p;
}

std::string PayloadForma(std::string_view forma, std::string_view valor, std::string_view texto) {
  std::string p = Comando('H');
  p += Largura(forma, 2);
  p += valor;
  p += texto;
  return p;
}

std::string PayloadEncerraFechamento(std::string_view mensagem) {
  std::string p = Comando('"');
  p += mensagem;
  p += "\x0A\xFF";
  return p;
}

std::string PayloadPrgForma(std::string_view nome, char tef) {
  std::string p = Comando('G');
  p += Largura(nome, 16);
  // Tests for the zero byte, not the digit: '0' is still appended.
  if (tef != 0) p += tef;
  return p;
}

std::string PayloadBilhete(const Bilhete262& b) {
  std::string p = Comando('%');
  p += b.canhoto;
  p += b.valor_pago;
  p += b.enfatiza;
  // The six texts fill bytes 5 to 244, so the boarding date starts at 245.
  for (std::string_view t : {b.de, b.para, b.linha, b.prefixo, b.agente, b.agencia}) p += Largura(t, 40);
  p += Largura(b.embarque, 12);
  p += Largura(b.poltrona, 2);
  p += Largura(b.plataforma, 3);
  return p;
}

}  // namespace cmd
