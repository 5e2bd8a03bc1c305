// Step 12 of the detail-tape script: two passenger tickets, or two fiscal
// coupons, or two restaurant tables, with their fixed demonstration data.
#include <cstdio>
#include <string>

#include "commands/cmdcfis_payloads.h"
#include "commands/rest_payloads.h"
#include "info/cmdinfo_records.h"
#include "platform/cp850.h"
#include "tape/fita_check.h"
#include "tape/fita_janelas.h"
#include "tape/fita_parfit.h"
#include "tape/fita_script_internal.h"
#include "ui/console.h"

namespace tape {

namespace {

const char* const kMensagem = "Zelmarin Qualidade que acompanha o seu negocio";
const char* const kCodigoZero = "0000000000000";

// The width is a minimum: digitos(7, 2) gives "07", but a value with more digits than n comes out
// whole, so callers must keep v inside the field.
std::string digitos(long long v, int n) {
  char s[24];
  std::snprintf(s, sizeof s, "%0*lld", n, v);
  return s;
}

// Prints one ticket as a chain of checked steps. The && stops at the first false, so after an
// abort no later payload is built or sent; a step the operator ignored returns true and the ticket
// goes on.
bool bilhete() {
  ui::clrscr();
  const std::string abertura = cmd::PayloadBilhete({'1', '0', '1', "São Paulo - SP"_cp,
                                                    "Rio de Janeiro - RJ",
                                                    "São Paulo - Rio de Janeiro (Leito)"_cp,
                                                    "123.456.789.012", "Agente Exemplo",
                                                    "Agencia Exemplo", "010180123456", "12", "345"});
  // The cancellation names no item but takes back the last one, so it has to follow Pedagio, the
  // third item sold.
  return passo(3, "Abertura de bilhete -", 24, abertura) &&
         passo(4, "Registrando Tarifa-", 20,
               cmd::PayloadItem(kCodigoZero, "Tarifa", "01", "0001", "00000100", "1000")) &&
         passo(5, "Registrando Seguro-", 20,
               cmd::PayloadItem(kCodigoZero, "Seguro", "II", "0001", "00000010", "0000")) &&
         passo(6, "Registrando Pedagio-", 21,
               cmd::PayloadItem(kCodigoZero, "Pedágio"_cp, "02", "0001", "00000010", "0000")) &&
         passo(7, "Cancelando item 3 -", 21, cmd::PayloadCancelaUltimoItem()) &&
         passo(8, "Fechando bilhete -", 20, cmd::PayloadIniciaFechamento('a', "00000000000000")) &&
         passo(9, "Efetuando pagamento em Dinheiro -", 35,
               cmd::PayloadForma("01", "00000000000100")) &&
         passo(10, "Terminando o Bilhete -", 24, cmd::PayloadEncerraFechamento(kMensagem));
}

// --- Restaurant records -------------------------------------------------

const char* const kPratos[13] = {"Salada Mista",      "Salpicao",      "Salada de agriao",
                                 "File de pescada",   "Bife a cavalo", "Arroz a grega",
                                 "Feijao tropeiro",   "Lasanha Bolognesa", "Espagetti",
                                 "Banana a milanesa", "Batata palha",  "Beringela parmeg.",
                                 "Maionese"};

// Sets what differs between sales and fixes the rest. The description is cut to 17 characters:
// "Lasanha Bolognesa" just fits, while an item name from p may have 29 and loses its tail.
cmd::rest::restaurante registro(long mesa, long long unit, long long codigo, std::string_view descr,
                                std::string_view aliq) {
  cmd::rest::restaurante r;
  r.mesa = mesa;
  r.vlr_unit = unit;
  r.flgad = '0';
  r.acr_desc = 0;
  r.qtde = 1000;
  r.codigo = codigo;
  r.descricao = std::string(descr.substr(0, 17));
  r.aliquota = std::string(aliq);
  return r;
}

cmd::rest::restaurante R0() { return registro(1, 100, 10000000000001LL, "Prato de Comida", "II"); }

// k must be 1 to 16: 1 to 3 take the item names of p, 4 to 16 the 13 entries of kPratos. For k = 5
// the dish is kPratos[1], "Salpicao", the code 10000000000006 and the rate "05".
cmd::rest::restaurante Rk(int k) {
  const std::string_view d = k <= kItens ? item(p, k - 1) : std::string_view(kPratos[k - 4]);
  return registro(1, 100, 10000000000001LL + k, d, digitos(k, 2));
}

// The records are all laid out by the restaurant module; a record that
// will not lay out (it cannot, with these values) is sent as nothing.
std::string ou_vazio(const std::optional<std::string>& s) { return s.value_or(std::string()); }

bool venda_mesa(int linha, const char* texto, int ok, const cmd::rest::restaurante& r) {
  return passo(linha, texto, ok, ou_vazio(cmd::rest::PayloadRegistraVenda(r)));
}

// --- The coupon variant, or the restaurant's sales ------------------------

bool primeiro(bool rest) {
  if (rest) {
    if (!venda_mesa(3, "Registros de venda para a Mesa 1 -", 0, R0())) return false;
  } else {
    if (!passo(3, "Abertura do Cupom Fiscal 1 -", 30, cmd::PayloadAbreCupom())) return false;
    if (envia(cmd::PayloadItem(kCodigoZero, " Merc.Isenta", "II", "0001", "00000100", "0000")) ==
        Check::Abortar)
      return false;
  }
  for (int k = 1; k <= kAliquotas; ++k) {
    // An empty slot is skipped without renumbering: with slot 3 empty, slot 4 is still sold on row
    // 7 under rate "04". Row 3 + k reaches 19 at k = 16, which leaves row 20 for the cancellation.
    if (aliquota(p, k - 1).empty()) continue;
    char texto[24];
    // Up to item 9 the label fills 18 columns and OK goes in column 19; from item 10 it fills 19
    // and OK covers the trailing space.
    std::snprintf(texto, sizeof texto, "Vendendo item %d - ", k);
    if (rest) {
      if (!venda_mesa(3 + k, texto, 19, Rk(k))) return false;
      continue;
    }
    const std::string codigo = digitos(k, 13);
    const std::string_view descr = item(p, (k - 1) % 3);
    const std::string venda =
        k == 1 ? cmd::PayloadItem(codigo, descr, "01", "0001", "00000200", "00000100")
               : cmd::PayloadItem(codigo, descr, digitos(k, 2), "0001", "00000100", "0000");
    if (!passo(3 + k, texto, 19, venda)) return false;
  }
  // The restaurant variant takes no payment here; fecha_mesas does that later.
  if (rest) return passo(20, "Cancelando primeiro item", 26, ou_vazio(cmd::rest::PayloadCancelaVenda(R0())));
  // Item 0001 is the " Merc.Isenta" sale when that one went through, since it is registered before
  // the loop.
  if (!passo(20, "Cancelando primeiro item", 26, cmd::PayloadCancelaItem("0001"))) return false;
  if (envia(cmd::PayloadIniciaFechamento('a', "00000000000100")) == Check::Abortar) return false;
  return passo(8, "Efetuando pagamento em cartao -", 33, cmd::PayloadForma("02", "00000000000100")) &&
         passo(10, "Efetuando pagamento em Dinheiro -", 35, cmd::PayloadForma("01", valor_dinheiro())) &&
         passo(11, "Terminando o Cupom -", 22, cmd::PayloadEncerraFechamento(kMensagem));
}

// Both variants sell for 300, as 100 + 200 or as three times 100; with the 10 of the closing
// command that makes the 310 paid in cash. The restaurant's share of the closing is in
// fecha_mesas.
bool segundo(bool rest) {
  if (rest) {
    rotulo(12, "Registros de venda para a Mesa 2 -");
    rotulo(13, "Vendendo item 1 - ");
    return envia(ou_vazio(cmd::rest::PayloadRegistraVenda(
               registro(2, 100, 20000000000001LL, "Pernil", "NN")))) != Check::Abortar &&
           envia(ou_vazio(cmd::rest::PayloadRegistraVenda(
               registro(2, 200, 20000000000002LL, "Refrig.Zelm Cola", "FF")))) != Check::Abortar;
  }
  if (!passo(12, "Abertura do Cupom Fiscal 2 -", 30, cmd::PayloadAbreCupom())) return false;
  rotulo(13, "Vendendo item 1 - ");
  Check c = envia(cmd::PayloadItem("0000000000123", " Merc.Nao Incidente", "NN", "0001", "00000100", "0000"));
  if (c == Check::Abortar) return false;
  bool todos = c == Check::Passou;
  c = envia(cmd::PayloadItem("0000000000456", " Merc.subst", "FF", "0001", "00000100", "0000"));
  if (c == Check::Abortar) return false;
  todos = todos && c == Check::Passou;
  c = envia(cmd::PayloadItem("0000000000001", item(p, 0), "01", "0001", "00000100", "0000"));
  if (c == Check::Abortar) return false;
  if (todos && c == Check::Passou) marca_ok(13, 19);
  // Without a check, a refusal of this command neither opens the error window nor stops the
  // coupon.
  envia_sem_check(cmd::PayloadIniciaFechamento('a', "00000000000010"));
  return passo(14, "Efetuando pagamento em Dinheiro -", 35, cmd::PayloadForma("01", "00000000000310")) &&
         passo(15, "Cancela ultimo cupom emitido -", 32, cmd::PayloadCancelaCupomFiscal());
}

// The restaurant's closing: both tables checked and turned into coupons.
bool fecha_mesas() {
  namespace r = cmd::rest;
  const std::string mesa2 = ou_vazio(r::PayloadAbreCCM(2)) + '0' + digitos(0, 4);
  const auto comando = [](const std::string& s) { return envia(s) != Check::Abortar; };
  // Table 1's coupon is paid and ended before table 2's is begun, because the closing and payment
  // commands name no table. With alipro = 4 the amounts given to PayloadFechaFrac are 100 and 400.
  // envia_sem_check returns nothing, so the comma with true supplies the value that keeps the
  // chain going. The last step cancels table 2's coupon.
  return comando(ou_vazio(r::PayloadConferenciaMesa(1, 'A', r::Ajuste::Percentual, 1000))) &&
         comando(mesa2) && comando(r::PayloadRelatorioMesasAberto(true)) &&
         comando(ou_vazio(r::PayloadCupomFiscalR(1, ""))) &&
         comando(cmd::PayloadIniciaFechamento('a', "00000000000100")) &&
         passo(8, "Efetuando pagamento em cartao -", 33, cmd::PayloadForma("02", "00000000000100")) &&
         passo(10, "Efetuando pagamento em Dinheiro -", 35, cmd::PayloadForma("01", valor_dinheiro())) &&
         passo(11, "Terminando o Cupom -", 22,
               ou_vazio(r::PayloadFechaFrac({100, static_cast<long long>(info::info.alipro) * 100}, {}))) &&
         comando(ou_vazio(r::PayloadCupomFiscalR(2, ""))) &&
         (envia_sem_check(cmd::PayloadIniciaFechamento('a', "00000000000010")), true) &&
         passo(14, "Efetuando pagamento em Dinheiro -", 35, cmd::PayloadForma("01", "00000000000310")) &&
         passo(15, "Cancela ultimo cupom emitido -", 32, cmd::PayloadCancelaCupomFiscal());
}

}  // namespace

bool bilhetes() {
  for (int vez = 0; vez < 2; ++vez)
    if (!bilhete()) return false;
  // Sent once, after the loop, so it falls on the second ticket alone; row 11 is the first one
  // below the ticket's own rows.
  return passo(11, "Cancela ultimo cupom emitido -", 32, cmd::PayloadCancelaCupomFiscal());
}

bool cupons(Roteiro& r) {
  // Escape gives the rest of the script up: nothing more is sent.
  const ui::Resposta rest = pergunta("Fita para Restaurantes?");
  if (rest == ui::Resposta::Abandona) return false;
  r.rest = rest == ui::Resposta::Sim;
  // With no rate programmed there is nothing to sell.
  if (info::info.alipro != 0) {
    if (!primeiro(r.rest)) return false;
    if (!segundo(r.rest)) return false;
  }
  return !r.rest || fecha_mesas();
}

}  // namespace tape
