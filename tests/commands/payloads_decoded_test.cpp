// The command table proven by the payload builders: for each builder the
// decoder names the command it sends and gives back every value put in,
// each in its own field, with nothing cut and nothing left over.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/cmdcfis_payloads.h"
#include "commands/cmdini_payloads.h"
#include "commands/cmdopns_payloads.h"
#include "commands/cmdrel_payloads.h"
#include "commands/rest_payloads.h"
#include "protocol/decoder.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One builder call with sample values and what the decoder must make of the result. The payload is
// a finished string by the time the test sees it, so no printer or link takes part.
struct Row {
  const char* name;
  std::string payload;
  // The name the decoder's table gives the command, which need not resemble the builder's:
  // PayloadIniciaFechamento is expected back as FechacomForma.
  const char* handler;
  Fields fields;  // (field, value) that must come back; other fields may be empty
};

// Unwraps the builders that can refuse their values. A refusal is reported here and gives an empty
// string, which the test then stops at with its own check; value() would throw while the table is
// being built.
std::string must(const std::optional<std::string>& p) {
  EXPECT_TRUE(p.has_value());
  return p.value_or(std::string());
}

// A table record shared by the sale, cancel and transfer rows. Amounts are whole numbers with
// implied decimals: 1250 comes back as 12,50, the adjustment 99 as 0,99 and the quantity 1500,
// with three decimals, as 1,500.
cmd::rest::restaurante mesa7() {
  cmd::rest::restaurante r;
  r.mesa = 7;
  r.vlr_unit = 1250;
  r.flgad = 'D';
  r.acr_desc = 99;
  r.qtde = 1500;
  r.codigo = 789;
  r.descricao = "Suco";
  r.aliquota = "FF";
  return r;
}
// The decoded side of mesa7(); change the two together. Numbers return padded to the width of
// their field, so table 7 is 0007 and code 789 fills fourteen digits.
const Fields kMesa7 = {{"mesa", "0007"},     {"vlr_unit", "12,50"}, {"flgad", "D"},
                       {"acr_desc", "0,99"}, {"qtde", "1,500"},     {"codigo", "00000000000789"},
                       {"descricao", "Suco"}, {"aliquota", "FF"}};

