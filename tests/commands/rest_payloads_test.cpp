// The restaurant payloads built from values: every command's bytes, and
// the values that do not fit their fields, refused rather than cut.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "commands/rest_payloads.h"

namespace {

using namespace cmd::rest;

// A std::string rather than a literal, so that the table can join it to other literals with +. It
// is defined above the tables because objects in one file are initialised in order.
const std::string E = "\x1B";

// A record every field of which fits, with numbers shorter than their widths so that the zero
// padding shows. The refusal cases change one field of a fresh copy, so that field alone explains
// the refusal.
restaurante Venda() {
  restaurante r;
  r.mesa = 12;
  r.codigo = 345;
  r.descricao = "Cha";
  r.flgad = 'A';
  r.acr_desc = 150;
  r.qtde = 2000;
  r.vlr_unit = 1000;
  r.aliquota = "T1";
  return r;
}
// The widths are 4, 8, 1, 8, 6, 14, 17 and 2, or 60 bytes: table 12 becomes "0012" and "Cha" gets
// 14 spaces. With ESC, P and the digit a sale has 63.
const std::string kRegistro = "0012" "00001000" "A" "00000150" "002000" "00000000000345" +
                              std::string("Cha") + std::string(14, ' ') + "T1";

// The builder is kept as a function so that it runs inside the test, under its case's trace;
// nullopt as the expected value means refused.
struct Caso {
  const char* nome;
  std::function<std::optional<std::string>()> build;
  std::optional<std::string> esperado;
};

const Caso kCasos[] = {
    {"venda", [] { return PayloadRegistraVenda(Venda()); }, E + "P0" + kRegistro},
    {"cancelamento", [] { return PayloadCancelaVenda(Venda()); }, E + "P1" + kRegistro},
    {"transferencia de itens", [] { return PayloadTransferenciaItens(Venda(), 31); },
     E + "P5" + kRegistro + "0031"},
    {"conferencia percentual", [] { return PayloadConferenciaMesa(7, 'D', Ajuste::Percentual, 500); },
     E + "P20007D0500"},
    {"conferencia valor", [] { return PayloadConferenciaMesa(7, 'D', Ajuste::Valor, 500); },
     E + "P20007D00000000000500"},
    {"abre conferencia", [] { return PayloadAbreCCM(7); }, E + "P20007"},
    {"juncao", [] { return PayloadJuntaTransfereMesa(3, 12); }, E + "P300030012"},
    {"cupom da mesa", [] { return PayloadCupomFiscalR(12, "123"); },
     E + "P40012" "123" + std::string(26, ' ')},
    {"cupom da mesa sem CPF", [] { return PayloadCupomFiscalR(12, ""); }, E + "P40012"},
    {"cupom da mesa com CPF em branco", [] { return PayloadCupomFiscalR(12, std::string(29, ' ')); },
     E + "P40012" + std::string(29, ' ')},
    {"relatorio parcial", [] { return PayloadRelatorioMesasAberto(false); }, E + "P60"},
    {"relatorio completo", [] { return PayloadRelatorioMesasAberto(true); }, E + "P61"},
    {"cardapio", [] { return PayloadImprimeCardapio(); }, E + "P7"},
    {"cancela cupom", [] { return PayloadCancelaCupom(); }, E + "\x0E"},
    {"comprovante", [] { return PayloadComprovanteNF("Dinheiro", 1250, 42); },
     E + "BDinheiro        00000000001250000042"},
    {"fecha conferencia", [] { return PayloadFechaCCM('A', 99); }, E + "P:A00000000000099"},
    {"fracionado sem CPF", [] { return PayloadFechaFrac({100, 200, 300}, {}); },
     E + "P;03" "00000000000100" "00000000000200" "00000000000300"},
    {"memoria livre", [] { return PayloadMemoriaLivre(); }, E + "P8"},
    {"mesas pela serial", [] { return PayloadRelMesasAbertoSerial(); }, E + "P<"},
    {"cardapio pela serial", [] { return PayloadCardapioPelaSerial(); }, E + "P="},
    {"registros da mesa", [] { return PayloadRecebeRegMesa(12); }, E + "P>0012"},
    // Values that do not fit are refused, never sent cut or wrapped.
    {"mesa de cinco digitos", [] { return PayloadAbreCCM(10000); }, std::nullopt},
    {"mesa negativa", [] { return PayloadRecebeRegMesa(-1); }, std::nullopt},
    {"descricao longa", [] { auto r = Venda(); r.descricao = std::string(18, 'x'); return PayloadRegistraVenda(r); }, std::nullopt},
    {"preco de nove digitos", [] { auto r = Venda(); r.vlr_unit = 100000000; return PayloadRegistraVenda(r); }, std::nullopt},
    {"A/D invalido", [] { auto r = Venda(); r.flgad = 'X'; return PayloadRegistraVenda(r); }, std::nullopt},
    {"percentual de cinco digitos", [] { return PayloadConferenciaMesa(7, 'A', Ajuste::Percentual, 10000); }, std::nullopt},
    {"conferencia sem A ou D", [] { return PayloadConferenciaMesa(7, 'P', Ajuste::Valor, 1); }, std::nullopt},
    {"fracionado sem cupons", [] { return PayloadFechaFrac({}, {}); }, std::nullopt},
    {"fracionado alem da janela", [] { return PayloadFechaFrac(std::vector<long long>(kFracMax + 1, 1), {}); }, std::nullopt},
    {"fracionado com CPFs a menos", [] { return PayloadFechaFrac({1, 2, 3}, {"1"}); }, std::nullopt},
    {"forma longa", [] { return PayloadComprovanteNF(std::string(17, 'x'), 1, 1); }, std::nullopt},
};

TEST(RestPayloads, EachCommandsBytes) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    // An empty optional equals only another empty one, so a builder returning an empty string
    // would not pass for a refusal.
    EXPECT_EQ(c.build(), c.esperado);
  }
}

TEST(RestPayloads, LengthsTheCommandsFix) {
  EXPECT_EQ(PayloadRegistraVenda(Venda())->size(), 63u);
  EXPECT_EQ(PayloadTransferenciaItens(Venda(), 1)->size(), 67u);
  EXPECT_EQ(PayloadComprovanteNF("", 0, 0)->size(), 38u);
  EXPECT_EQ(PayloadCupomFiscalR(1, "1")->size(), 36u);
  EXPECT_EQ(PayloadCupomFiscalR(1, "")->size(), 7u);
  // 5 + 14n without CGC/CPF, 43n - 24 with them, up to the window's rows.
  for (int n = 1; n <= kFracMax; ++n) {
    SCOPED_TRACE(n);
    const std::vector<long long> v(static_cast<std::size_t>(n), 1);
    EXPECT_EQ(PayloadFechaFrac(v, {})->size(), static_cast<std::size_t>(5 + 14 * n));
    if (n > 1) {
      const std::vector<std::string> c(static_cast<std::size_t>(n - 1), "1");
      EXPECT_EQ(PayloadFechaFrac(v, c)->size(), static_cast<std::size_t>(43 * n - 24));
    }
  }
}

}  // namespace
