// The detail-tape script on a scripted printer: the exact commands in
// order for each variant, each way the start can end, a refused rate, the
// error window's answers and the new protocol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roteiro_fixture.h"
#include "support/fita_ini_sample.h"
#include "platform/cp850.h"
#include "tape/fita.h"

namespace roteiro_teste {
namespace {

using campos_teste::K;
using keys::kEnter;
using keys::kEsc;
using testing_support::TempDir;

// Runs tape::Fita against the scripted printer and compares the commands it sends with lists
// written out by hand. The helpers build those lists in three parts, programming, sales and
// closing, so each variant changes only the middle one. A test sets the printer's state and its
// refusals, queues the operator's keys, runs the script and takes the commands after the full
// reading from comandos(). That function puts ESC back as the lead byte, so one list serves both
// protocols. Other tests end the script early and check the screen and what had been sent by then.
const std::string kMensagem = "Zelmarin Qualidade que acompanha o seu negocio\x0A\xFF";

// The sample file, with "Arredonda".
std::string fita_ini() { return testing_support::fita_ini_sample(true); }

// The description is padded to 29 characters, so what follows keeps its place. In resto come the
// rate, four digits of quantity, eight of unit price and the discount: "01" "0001" "00000200"
// "00000100" is 2,00 less 1,00. A discount of eight digits instead of four makes 66 bytes instead
// of 62.
std::string item(const std::string& codigo, const std::string& descr, const std::string& resto) {
  return ESC("\x09" + codigo + Pad(descr, 29) + resto);
}

// The closing sequence, the same in every variant.
std::vector<std::string> fechamento() {
  // The literal is split after \x08 because a hex escape takes in every hex digit that follows it.
  // The same split is used wherever digits come after a command byte.
  return {ESC("\x19SA00000000000100"), ESC("\x19SU00000000000100"), ESC("\x19#100000000000100"),
          ESC("\x14PEDIDO DE USO \r\n"), ESC("\x15"),                ESC("\x05"),
          ESC("\x06"),                 ESC("\x08" "010198311253I")};
}


// The printer holds one rate: rates 2 and 3 are programmed.
std::vector<std::string> programacao() {
  // The two rates come from the second and third places of the file and keep their fifth
  // character: "05001" and "12000".
  return {ESC("\x07" "05001"), ESC("\x07" "12000"), ESC("(#1Conta de Luz"), ESC("'1"),
          ESC("G" + Pad("Cartao", 16)), ESC("\x06"), ESC("\x13")};
}

// Dinheiro is the cash amount of the first coupon in 14 digits, cents last, so "00000000000300" is
// 3,00. The opening command ends in a zero byte, so its string needs an explicit length. In the
// second coupon three items of 1,00 and the 0,10 of the a command make the 3,10 paid.
std::vector<std::string> cupons(const std::string& dinheiro) {
  return {std::string("\x1B\x00", 2),
          item("0000000000000", " Merc.Isenta", "II0001000001000000"),
          item("0000000000001", "Arroz", "0100010000020000000100"),
          item("0000000000002", "Feijao", "02000100000100" "0000"),
          item("0000000000003", "Macarrao", "03000100000100" "0000"),
          ESC("\x1F" "0001"),
          ESC(" a00000000000100"),
          ESC("H0200000000000100"),
          ESC("H01" + dinheiro),
          ESC("\"" + kMensagem),
          std::string("\x1B\x00", 2),
          item("0000000000123", " Merc.Nao Incidente", "NN000100000100" "0000"),
          item("0000000000456", " Merc.subst", "FF000100000100" "0000"),
          item("0000000000001", "Arroz", "01000100000100" "0000"),
          ESC(" a00000000000010"),
          ESC("H0100000000000310"),
          ESC("\x0E")};
}

// Default file, no daylight saving, coupon printer, the reading's screens
// left, the summary accepted, the existing rate accepted.
std::vector<int> inicio_cupom() {
  // Stops just before the restaurant question. Callers append its answer, "0" for coupons or "1"
  // for tables, then "s" for the reduction and a last Enter; tests with a refused command put the
  // answer to the error window first.
  return K({"0", "0", "0", kEnter, kEsc, kEnter, "s", "s"});
}

class FitaTest : public RoteiroTest {
 protected:
  void SetUp() override {
    // The base comes first because it installs the fake printer and opens the link.
    RoteiroTest::SetUp();
    TempDir::write_file("FITA.INI", fita_ini());
    // One rate already in the printer makes the script begin with the file's second rate.
    estado.alipro = 1;
  }
  // Built before SetUp runs, so the sample file is written into it.
  TempDir dir;
};

TEST_F(FitaTest, CouponVariantSendsTheWholeScriptInOrder) {
  for (uint8_t protocolo : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "protocolFull " << int(protocolo));
    // The fixture only appends to this list, so the second round must not see the first one's
    // commands.
    payloads.clear();
    // The rate count is kept in this global; without the reset the second run would start from the
    // first one's result.
    info::reset_info();
    comm::protocolFull = protocolo;
    teclas(inicio_cupom() + K({"0", "s", kEnter}));
    tape::Fita();
    EXPECT_EQ(comandos(), programacao() + cupons("00000000000300") + fechamento());
    // One rate held by the printer and two accepted.
    EXPECT_EQ(info::info.alipro, 3);
    EXPECT_TRUE(env.shows("FIM.")) << env.screen();
    EXPECT_TRUE(env.shows("Emitindo Leitura da Memoria Fiscal - OK     FIM."));
    EXPECT_EQ(env.keys.pending(), 0u);
  }
}

TEST_F(FitaTest, TicketVariantSendsTwoTicketsAndCancelsTheLast) {
  estado.tipo = 0;
  // There is no restaurant question with a ticket printer, so the third "s" already answers the
  // reduction.
  teclas(K({"0", "0", "1", kEnter, kEsc, kEnter, "s", "s", "s", kEnter}));
  tape::Fita();
  // The texts go through _cp before padding: an accented letter is one byte there but two in
  // UTF-8, which would leave the field one space short. The tail is date and time, seat 12 and
  // platform 345.
  const std::string abertura =
      ESC("%101" + Pad("São Paulo - SP"_cp, 40) + Pad("Rio de Janeiro - RJ", 40) +
          Pad("São Paulo - Rio de Janeiro (Leito)"_cp, 40) + Pad("123.456.789.012", 40) +
          Pad("Agente Exemplo", 40) + Pad("Agencia Exemplo", 40) + "010180123456" "12" "345");
  // Guards the expected string itself: 5 + 6 * 40 + 12 + 2 + 3 = 262.
  ASSERT_EQ(abertura.size(), 262u);
  const std::vector<std::string> bilhete = {
      abertura,
      item("0000000000000", "Tarifa", "01000100000100" "1000"),
      item("0000000000000", "Seguro", "II000100000010" "0000"),
      item("0000000000000", "Pedágio"_cp, "02000100000010" "0000"),
      ESC("\x0D"),
      ESC(" a00000000000000"),
      ESC("H0100000000000100"),
      ESC("\"" + kMensagem)};
  // The same ticket goes out twice, and the cancel command follows only the second.
  EXPECT_EQ(comandos(), programacao() + bilhete + bilhete + std::vector<std::string>{ESC("\x0E")} +
                            fechamento());
  EXPECT_TRUE(env.shows("FIM.")) << env.screen();
}

// The digit sub selects the operation: "0" records a sale and "1" cancels one. Table, price and
// code have fixed widths, and the description is padded to 17 characters here, not 29.
std::string mesa(const std::string& sub, const std::string& mesa, const std::string& unit,
                 const std::string& codigo, const std::string& descr, const std::string& aliq) {
  return ESC("P" + sub + mesa + unit + "0" "00000000" "001000" + codigo + Pad(descr, 17) + aliq);
}

TEST_F(FitaTest, RestaurantVariantSellsOnTablesAndClosesThem) {
  teclas(inicio_cupom() + K({"1", "s", kEnter}));
  tape::Fita();
  // The fifth command repeats the first sale with "1" in front to cancel it. Table 2 holds 1,00
  // and 2,00; with the 0,10 of the a command the payment is 3,10.
  const std::vector<std::string> mesas = {
      mesa("0", "0001", "00000100", "10000000000001", "Prato de Comida", "II"),
      mesa("0", "0001", "00000100", "10000000000002", "Arroz", "01"),
      mesa("0", "0001", "00000100", "10000000000003", "Feijao", "02"),
      mesa("0", "0001", "00000100", "10000000000004", "Macarrao", "03"),
      mesa("1", "0001", "00000100", "10000000000001", "Prato de Comida", "II"),
      mesa("0", "0002", "00000100", "20000000000001", "Pernil", "NN"),
      mesa("0", "0002", "00000200", "20000000000002", "Refrig.Zelm Cola", "FF"),
      ESC("P20001A1000"),
      ESC("P200020" "0000"),
      ESC("P61"),
      ESC("P40001"),
      ESC(" a00000000000100"),
      ESC("H0200000000000100"),
      ESC("H0100000000000300"),
      ESC("P;02" "00000000000100" "00000000000300"),
      ESC("P40002"),
      ESC(" a00000000000010"),
      ESC("H0100000000000310"),
      ESC("\x0E")};
  EXPECT_EQ(comandos(), programacao() + mesas + fechamento());
  EXPECT_TRUE(env.shows("FIM.")) << env.screen();
}

// A rate goes out as "FITA.INI" holds it, whatever its fifth character:
// only "1" marks an ISS rate, but nothing else is rewritten as "0".
TEST_F(FitaTest, ARateIsSentAsTheFileHoldsIt) {
  struct Caso {
    char marca;
    std::string enviada;
  };
  // The zero byte ends the string early, so that rate goes out with four characters.
  const Caso casos[] = {{'1', "05001"}, {'0', "05000"}, {'T', "0500T"}, {' ', "0500 "}, {'\0', "0500"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "fifth character 0x" << std::hex << int(uint8_t(c.marca)));
    std::string f = fita_ini();
    // Rate 2 starts at 6, so its fifth character is at 10.
    f[10] = c.marca;
    TempDir::write_file("FITA.INI", f);
    payloads.clear();
    info::reset_info();
    teclas(inicio_cupom() + K({"0", "s", kEnter}));
    tape::Fita();
    const std::vector<std::string> cs = comandos();
    ASSERT_GE(cs.size(), 2u);
    EXPECT_EQ(cs[0], ESC("\x07" + c.enviada));
    // The next rate must not change with the mark of the one before.
    EXPECT_EQ(cs[1], ESC("\x07" "12000"));
    EXPECT_TRUE(env.shows("FIM.")) << env.screen();
  }
}

// A refused rate that the operator passes over is not counted: the cash
// payment is what the coupon holds.
TEST_F(FitaTest, ARefusedRatePassedOverIsNotCounted) {
  // Written with ESC, since the fixture puts ESC in front before it looks a command up.
  recusados = {ESC("\x07" "05001")};
  // The first key after the start passes over the refusal; the rest answer the usual questions.
  teclas(inicio_cupom() + K({"s", "0", "s", kEnter}));
  tape::Fita();
  // One rate held and one of two accepted.
  EXPECT_EQ(info::info.alipro, 2);
  const std::vector<std::string> c = comandos();
  ASSERT_GE(c.size(), 16u);
  EXPECT_EQ(c[0], ESC("\x07" "05001"));
  EXPECT_EQ(c[1], ESC("\x07" "12000"));
  // Seven programming commands and eight of the coupon come before the cash payment, which is now
  // 2,00 instead of 3,00.
  EXPECT_EQ(c[15], ESC("H0100000000000200"));
  EXPECT_TRUE(env.shows("FIM.")) << env.screen();
}

struct CasoErro {
  const char* nome;
  uint8_t protocolo;
  bool nak;           // a NAK instead of a refusal
  // Has effect only with protocolo 1, because the older reply carries no return code.
  bool codigo;        // a return code with clear status bytes
  std::vector<int> resposta;
  size_t vezes;       // how many times the refused command went out
  bool termina;       // the script reached its end
  // Checked only when the script stops; otherwise the window is gone by the end.
  const char* motivo; // shown in the error window
};

class ErroTest : public FitaTest, public ::testing::WithParamInterface<CasoErro> {};

TEST_P(ErroTest, TheErrorWindowRetriesIgnoresOrLeaves) {
  const CasoErro& c = GetParam();
  comm::protocolFull = c.protocolo;
  // The third programming command: there are commands before it and after it, so stopping and
  // going on look different.
  const std::string alvo = ESC("(#1Conta de Luz");
  // The NAK is given once, so a retry can succeed; a refusal is given each time the command
  // arrives.
  if (c.nak) nak_uma_vez = alvo;
  else if (c.codigo) sem_codigo = {alvo};
  else recusados = {alvo};
  teclas(inicio_cupom() + c.resposta);
  // Only a script that goes on asks these questions; queued otherwise, they would be left over and
  // fail the last check.
  if (c.termina) teclas(K({"0", "s", kEnter}));
  tape::Fita();
  const std::vector<std::string> cs = comandos();
  size_t n = 0;
  // Each match adds one, which counts the retries as well.
  for (const std::string& s : cs) n += s == alvo;
  EXPECT_EQ(n, c.vezes);
  EXPECT_EQ(env.shows("FIM."), c.termina) << env.screen();
  if (!c.termina) {
    // Nothing after the refused command.
    EXPECT_EQ(cs.back(), alvo);
    EXPECT_TRUE(env.shows("Erro na Execucao do Comando"));
    EXPECT_TRUE(env.shows(c.motivo)) << env.screen();
  }
  EXPECT_EQ(env.keys.pending(), 0u);
}

// A refusal sets bit 0 of the second status byte, hence "ST1 00 ST2 01". The keys "n", "x" and
// Escape leave, "s" goes on without the command and "r" sends it again, so the target is seen
// twice.
INSTANTIATE_TEST_SUITE_P(
    Respostas, ErroTest,
    ::testing::Values(
        CasoErro{"RefusedThenLeave", 0, false, false, K({"n"}), 1, false, "ST1 00 ST2 01"},
        CasoErro{"RefusedThenIgnore", 0, false, false, K({"s"}), 1, true, ""},
        CasoErro{"NakThenRetry", 0, true, false, K({"r"}), 2, true, ""},
        CasoErro{"NakThenLeave", 0, true, false, K({kEsc}), 1, false, "NAK"},
        CasoErro{"ReturnCodeStopsUnderTheNewProtocol", 1, false, true, K({"x"}), 1, false,
                 "RETORNO"}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The ways the start ends before anything changes the printer.
struct CasoInicio {
  const char* nome;
  Estado estado;
  std::vector<int> teclas;
  const char* tela;
  bool continua;  // the script goes on to programme the printer
};

class InicioTest : public FitaTest, public ::testing::WithParamInterface<CasoInicio> {};

TEST_P(InicioTest, StopsBeforeProgrammingOrGoesOn) {
  const CasoInicio& c = GetParam();
  // Replaces the whole state, including the rate count that SetUp had set to 1; com() leaves it at
  // 0.
  estado = c.estado;
  teclas(c.teclas);
  try {
    tape::Fita();
  } catch (const platform::KeysExhausted&) {
    // the case's keys end where the screen is looked at
  }
  EXPECT_TRUE(env.shows(c.tela)) << env.screen();
  bool programou = false;
  // Looks through all the payloads, since some cases stop before the full reading is complete.
  // Programming shows as a rate command, ESC and 0x07.
  for (const std::string& s : payloads) programou = programou || s.substr(0, 2) == ESC("\x07");
  EXPECT_EQ(programou, c.continua);
}

Estado com(uint8_t flags, uint8_t flag_it, uint8_t datamov, uint8_t tipo) {
  Estado e;
  e.flags = flags;
  e.flag_it = flag_it;
  e.datamov = datamov;
  e.tipo = tipo;
  return e;
}

// A printer of the wrong type is noticed right after the third answer, so those cases need no more
// keys. When another key passes the movement warning, the keys end at the summary, so nothing is
// programmed there either.
INSTANTIATE_TEST_SUITE_P(
    Inicios, InicioTest,
    ::testing::Values(
        CasoInicio{"ReductionMadeToday", com(0x08, 0x55, 0, 1), K({"0", "0", "0", kEnter, kEsc}),
                   "Ja houve Reducao Z neste dia", false},
        CasoInicio{"TechnicalIntervention", com(0, 0xAA, 0, 1), K({"0", "0", "0", kEnter, kEsc}),
                   "Retire a impressora de intervencao tecnica.", false},
        CasoInicio{"MovementTodayEscapeLeaves", com(0, 0x55, 1, 1), K({"0", "0", "0", kEnter, kEsc}),
                   "Ja existe movimento no dia", false},
        CasoInicio{"MovementTodayOtherKeyGoesOn", com(0, 0x55, 1, 1),
                   K({"0", "0", "0", kEnter, kEsc, kEnter}), "Aliquota01 = 18,00%", false},
        CasoInicio{"TicketPrinterForACoupon", com(0, 0x55, 0, 0), K({"0", "0", "0"}),
                   "Escolha o tipo de Impressora correto", false},
        CasoInicio{"CouponPrinterForATicket", com(0, 0x55, 0, 1), K({"0", "0", "1"}),
                   "Escolha o tipo de Impressora correto", false},
        CasoInicio{"SummaryRefused", com(0, 0x55, 0, 1), K({"0", "0", "0", kEnter, kEsc, kEnter, "n"}),
                   "Caso as informacoes acima estejam corretas", false}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(FitaTest, AnEmptyFirstRateEndsAtTheSummary) {
  std::string f = fita_ini();
  // A zero in its first byte makes the rate empty, although its other characters are still in the
  // file.
  f[0] = '\0';
  TempDir::write_file("FITA.INI", f);
  teclas(K({"0", "0", "0", kEnter, kEsc, kEnter, kEnter}));
  tape::Fita();
  EXPECT_TRUE(env.shows("Existem Erros.")) << env.screen();
  // The full reading did take place, but nothing was sent after it.
  EXPECT_EQ(comandos(), std::vector<std::string>{});
}

TEST_F(FitaTest, TheSummaryShowsEmptyRatesBlankAndAPercentSign) {
  std::string f = fita_ini();
  f[0] = '\0';
  TempDir::write_file("FITA.INI", f);
  teclas(K({"0", "0", "0", kEnter, kEsc}));
  // The keys end with the summary on the screen, so the exception is what lets the test read it.
  EXPECT_THROW(tape::Fita(), platform::KeysExhausted);
  // The 20 spaces prove that nothing is drawn to the right of an empty rate.
  EXPECT_TRUE(env.shows("Aliquota01 =" + std::string(20, ' '))) << env.screen();
  EXPECT_TRUE(env.shows("Aliquota02 = 05,00%" + std::string(20, ' ')));
  EXPECT_TRUE(env.shows("Aliquota16 =" + std::string(20, ' ')));
}

// Escape at each of the script's questions ends it there: nothing more is
// sent and FITA.INI stays as it was.
TEST_F(FitaTest, EscapeAtEachQuestionEndsTheScript) {
  struct Caso {
    const char* onde;
    std::vector<int> antes;
    std::vector<std::string> enviados;
  };
  for (const Caso& c : {Caso{"Fita Detalhe", {}, {}},
                        Caso{"Horario de Verao?", K({"0"}), {}},
                        Caso{"Bilhete de Passagem?", K({"0", "0"}), {}},
                        Caso{"the editor's count, then Horario de Verao?", K({"1"}), {}},
                        Caso{"Fita para Restaurantes?", inicio_cupom(), programacao()}}) {
    SCOPED_TRACE(c.onde);
    payloads.clear();
    // Cleared with the payloads, because rounds that stop before the full reading never set it.
    fim_leitura = 0;
    teclas(c.antes);
    // More than any case needs, as the editor takes an extra one; what remains is cleared at the
    // end of the round.
    for (int i = 0; i < 6; ++i) env.keys.push(kEsc);
    tape::Fita();
    // Holds for the editor's case too: leaving it at the count must not save.
    EXPECT_EQ(TempDir::read_file("FITA.INI"), fita_ini());
    // With nothing expected, even the full reading must not have begun, so the raw payloads are
    // compared.
    if (c.enviados.empty())
      EXPECT_EQ(payloads, std::vector<std::string>{}) << "the printer was asked before any answer";
    else
      EXPECT_EQ(comandos(), c.enviados);
    env.keys.clear();
  }
}

TEST_F(FitaTest, TheReductionAsksForSAndAnyOtherKeyStops) {
  teclas(inicio_cupom() + K({"0", kEnter}));
  tape::Fita();
  const std::vector<std::string> c = comandos();
  ASSERT_FALSE(c.empty());
  // This is the fifth closing command; the 0x05 that follows it in the full script needs the "s".
  EXPECT_EQ(c.back(), ESC("\x15"));
  EXPECT_TRUE(env.shows("O proximo relatorio sera uma reducao Z.")) << env.screen();
}

TEST_F(FitaTest, DaylightSavingIsSwitchedOnlyWhenItDiffers) {
  // The printer is on summer time and the operator says yes: nothing sent.
  estado.flags = 0x04;
  // The second key answers yes to summer time.
  teclas(K({"0", "1", "0", kEnter, kEsc, kEnter, "s", "s", "0", "s", kEnter}));
  tape::Fita();
  for (const std::string& s : comandos()) EXPECT_NE(s, ESC("\x12"));
  // Summer time on the printer, the operator says no: switched once.
  payloads.clear();
  info::reset_info();
  // The fake printer keeps its flag at 0x04, so the answer no now differs from its state.
  teclas(K({"0", "0", "0", kEnter, kEsc, kEnter, "s", "s", "0", "s", kEnter}));
  tape::Fita();
  size_t n = 0;
  // Counted, so that sending the switch twice fails as well.
  for (const std::string& s : comandos()) n += s == ESC("\x12");
  EXPECT_EQ(n, 1u);
}

TEST_F(FitaTest, WithNoRateProgrammedNoCouponIsSent) {
  estado.alipro = 0;
  // With no rate in the printer, the file's first rate is sent too, and all three are refused.
  recusados = {ESC("\x07" "18000"), ESC("\x07" "05001"), ESC("\x07" "12000")};
  // After the "s" for the summary, three more pass over the three refusals. The question about
  // existing rates does not come up.
  teclas(K({"0", "0", "0", kEnter, kEsc, kEnter, "s", "s", "s", "s", "0", "s", kEnter}));
  tape::Fita();
  // The closing sequence follows the programming directly, with no sale between them.
  std::vector<std::string> esperado = {ESC("\x07" "18000"), ESC("\x07" "05001"), ESC("\x07" "12000"),
                                       ESC("(#1Conta de Luz"), ESC("'1"), ESC("G" + Pad("Cartao", 16)),
                                       ESC("\x06"), ESC("\x13")};
  EXPECT_EQ(comandos(), esperado + fechamento());
}

}  // namespace
}  // namespace roteiro_teste
