// Escape never sends: from the moment any form or question of the command
// menus opens, Escape at each of its steps, and every Escape after it,
// leaves with nothing sent to the printer (no byte at the line) and no
// file written.  Each row answers the steps before one step and then
// presses Escape again and again there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cheque.h"
#include "commands/cmdcfis.h"
#include "commands/cmdgav.h"
#include "commands/cmdini.h"
#include "commands/cmdopns.h"
#include "commands/cmdrel.h"
#include "commands/rest.h"
#include "info/cmdinfo_mf.h"
#include "platform/keys.h"
#include "support/temp_dir.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;
using keys::kEsc;
using Passos = std::vector<std::vector<int>>;

// One form or question and the keys that carry it from opening to the end. casos() turns each
// entry of passos into a test case, so a step left out of the table is a place where Escape goes
// untried. Each inner vector must hold just the keys its step takes: a key too many would spill
// into the next step and the Escape would land later than the case name says.
struct Formulario {
  const char* nome;
  // A plain pointer to a function without arguments, which is why commands that need one are
  // wrapped below.
  void (*comando)();
  // The keys that answer each step, in order.
  Passos passos;
};

// What one test run needs: the command to start and the keys to feed before the first Escape. An
// empty antes means Escape is the first key the command gets.
struct CasoEscape {
  std::string nome;
  void (*comando)();
  std::vector<int> antes;  // the steps answered before the Escapes
};

// Wrappers that fix the argument, or drop the result as DadosMF does, so that every command fits
// the void() pointer of the table.
void SangriaForm() { cmd::Receb("SA"); }
void Receb2Form() { cmd::Receb2("#1"); }
void VerticalFrontal() { cmd::TipoCheque('0'); }
void TQ50() { cmd::ImprimeCheque(cmd::kTQ50, 0, 0); }
void LeitMemImpressa() { cmd::LeitMem('I'); }
void LeitMemArquivo() { cmd::LeitMem('R'); }
void DadosMF() { (void)info::LeDadosMF(); }

// K1 types the text alone, for steps that move on without Enter, such as a two-digit day or a
// one-letter choice. KE adds the Enter for steps that wait for it.
std::vector<int> K1(const char* texto) { return K({texto}); }
std::vector<int> KE(const char* texto) { return K({texto, kEnter}); }
// kE accepts a step as it stands. It is copied into kConsumidor further down, and objects at
// namespace scope in one file are initialised from top to bottom, so it has to stay above it.
const std::vector<int> kE = K({kEnter});
const std::vector<int> kS = K({kAltS});

// The cheque form: amount, payee, city, day, month, year, 13 positions,
// the message.
Passos cheque_form() {
  // Twenty steps in all, 6 here, 13 positions and the message, so each form built on this alone
  // yields twenty cases. Day, month and year go without Enter; the amount, payee and city need it.
  Passos p = {KE("1250"), KE("Fulano"), KE("Curitiba"), K1("24"), K1("12"), K1("2026")};
  for (int i = 0; i < 13; ++i) p.push_back(kE);
  p.push_back(kS);
  return p;
}
// Puts one step ahead of a list. Both arguments are taken by value, so shared lists such as
// kConsumidor stay unchanged. Nested calls read from the outside in: com(a, com(b, rest)) asks a,
// then b, then the rest.
Passos com(std::vector<int> primeiro, Passos resto) {
  resto.insert(resto.begin(), std::move(primeiro));
  return resto;
}
// The ticket: three flags, six texts, six boarding fields, seat, platform,
// type, state, the consumer question, four consumer fields.
Passos bilhete() {
  // The steps add up to 24: 3 flags, 6 texts, 6 boarding fields, 3 values, the state, the question
  // and 4 consumer fields.
  Passos p = {K1("1"), K1("1"), K1("0")};
  for (int i = 0; i < 6; ++i) p.push_back(kE);
  for (const char* d : {"05", "03", "99", "14", "30", "00"}) p.push_back(K1(d));
  for (const char* v : {"12", "3", "1"}) p.push_back(KE(v));
  p.push_back(K1("SP"));
  // The answer 1 is what leads on to the four consumer fields pushed next; the count of steps
  // after it depends on this answer.
  p.push_back(K1("1"));
  for (int i = 0; i < 4; ++i) p.push_back(kE);
  return p;
}
const Passos kConsumidor = {kE, kE, kE, kE};
// Nine steps shared by the sale and its cancelling. The transfer builds on them too and counts on
// the S staying last.
const Passos kRegistro = {KE("12"), KE("345"), KE("Cha"), K1("A"), KE("150"),
                          KE("2000"), KE("1000"), K1("T1"), K1("S")};