// Joins the fields peculiar to one command with the common ones. Their order is of no account, as
// the test looks each up by name.
Fields plus(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Where a builder has more than one layout, there is a row for each, because the decoder must tell
// them apart from the payload alone. Two builders may also share a command: PayloadCancelaCupom of
// the restaurant decodes to CancelaCupomFiscal, just as the coupon's does.
std::vector<Row> rows() {
  using namespace cmd;
  namespace r = cmd::rest;
  // The two flags not set here are expected back as 0, so this row also pins the defaults of the
  // struct.
  cmd::Bilhete262 b;
  b.canhoto = '1';
  b.de = "SAO PAULO";
  b.para = "SANTOS";
  b.linha = "L1";
  b.prefixo = "P9";
  b.agente = "ANA";
  b.agencia = "CENTRO";
  // Day, month, year, hour, minute and second, two digits each and without separators; the decoder
  // gives 05/03/99 14:30:00.
  b.embarque = "050399143000";
  b.poltrona = "12";
  b.plataforma = "003";
  // The two Item2 rows differ only in the discount: the four digits 0500 must return as
  // desconto_pct 5,00 and the eight digits 00000200 as desconto 2,00. The same eight-digit price
  // has two decimals in Item, 00001250 being 12,50, but three in Item2, 00012345 being 12,345.
  // TextoNaoFiscal shows that a trailing space is gone from the value, though it still counts in
  // the width of the field.
  return {
      {"AbreCupom", PayloadAbreCupom(), "AbreFis2", {}},
      {"Item", PayloadItem("0000000001234", "Bisc. Vitaminado", "FF", "0003", "00001250", "1000"),
       "Item",
       {{"codigo", "0000000001234"}, {"descricao", "Bisc. Vitaminado"}, {"aliquota", "FF"},
        {"qtde", "3"}, {"unitario", "12,50"}, {"desconto_pct", "10,00"}}},
      {"ItemAmountDiscount",
       PayloadItem("1", "X", "01", "0001", "00000100", "00000050"), "Item",
       {{"codigo", "1"}, {"descricao", "X"}, {"aliquota", "01"}, {"desconto", "0,50"}}},
      {"Item2", PayloadVendaItem('8', "ABC", "Queijo", "II", "0001500", "00012345", "0500"), "Item2",
       {{"codigo", "ABC"}, {"descricao", "Queijo"}, {"aliquota", "II"}, {"qtde", "1,500"},
        {"unitario", "12,345"}, {"desconto_pct", "5,00"}}},
      {"Item2AmountDiscount",
       PayloadVendaItem('8', "ABC", "Queijo", "II", "0001500", "00012345", "00000200"), "Item2",
       {{"desconto", "2,00"}}},
      {"CancelaUltimoItem", PayloadCancelaUltimoItem(), "CancelaUltimoItem", {}},
      {"CancelaItem", PayloadCancelaItem("0003"), "CancitNum", {{"item", "0003"}}},
      {"CancelaCupomFiscal", PayloadCancelaCupomFiscal(), "CancelaCupomFiscal", {}},
      {"IniciaFechamentoPct", PayloadIniciaFechamento('D', "1000"), "FechacomForma",
       {{"acr_desc", "D"}, {"percentual", "10,00"}}},
      {"IniciaFechamentoValor", PayloadIniciaFechamento('a', "00000000001234"), "FechacomForma",
       {{"acr_desc", "a"}, {"valor", "12,34"}}},
      {"Forma", PayloadForma("01", "00000000005000", "OBRIGADO"), "Forma",
       {{"forma", "01"}, {"valor", "50,00"}, {"texto", "OBRIGADO"}}},
      {"FormaSemTexto", PayloadForma("1", "00000000005000"), "Forma", {{"forma", "1"}, {"valor", "50,00"}}},
      {"EncerraFechamento", PayloadEncerraFechamento("VOLTE SEMPRE"), "EncerraFech",
       {{"mensagem", "VOLTE SEMPRE"}, {"fim", "0A FF"}}},
      {"EncerraFechamentoVazio", PayloadEncerraFechamento(""), "EncerraFech",
       {{"mensagem", ""}, {"fim", "0A FF"}}},
      {"PrgForma", PayloadPrgForma("CHEQUE", '1'), "PrgFormas", {{"nome", "CHEQUE"}, {"tef", "1"}}},
      {"PrgFormaSemTef", PayloadPrgForma("DINHEIRO"), "PrgFormas", {{"nome", "DINHEIRO"}}},
      {"Bilhete", PayloadBilhete(b), "Bilhete",
       {{"canhoto", "1"}, {"valor_pago", "0"}, {"enfatiza", "0"}, {"de", "SAO PAULO"},
        {"para", "SANTOS"}, {"linha", "L1"}, {"prefixo", "P9"}, {"agente", "ANA"},
        {"agencia", "CENTRO"}, {"embarque", "05/03/99 14:30:00"}, {"poltrona", "12"},
        {"plataforma", "003"}}},
      {"Aliquota", PayloadAliquota("1800", true), "Aliquota", {{"aliquota", "18,00"}, {"iss", "1"}}},
      {"AliquotaIcms", PayloadAliquota("0700", false), "Aliquota", {{"aliquota", "7,00"}, {"iss", "0"}}},
      {"HorarioVerao", PayloadHorarioVerao(), "HorarioVerao", {}},
      {"Nomeia", PayloadNomeia("#1", "CONTA DE LUZ"), "Nomeia",
       {{"totalizador", "#1"}, {"nome", "CONTA DE LUZ"}}},
      {"Trunca", PayloadTrunca(false), "Trunca", {{"arredonda", "0"}}},
      {"Arredonda", PayloadTrunca(true), "Trunca", {{"arredonda", "1"}}},
      {"Sangria", PayloadReceb("SA", "00000000010000"), "Receb", {{"tipo", "SA"}, {"valor", "100,00"}}},
      {"RecebComForma", PayloadReceb("#1", "00000000000100", "DINHEIRO"), "Receb",
       {{"tipo", "#1"}, {"valor", "1,00"}, {"forma", "DINHEIRO"}}},
      {"TextoNaoFiscal", PayloadTextoNaoFiscal("PEDIDO DE USO "), "Naofiscal", {{"texto", "PEDIDO DE USO"}}},
      {"FechaNaoFiscal", PayloadFechaNaoFiscal(), "FechaNaoFiscal", {}},
      {"LeituraX", PayloadLeituraX(), "LeituraX", {}},
      {"Reducao", PayloadReducao(), "Reducao", {}},
      {"ReducaoComData", PayloadReducao("311205235900"), "Reducao", {{"data_hora", "31/12/05 23:59:00"}}},
      {"LeitMem", PayloadLeitMem("000001000025", 'I'), "LeitMem",
       {{"inicio", "000001"}, {"fim", "000025"}, {"tipo", "I"}}},
      {"LeitMemDatas", PayloadLeitMem("010105310105", 'r'), "LeitMem",
       {{"inicio", "010105"}, {"fim", "310105"}, {"tipo", "r"}}},
      {"Status", PayloadStatus(), "RecebeStatus", {}},
      {"RegistraVenda", must(r::PayloadRegistraVenda(mesa7())), "RegistraVenda", plus({{"sub", "0"}}, kMesa7)},
      {"CancelaVenda", must(r::PayloadCancelaVenda(mesa7())), "CancelaVenda", plus({{"sub", "1"}}, kMesa7)},
      {"TransferenciaItens", must(r::PayloadTransferenciaItens(mesa7(), 12)), "TransferenciaItens",
       plus({{"sub", "5"}, {"mesa2", "0012"}}, kMesa7)},
      {"AbreCCM", must(r::PayloadAbreCCM(42)), "AbreCCM", {{"mesa", "0042"}}},
      {"ConferenciaPct", must(r::PayloadConferenciaMesa(42, 'A', r::Ajuste::Percentual, 250)),
       "ConferenciaMesa", {{"mesa", "0042"}, {"acr_desc", "A"}, {"percentual", "2,50"}}},
      {"ConferenciaValor", must(r::PayloadConferenciaMesa(42, 'D', r::Ajuste::Valor, 1999)),
       "ConferenciaMesa", {{"mesa", "0042"}, {"acr_desc", "D"}, {"valor", "19,99"}}},
      {"JuntaTransfereMesa", must(r::PayloadJuntaTransfereMesa(3, 4)), "JuntaTransfereMesa",
       {{"origem", "0003"}, {"destino", "0004"}}},
      {"CupomFiscalR", must(r::PayloadCupomFiscalR(5, "12345678901")), "CupomFiscalR",
       {{"mesa", "0005"}, {"CGC_CPF", "12345678901"}}},
      {"RelatorioMesasParcial", r::PayloadRelatorioMesasAberto(false), "RelatorioMesasAberto",
       {{"completo", "0"}}},
      {"RelatorioMesasCompleto", r::PayloadRelatorioMesasAberto(true), "RelatorioMesasAberto",
       {{"completo", "1"}}},
      {"ImprimeCardapio", r::PayloadImprimeCardapio(), "ImprimeCardapio", {{"sub", "7"}}},
      {"CancelaCupomR", r::PayloadCancelaCupom(), "CancelaCupomFiscal", {}},
      {"ComprovanteNF", must(r::PayloadComprovanteNF("CARTAO", 5000, 123)), "ComprovanteNF",
       {{"forma", "CARTAO"}, {"valor", "50,00"}, {"coo", "123"}}},
      {"FechaCCM", must(r::PayloadFechaCCM('D', 150)), "FechaCCM", {{"acr_desc", "D"}, {"valor", "1,50"}}},
      {"FechaFrac", must(r::PayloadFechaFrac({1000, 2000}, {"12345678901"})), "FechaFrac",
       {{"cupons", "2"}, {"valor1", "10,00"}, {"valor2", "20,00"}, {"CGC_CPF1", "12345678901"}}},
      {"FechaFracSemCgc", must(r::PayloadFechaFrac({1, 2, 3}, {})), "FechaFrac",
       {{"cupons", "3"}, {"valor1", "0,01"}, {"valor2", "0,02"}, {"valor3", "0,03"}}},
      {"MemoriaLivre", r::PayloadMemoriaLivre(), "RecebeMemoriaLivre", {{"sub", "8"}}},
      {"RelMesasAbertoSerial", r::PayloadRelMesasAbertoSerial(), "RelMesasAbertoSerial", {{"sub", "<"}}},
      {"CardapioPelaSerial", r::PayloadCardapioPelaSerial(), "CardapioPelaSerial", {{"sub", "="}}},
      {"RecebeRegMesa", must(r::PayloadRecebeRegMesa(9)), "RecebeRegMesa", {{"mesa", "0009"}}},
  };
}

// Needs no fixture: what is under test is a string going in and a decoded frame coming out.
class Builder : public ::testing::TestWithParam<Row> {};

// Checks each payload in two ways. The walk over the decoded fields proves that they cover the
// payload exactly; the lookup by name proves that each value landed in its own field. Either alone
// would miss a fault the other finds, such as two fields of equal width exchanged.
TEST_P(Builder, DecodesToItsCommandAndItsFields) {
  const Row& row = GetParam();
  // Under the new protocol the link puts FS in the lead byte: both decode.
  for (const char lead : {'\x1B', '\x1C'}) {
    // A fresh copy for each lead byte, since the parameter is const and the first byte is
    // overwritten below.
    std::string payload = row.payload;
    ASSERT_FALSE(payload.empty());
    // Checked before the overwrite, which would otherwise hide a builder that put something else
    // first.
    ASSERT_EQ(payload[0], '\x1B') << "builders lay ESC first";
    payload[0] = lead;
    const protocol::DecodedFrame f = protocol::decode_payload(payload);
    // Fatal, because the next line reads through the pointer. It ends the whole test, so a failure
    // with ESC means FS is not tried.
    ASSERT_NE(f.spec, nullptr) << "command " << f.command << " unknown";
    EXPECT_STREQ(f.spec->handler, row.handler);
    EXPECT_EQ(f.new_protocol, lead == '\x1C');
    // The lead byte and the command number come before the first field, hence 2.
    std::size_t covered = 2;
    for (const protocol::Field& x : f.fields) {
      EXPECT_FALSE(x.partial) << x.name << " cut";
      // The decoder's name for bytes that no field of the layout claims; without this check they
      // would count as covered and the sum below would still agree.
      EXPECT_STRNE(x.name, "resto") << "bytes past the layout: " << x.value;
      // Each field must start where the one before it ended, which rules out gaps and overlaps.
      // For LeitMem the offsets are 2, 8 and 14, with widths 6, 6 and 1.
      EXPECT_EQ(x.offset, covered) << x.name;
      covered += x.width;
    }
    // For that same LeitMem payload both sides are 15. A smaller sum would mean bytes at the end
    // that no field accounts for.
    EXPECT_EQ(covered, payload.size());
    for (const auto& [name, value] : row.fields) {
      // Points into f.fields, so it is good only while f lives and stays unchanged.
      const protocol::Field* got = nullptr;
      // Repeated fields share a name and differ by index: valor with index 2 is matched by valor2
      // in the row, while index 0 leaves the name bare. Were two fields to match, the last would
      // be taken.
      for (const protocol::Field& x : f.fields)
        if (name == std::string(x.name) + (x.index ? std::to_string(x.index) : "")) got = &x;
      // Fatal for the same reason as the check of spec: got is read on the next line.
      ASSERT_NE(got, nullptr) << "no field " << name;
      EXPECT_EQ(got->value, value) << name;
    }
  }
}

// rows() runs when GoogleTest registers the cases, before the first test starts, and so do the
// builders. Each name in the table must be unique, which is why variants of one command carry a
// suffix.
INSTANTIATE_TEST_SUITE_P(Payloads, Builder, ::testing::ValuesIn(rows()),
                         [](const auto& r) { return std::string(r.param.name); });

}  // namespace
