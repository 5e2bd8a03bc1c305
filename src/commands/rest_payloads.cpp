#include "commands/rest_payloads.h"

#include "link/control_bytes.h"

namespace cmd::rest {

namespace {

std::string Prefixo(char sub) { return {static_cast<char>(comm::ESC), 'P', sub}; }

std::optional<std::string> Venda(char sub, const restaurante& r) {
  auto reg = Registro(r);
  if (!reg) return std::nullopt;
  return Prefixo(sub) + *reg;
}

}  // namespace

// Any number of 18 digits fits a long long, so a wider field is refused along with a negative
// value.
std::optional<std::string> Digitos(long long v, int n) {
  if (v < 0 || n <= 0 || n > 18) return std::nullopt;
  std::string s(static_cast<std::size_t>(n), '0');
  // Fills from the last digit back: 1234 in 6 places gives "001234".
  for (int i = n - 1; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  // What is left of v did not fit: 12345 in 4 places leaves 1, so nothing is returned.
  if (v != 0) return std::nullopt;
  return s;
}

// The width counts bytes, and an empty text becomes w spaces.
std::optional<std::string> Texto(std::string_view s, std::size_t w) {
  if (s.size() > w) return std::nullopt;
  std::string t(s);
  t.resize(w, ' ');
  return t;
}

std::optional<std::string> Registro(const restaurante& r) {
  if (r.flgad != 'A' && r.flgad != 'D' && r.flgad != '0') return std::nullopt;
  const auto mesa = Digitos(r.mesa, 4), unit = Digitos(r.vlr_unit, 8), ad = Digitos(r.acr_desc, 8),
             qt = Digitos(r.qtde, 6), cod = Digitos(r.codigo, 14);
  const auto desc = Texto(r.descricao, 17), aliq = Texto(r.aliquota, 2);
  if (!mesa || !unit || !ad || !qt || !cod || !desc || !aliq) return std::nullopt;
  // The order and widths are the record's layout, 4+8+1+8+6+14+17+2 = 60 bytes; LinhaRegistro cuts
  // the returned records at these same widths, plus one last byte.
  std::string s = *mesa + *unit + r.flgad + *ad + *qt + *cod + *desc + *aliq;
  return s;
}

std::optional<std::string> PayloadRegistraVenda(const restaurante& r) { return Venda('0', r); }
std::optional<std::string> PayloadCancelaVenda(const restaurante& r) { return Venda('1', r); }

std::optional<std::string> PayloadTransferenciaItens(const restaurante& r, long mesa2) {
  auto p = Venda('5', r);
  const auto m2 = Digitos(mesa2, 4);
  if (!p || !m2) return std::nullopt;
  return *p + *m2;
}

std::optional<std::string> PayloadAbreCCM(long mesa) {
  const auto m = Digitos(mesa, 4);
  if (!m) return std::nullopt;
  return Prefixo('2') + *m;
}

// The unadjusted check is the base, and the adjustment is appended to it: 10.50% comes in as 1050
// and adds "A1050" or "D1050". The '0' that Registro accepts is refused here.
std::optional<std::string> PayloadConferenciaMesa(long mesa, char ad, Ajuste tipo, long long v) {
  auto p = PayloadAbreCCM(mesa);
  const auto d = Digitos(v, tipo == Ajuste::Percentual ? 4 : 14);
  if (!p || !d || (ad != 'A' && ad != 'D')) return std::nullopt;
  return *p + ad + *d;
}

std::optional<std::string> PayloadJuntaTransfereMesa(long origem, long destino) {
  const auto o = Digitos(origem, 4), d = Digitos(destino, 4);
  if (!o || !d) return std::nullopt;
  return Prefixo('3') + *o + *d;
}

std::optional<std::string> PayloadCupomFiscalR(long mesa, std::string_view cgc_cpf) {
  const auto m = Digitos(mesa, 4);
  if (!m) return std::nullopt;
  if (cgc_cpf.empty()) return Prefixo('4') + *m;
  const auto c = Texto(cgc_cpf, 29);
  if (!c) return std::nullopt;
  return Prefixo('4') + *m + *c;
}

std::string PayloadRelatorioMesasAberto(bool completo) {
  return Prefixo('6') + (completo ? '1' : '0');
}
std::string PayloadImprimeCardapio() { return Prefixo('7'); }
// This command has no "P", so Prefixo does not serve it.
std::string PayloadCancelaCupom() { return {static_cast<char>(comm::ESC), 0x0E}; }

std::optional<std::string> PayloadComprovanteNF(std::string_view forma, long long valor, long coo) {
  const auto f = Texto(forma, 16);
  const auto v = Digitos(valor, 14), c = Digitos(coo, 6);
  if (!f || !v || !c) return std::nullopt;
  return std::string{static_cast<char>(comm::ESC), 'B'} + *f + *v + *c;
}

std::optional<std::string> PayloadFechaCCM(char ad, long long valor) {
  const auto v = Digitos(valor, 14);
  if (!v) return std::nullopt;
  return Prefixo(':') + ad + *v;
}

std::optional<std::string> PayloadFechaFrac(const std::vector<long long>& valores,
                                            const std::vector<std::string>& cgc_cpf) {
  const int n = static_cast<int>(valores.size());
  if (n < 1 || n > kFracMax) return std::nullopt;
  // The first coupon has no CGC/CPF in the list, so three amounts go with either none or two.
  if (!cgc_cpf.empty() && cgc_cpf.size() != valores.size() - 1) return std::nullopt;
  auto p = Digitos(n, 2);
  if (!p) return std::nullopt;
  std::string s = Prefixo(';') + *p;
  for (long long v : valores) {
    const auto d = Digitos(v, 14);
    if (!d) return std::nullopt;
    s += *d;
  }
  // All the amounts come before the first CGC/CPF. Three amounts make 5 + 42 = 47 bytes, and two
  // CGC/CPF bring that to 105.
  for (const std::string& c : cgc_cpf) {
    const auto t = Texto(c, 29);
    if (!t) return std::nullopt;
    s += *t;
  }
  return s;
}

std::string PayloadMemoriaLivre() { return Prefixo('8'); }
std::string PayloadRelMesasAbertoSerial() { return Prefixo('<'); }
std::string PayloadCardapioPelaSerial() { return Prefixo('='); }

// RecebeRegMesa splits the answer to this command into records of kRegVenda bytes.
std::optional<std::string> PayloadRecebeRegMesa(long mesa) {
  const auto m = Digitos(mesa, 4);
  if (!m) return std::nullopt;
  return Prefixo('>') + *m;
}

}  // namespace cmd::rest