Passos transferencia() {
  Passos p = kRegistro;
  // The second table goes in just before the closing S, so the order becomes T1, 31, S and the
  // form has ten steps. With push_back the 31 would come after the S.
  p.insert(p.end() - 1, KE("31"));
  return p;
}

const std::vector<Formulario>& formularios() {
  // Built on the first call and kept, so the reference returned stays valid. Each nome becomes
  // part of a test name: it must be unique and hold only letters, digits and underscores, or
  // GoogleTest refuses the suite.
  static const std::vector<Formulario> f = {
      // The coupon menu.
      {"AbreCupom", cmd::AbreFis2, com(K1("1"), kConsumidor)},
      {"VendeItem", cmd::Item, {KE("1"), kE, K1("FF"), KE("1"), KE("100"), K1("P"), KE("5")}},
      {"VendeItem3Casas", cmd::Item2, {KE("1"), kE, K1("FF"), KE("1"), KE("100"), K1("V"), KE("5")}},
      {"CancelaItem", cmd::CancitNum, {KE("3")}},
      {"AbreFechamento", cmd::FechacomForma, {K1("A"), K1("P"), KE("5")}},
      {"FormaDePagamento", cmd::Forma, {K1("01"), KE("5"), kS}},
      {"FechaFormas", cmd::EncerraFech, {kS}},
      {"CancelaCupom", cmd::CancelaCupomFiscal, kConsumidor},
      {"ProgramaForma", cmd::PrgFormas, {KE("X"), K1("1")}},
      {"VendaDepartamento", cmd::SuperVenda,
       {K1("FF"), KE("1"), KE("1"), KE("0"), KE("0"), K1("01"), K1("UN"), kE, kE}},
      {"AcrescimoFinanceiro", cmd::AcrescimoIOF, {KE("1")}},
      {"UnidadeDeMedida", cmd::UnidadeMed, {K1("kg")}},
      {"Descricao200", cmd::DescricaoItem200, {kS}},
      {"ProgramaNFormas", cmd::PrgNFormas, {KE("A"), KE("B")}},
      {"FechamentoAcrescimoEDesconto", cmd::FechacomForma2, {K1("P"), KE("1"), KE("1")}},
      {"FormaParcelada", cmd::FormaParcelada, {KE("1"), KE("5"), KE("2"), kS}},
      {"AcrescimoEmItemPosterior", cmd::AcresDescItemPosterior, {K1("A"), K1("P"), KE("3"), KE("5")}},
      {"AcrescimoEmSubtotal", cmd::AcrescimoDescontoEmSubtotal, {K1("A"), K1("P"), KE("5")}},
      {"CancelaAcrescimoEmSubtotal", cmd::CancelaAcrescimoDescontoEmSubtot, {K1("A")}},
      {"CancelaAcrescimoEmItem", cmd::CancelaAcrescDescEmItem, {K1("A"), KE("3")}},
      {"Bilhete", cmd::Bilhete, bilhete()},
      // The non-fiscal menu.
      {"Sangria", SangriaForm, {KE("5"), kE}},
      {"Recebimento", cmd::Recebimento, {kE, K1("0"), KE("5"), kE}},
      {"RecebimentoVariasFormas", Receb2Form, {KE("5"), K1("1"), kE, KE("5")}},
      {"RelatorioNaoFiscal", cmd::Naofiscal, {kS}},
      {"AbreVinculado", cmd::AbreCompNaoFiscalVinc2, {kE, KE("5"), KE("1"), kE, kE, kE, kE}},
      {"UsaVinculado", cmd::UsaCompNaofiscalVinc, {kS}},
      {"Estorno", cmd::Estorno, {KE("A"), KE("B"), KE("5")}},
      {"AbreNaoFiscal", cmd::AbreNaoFis, kConsumidor},
      {"EfetuaNaoFiscal", cmd::EfetuaNaoFis, {KE("1"), KE("5")}},
      {"FechamentoNaoFiscal", cmd::IniciaFechamentoNF, {K1("A"), K1("P"), KE("5")}},
      {"CancelaNaoFiscal", cmd::CancelaComprovanteNF, kConsumidor},
      {"AbreGerencial", cmd::AbreRelatorioGerencial, {KE("1")}},
      {"EstornoDeVinculado", cmd::EstornoDeCDC, kConsumidor},
      {"VinculadoLogoApos", cmd::AbreCompNaoFiscalVinc, {KE("X")}},
      {"AcrescimoEmSubtotalNaoFiscal", cmd::AcrescimoDescontoEmSubtotalDeCNF, {K1("A"), K1("P"), KE("5")}},
      {"CancelaAcrescimoSubtotalNaoFiscal", cmd::CancelaAcrDescEmSubtotalDeCNF, {K1("A")}},
      {"CancelaItemNaoFiscal", cmd::CancitNaoFiscal, {KE("1")}},
      {"AcrescimoEmItemNaoFiscal", cmd::AcresDescItemNaoFiscal, {K1("A"), K1("P"), KE("3"), KE("5")}},
      {"CancelaAcrescimoItemNaoFiscal", cmd::CancelaAcrescDescEmItemNaoFiscal, {K1("A"), KE("3")}},
      // The programming menu.
      {"Moeda", cmd::Moeda, {K1("R$")}},
      {"Aliquota", cmd::Aliquota, {KE("1800"), K1("S")}},
      {"NomeiaDepartamento", cmd::NomeiaDepto, {K1("01"), KE("X")}},
      {"NomeiaTotalizador", cmd::Nomeia, {K1("0"), K1("1"), KE("X")}},
      {"LineSpacing", cmd::Linesp, {KE("30")}},
      {"CupomSpacing", cmd::Cupesp, {KE("30")}},
      {"ForcaDasAgulhas", cmd::ForcaImpacto, {K1("0")}},
      {"NomeiaGerencial", cmd::NomeiaRelatorioGerencial, {KE("1"), KE("X")}},
      {"ProgramaNFormasComTef", cmd::PrgNFormas2, {KE("A"), K1("S"), kE}},
      {"CorteParcial", cmd::HabilitaDesabilitaCorteParcial, {K1("0")}},
      // The drawer menu.
      {"AutenticaComLinha", cmd::AutenticaComLinhaAdicional, {K1("03"), KE("X")}},
      {"CaracterDeAutenticacao", cmd::CharAutenticacao, {K1("0")}},
      // The fiscal reports.
      {"ReducaoZ", cmd::Reducao, {K1("1"), K1("31"), K1("12"), K1("05"), K1("23"), K1("59"), K1("00")}},
      {"MemoriaFiscal", LeitMemImpressa, {K1("C"), KE("1"), KE("25"), K1("0")}},
      {"MemoriaFiscalEmArquivo", LeitMemArquivo, {K1("D"), K1("01"), K1("01"), K1("05"), K1("31"),
                                                  K1("01"), K1("05"), K1("0")}},
      // The cheques.
      {"MoedaSingular", cmd::MoedaSingular, {KE("Real")}},
      {"MoedaPlural", cmd::MoedaPlural, {KE("Reais")}},
      {"TempoDeInsercao", cmd::TempoInsercao, {KE("30")}},
      {"ChequeVertical", VerticalFrontal, cheque_form()},
      {"ChequeTQ40", cmd::Cheque_tq40, cheque_form()},
      {"ChequeTQ50", TQ50, cheque_form()},
      {"ChequeTQ6000", cmd::ChequeTQ6000, com(K1("1"), com(KE("7"), cheque_form()))},
      {"ChequeTQ6000SemEndosso", cmd::ChequeTQ6000, com(K1("0"), cheque_form())},
      {"Endosso", cmd::ImprimeInfoAdicionais, {K1("1"), KE("3"), kS}},
      // The restaurant.
      {"RegistraVenda", cmd::RegistraVenda, kRegistro},
      {"CancelaVenda", cmd::CancelaVenda, kRegistro},
      {"TransferenciaDeItens", cmd::TransferenciaItens, transferencia()},
      {"ConferenciaDeMesa", cmd::ConferenciaMesa, {KE("7"), K1("A"), K1("P"), KE("5")}},
      {"JuncaoDeMesas", cmd::JuntaTransfereMesa, {KE("3"), KE("12")}},
      {"CupomDaMesa", cmd::CupomFiscalR, {KE("12"), KE("123")}},
      {"RelatorioDeMesas", cmd::RelatorioMesasAberto, {K1("1")}},
      {"ComprovanteVinculado", cmd::ComprovanteNF, {KE("X"), KE("5"), KE("42")}},
      {"AbreConferencia", cmd::AbreCCM, {KE("7")}},
      {"FechaConferencia", cmd::FechaCCM, {K1("A"), KE("99")}},
      {"FechamentoFracionado", cmd::FechaFrac, {KE("2"), KE("1"), KE("1"), K1("1"), kE}},
      {"RegistrosDaMesa", cmd::RecebeRegMesa, {KE("7")}},
      // The fiscal memory dump: nothing asked of the printer, Mf.dat untouched.
      {"DumpDaMemoriaFiscal", DadosMF, {K1("0")}},
  };
  return f;
}

