// The cheque commands that read an answer: the CMC-7 line (kept to 120
// characters, the rest still taken so the link stays in step) and the
// mechanism's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cmdcfis_fixture.h"
#include "commands/cheque.h"
#include "link/serial.h"
#include "platform/keys.h"

namespace cmdcfis_teste {
namespace {

using keys::kEnter;

Bytes resposta_cmc7(const std::string& linha) {
  std::string r(1, '\x06');
  r += linha;
  r.append(3, '\0');  // the line's zero, ST1 and ST2
  return Bytes(r.begin(), r.end());
}

struct CasoCmc7 {
  const char* nome;
  size_t tamanho;  // of the line the printer sends
};

class Cmc7Test : public CupomTest, public ::testing::WithParamInterface<CasoCmc7> {};

// The line is digits and the CMC-7 marks; past 120 characters the printer
// sends 'Z', which must never reach the screen.
TEST_P(Cmc7Test, KeepsAtMost120AndStaysInStep) {
  const size_t n = GetParam().tamanho;
  std::string linha;
  for (size_t i = 0; i < n; ++i) linha += i < cmd::kCmc7Max ? "<0123456789>:"[i % 13] : 'Z';
  respostas = {resposta_cmc7(linha)};
  EXPECT_THROW(cmd::LeCheque(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("CMC7 = " + linha.substr(0, std::min<size_t>(n, 52)))) << env.screen();
  const std::string tela = env.screen();
  EXPECT_EQ(tela.find('Z'), std::string::npos) << tela;
  const std::string guardada = linha.substr(0, std::min(n, cmd::kCmc7Max));
  EXPECT_EQ(std::count(tela.begin(), tela.end(), '>'), std::count(guardada.begin(), guardada.end(), '>'));

  // Run again to the end: the status bytes after the zero are read as
  // status bytes, and nothing is left behind.  The menu's discard step
  // first takes what the interrupted run left.
  comm::trash_data_rx();
  respostas = {resposta_cmc7(linha)};
  env.keys.push(K({kEnter, kEnter}));
  cmd::LeCheque();
  EXPECT_TRUE(env.shows("Comando Executado")) << env.screen();
  EXPECT_EQ(comm::pending(), 0u);
  EXPECT_EQ(env.keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Linhas, Cmc7Test,
                         ::testing::Values(CasoCmc7{"Empty", 0}, CasoCmc7{"Short", 34},
                                           CasoCmc7{"Exactly120", 120}, CasoCmc7{"Over120", 121},
                                           CasoCmc7{"Of300", 300}),
                         [](const auto& row) { return std::string(row.param.nome); });

// A line that never sends its zero: the reading stops past its bound,
// says so, shows no line and reads no status out of the line's bytes.
TEST_F(CupomTest, Cmc7LineWithoutItsZeroStopsAtTheBound) {
  Bytes r(1, 0x06);
  r.insert(r.end(), cmd::kCmc7Limite + 500, '7');
  respostas = {r};
  // Past 1024 characters the key waiting brings the wait's prompt: S goes
  // on; Enter closes the message.
  env.keys.push(K({'s', kEnter}));
  cmd::LeCheque();
  EXPECT_TRUE(env.shows("Falha: linha do CMC7 sem fim: mais de 4096 caracteres sem o byte zero")) << env.screen();
  EXPECT_FALSE(env.shows("CMC7 ="));
  EXPECT_FALSE(env.shows("ACK"));
  EXPECT_EQ(env.keys.pending(), 0u);

  // N at that prompt aborts the reading, which says so.
  comm::trash_data_rx();
  respostas = {r};
  env.keys.push(K({'n', kEnter}));
  cmd::LeCheque();
  EXPECT_TRUE(env.shows("Falha: leitura do CMC7 abortada")) << env.screen();
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(CupomTest, Cmc7RefusedWithNakReadsNothing) {
  respostas = {{0x15}};
  env.keys.push(K({kEnter}));
  cmd::LeCheque();
  EXPECT_TRUE(env.shows("Falha: NAK")) << env.screen();
  EXPECT_FALSE(env.shows("CMC7 ="));
}

struct CasoEstado {
  uint8_t byte;
  std::vector<std::string> linhas;
};

class EstadoTest : public CupomTest, public ::testing::WithParamInterface<CasoEstado> {};

TEST_P(EstadoTest, ShowsOneLinePerBit) {
  respostas = {{0x06, GetParam().byte, 0x00, 0x00}};
  EXPECT_THROW(cmd::EstadoCheque(), platform::KeysExhausted);
  for (const std::string& l : GetParam().linhas) EXPECT_TRUE(env.shows(l)) << l << "\n" << env.screen();
  EXPECT_EQ(payloads, std::vector<std::string>{ESC(">0")});
}

INSTANTIATE_TEST_SUITE_P(
    Bits, EstadoTest,
    ::testing::Values(
        CasoEstado{0x04, {"Nao imprimindo cheque", "Nao aguardando insercao do cheque", "Com papel"}},
        CasoEstado{0x08, {"Em impressao ou aguardando insercao", "Aguardando insercao do cheque",
                          "Com papel"}},
        CasoEstado{0x2C, {"Nao imprimindo cheque", "Aguardando insercao do cheque", "Sem papel"}}));

TEST_F(CupomTest, StateOnSilenceShowsNoState) {
  respostas = {{}};
  env.keys.push(keys::key_word_of('N'), 3'600'000);
  env.keys.push(kEnter, 3'600'000);
  cmd::EstadoCheque();
  EXPECT_TRUE(env.shows("Falha: abortado")) << env.screen();
  EXPECT_FALSE(env.shows("papel"));
}

}  // namespace
}  // namespace cmdcfis_teste