// Expands each form into one case per step. ReducaoZ, with seven steps, gives seven cases;
// ReducaoZ_EscapeNoPasso3 types 1 and 31 first, and its Escapes meet the month.
std::vector<CasoEscape> casos() {
  std::vector<CasoEscape> v;
  for (const Formulario& f : formularios()) {
    std::vector<int> antes;
    for (std::size_t k = 0; k < f.passos.size(); ++k) {
      // The case is stored before the step's own keys are added, so antes holds the earlier steps
      // only. No case answers the last step, since that could complete the command and send it.
      v.push_back({std::string(f.nome) + "_EscapeNoPasso" + std::to_string(k + 1), f.comando, antes});
      antes.insert(antes.end(), f.passos[k].begin(), f.passos[k].end());
    }
  }
  return v;
}

// CupomTest supplies the keyboard, the screen and the record of what was sent; the parameter
// supplies the form and the step.
class EscapeTest : public CupomTest, public ::testing::WithParamInterface<CasoEscape> {};

TEST_P(EscapeTest, SendsNothingAndWritesNothing) {
  const CasoEscape& c = GetParam();
  // Has to exist before the command starts and until the last check, which looks for files in it.
  testing_support::TempDir pasta;
  env.keys.push(c.antes);
  // Ten is a margin for forms that need more than one Escape to close. Those not used are left in
  // the queue, and the test does not count them.
  for (int i = 0; i < 10; ++i) env.keys.push(kEsc);
  try {
    c.comando();
  } catch (const platform::KeysExhausted&) {
    // A command still asking after the tenth Escape runs the queue dry and lands here instead of
    // waiting forever. The failure is not fatal, so the checks below still tell whether something
    // was sent or written.
    ADD_FAILURE() << "Escape does not leave this step:\n" << env.screen();
  }
  // Comparing with an empty list, rather than asking for empty(), makes a failure print the
  // commands that went out.
  EXPECT_EQ(payloads, std::vector<std::string>{});
  // Stricter than the line above: a single byte at the line fails here even if it never made up a
  // command.
  EXPECT_TRUE(fake->written.empty()) << fake->written.size() << " bytes went to the line";
  EXPECT_TRUE(std::filesystem::is_empty(pasta.path())) << "a file was written";
}

// The names come from casos(), so one step of one form can be picked with a test filter such as
// *ReducaoZ_EscapeNoPasso3.
INSTANTIATE_TEST_SUITE_P(Formularios, EscapeTest, ::testing::ValuesIn(casos()),
                         [](const auto& linha) { return linha.param.nome; });

}  // namespace
}  // namespace cmdcfis_teste
