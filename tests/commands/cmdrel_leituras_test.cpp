// The readings received over the line: what lands in "leiturax.txt" and
// "leitmemf.txt", what the operator sees meanwhile, the viewer started on
// the file, an abort in the middle, and a file that cannot be created.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdrel_fixture.h"
#include "commands/cmdrel.h"

namespace {

using namespace cmd4_test;

// A printer text with the bytes a careless reader would trip on: CR LF,
// a zero, the end-of-file byte, CP850 letters, a run of 0xFF.
std::string texto_com_todos_os_bytes() {
  std::string t = "LEITURA X\r\nCOO: 000123\r\n";
  t += std::string("\x00\x1A\x7F", 3);
  t += "Impress\x84o\r\n";
  t += std::string(5, '\xFF');
  for (int b = 0x04; b < 0x100; ++b) t += static_cast<char>(b);
  return t;
}

Bytes resposta_de_leitura(const std::string& texto, bool com_etx = true) {
  std::string r = std::string{static_cast<char>(ACK), '\0', '\0'} + texto;
  if (com_etx) r += static_cast<char>(ETX);
  return bytes_of(r);
}

class Leituras : public PrinterTest {};

TEST_F(Leituras, LeituraXSerialFileIsThePrintersTextUpToEtx) {
  const std::string texto = texto_com_todos_os_bytes();
  replies.push_back(resposta_de_leitura(texto));
  press({keys::kEnter});  // closes the status display; the last key is missing
  EXPECT_THROW(cmd::LeitxSerial(), platform::KeysExhausted);
  EXPECT_EQ(read_file("leiturax.txt"), texto);
  EXPECT_TRUE(env.shows("Recebidos:" + std::to_string(texto.size()) + " bytes"));
  ASSERT_EQ(env.launcher.calls.size(), 1u);
  EXPECT_EQ(env.launcher.calls[0], (std::vector<std::string>{"visor", "leiturax.txt"}));
  EXPECT_EQ(comm::pending(), 0u);
}

TEST_F(Leituras, LeituraXSerialOverwritesTheOldFile) {
  { std::ofstream("leiturax.txt") << std::string(500, 'v'); }
  replies.push_back(resposta_de_leitura("novo"));
  press({keys::kEnter, keys::kEnter});
  cmd::LeitxSerial();
  EXPECT_EQ(read_file("leiturax.txt"), "novo");
}

// The text goes on arriving while the status display waits for its key; it
// is taken from the ring afterwards.
TEST_F(Leituras, TextArrivingDuringTheStatusDisplayIsKept) {
  fake->on_frame = [this](const Bytes&) {
    fake->arrive_after(5, {ACK, 0, 0});
    fake->arrive_after(20'000, bytes_of("parte 1 "));
    fake->arrive_after(40'000, bytes_of("parte 2"));
    fake->arrive_after(40'001, {ETX});
  };
  press({kLater, keys::kEnter, keys::kEnter});
  cmd::LeitxSerial();
  EXPECT_EQ(read_file("leiturax.txt"), "parte 1 parte 2");
}

TEST_F(Leituras, LongLeituraXCountIsNeverNegative) {
  const std::string texto(40'000, 'x');
  replies.push_back(resposta_de_leitura(texto));
  press({keys::kEnter});
  EXPECT_THROW(cmd::LeitxSerial(), platform::KeysExhausted);
  EXPECT_EQ(read_file("leiturax.txt").size(), texto.size());
  EXPECT_TRUE(env.shows("Recebidos:40000 bytes"));
}

// The operator gives up on a reply that stops before its ETX: the file
// keeps what came, the count says how much, and the viewer still shows it.
TEST_F(Leituras, AbortDuringLeituraXKeepsWhatCame) {
  replies.push_back(resposta_de_leitura("LEITURA X\r\nparcial", false));
  press({keys::kEnter, kLater, "N"});
  EXPECT_THROW(cmd::LeitxSerial(), platform::KeysExhausted);
  EXPECT_EQ(read_file("leiturax.txt"), "LEITURA X\r\nparcial");
  EXPECT_TRUE(env.shows("Recebidos:18 bytes"));
  ASSERT_EQ(env.launcher.calls.size(), 1u);
  EXPECT_EQ(env.launcher.calls[0].back(), "leiturax.txt");
}

// An abort while the status bytes are awaited leaves the link giving 0 at
// once to every read; the reading must end there, not fill the file.
TEST_F(Leituras, AbortDuringTheStatusBytesEndsTheReading) {
  replies.push_back({ACK});
  press({kLater, "N", keys::kEnter, keys::kEnter});
  cmd::LeitxSerial();
  EXPECT_EQ(read_file("leiturax.txt"), "");
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(Leituras, AbortDuringTheStatusBytesEndsTheFiscalMemoryReading) {
  replies.push_back({ACK});
  press({"C", "1", keys::kEnter, "2", keys::kEnter, "0", kLater, "N", keys::kEnter});
  cmd::LeitMem('R');
  EXPECT_EQ(read_file("leitmemf.txt"), "\x1A");
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(Leituras, FiscalMemoryFileEndsWithEofByteAndCounterIsHex) {
  const std::string texto = texto_com_todos_os_bytes();
  replies.push_back(resposta_de_leitura(texto));
  press({"C", "1", keys::kEnter, "9", keys::kEnter, "0", keys::kEnter});
  cmd::LeitMem('R');
  EXPECT_EQ(read_file("leitmemf.txt"), texto + "\x1A");
  // Every byte taken is counted, the ETX too.
  char contador[16];
  std::snprintf(contador, sizeof contador, "%04zX", texto.size() + 1);
  EXPECT_TRUE(env.shows("Recebendo Leitura da Memoria Fiscal"));
  EXPECT_TRUE(env.shows(contador)) << contador;
  ASSERT_EQ(env.launcher.calls.size(), 1u);
  EXPECT_EQ(env.launcher.calls[0], (std::vector<std::string>{"visor", "leitmemf.txt"}));
}

// A fiscal memory reading runs past 0xFFFF bytes; the counter goes on
// rather than falling back to 0000.
TEST_F(Leituras, LongFiscalMemoryCounterShowsTheWholeCount) {
  const std::string texto(70'000, 'm');
  replies.push_back(resposta_de_leitura(texto));
  press({"C", "1", keys::kEnter, "9", keys::kEnter, "0", keys::kEnter});
  cmd::LeitMem('R');
  EXPECT_EQ(read_file("leitmemf.txt").size(), texto.size() + 1);
  EXPECT_TRUE(env.shows("11171"));  // 70001
}

TEST_F(Leituras, PrintedFiscalMemoryReadsNothingMore) {
  replies.push_back({ACK, 0, 0});
  press({"C", "1", keys::kEnter, "9", keys::kEnter, "0", keys::kEnter});
  cmd::LeitMem('I');
  EXPECT_FALSE(std::filesystem::exists("leitmemf.txt"));
  EXPECT_TRUE(env.launcher.calls.empty());
}

TEST_F(Leituras, AbortDuringFiscalMemoryKeepsWhatCame) {
  replies.push_back(resposta_de_leitura("MF parcial", false));
  press({"D", "010105", "310105", "0", keys::kEnter, kLater, "N"});
  cmd::LeitMem('R');
  EXPECT_EQ(read_file("leitmemf.txt"), "MF parcial\x1A");
  EXPECT_EQ(env.launcher.calls.size(), 1u);
}

struct SemArquivo {
  const char* nome;
  const char* arquivo;
  Teclas antes;  // keys up to the status display's key
  void (*leitura)();
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const SemArquivo& c, std::ostream* os) { *os << c.nome; }

class ArquivoNaoCriado : public PrinterTest, public ::testing::WithParamInterface<SemArquivo> {};

// The file cannot be created (here a directory holds its name): the reply is
// still read to its end, so the next command's reply is not mixed with it,
// and the operator is told which file and why.
TEST_P(ArquivoNaoCriado, ReadsTheReplyToItsEndAndSaysWhy) {
  const SemArquivo& c = GetParam();
  std::filesystem::create_directory(c.arquivo);
  replies.push_back(resposta_de_leitura("texto que ninguem grava"));
  press(c.antes);
  // The message waits for its key: the screen shows it.
  EXPECT_THROW(c.leitura(), platform::KeysExhausted);
  EXPECT_EQ(comm::pending(), 0u);
  EXPECT_EQ(fake->held(), 0u);
  EXPECT_TRUE(env.shows(c.arquivo));
  EXPECT_TRUE(env.shows(std::strerror(EISDIR)));
  EXPECT_TRUE(env.launcher.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ArquivoNaoCriado,
    ::testing::Values(SemArquivo{"LeituraX", "leiturax.txt", {keys::kEnter},
                                 [] { cmd::LeitxSerial(); }},
                      SemArquivo{"MemoriaFiscal", "leitmemf.txt",
                                 {"C", "1", keys::kEnter, "2", keys::kEnter, "0", keys::kEnter},
                                 [] { cmd::LeitMem('R'); }}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(Leituras, AfterTheMessageTheProgramGoesOn) {
  std::filesystem::create_directory("leiturax.txt");
  replies.push_back(resposta_de_leitura("x"));
  press({keys::kEnter, keys::kEnter, keys::kEnter});
  cmd::LeitxSerial();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_TRUE(env.launcher.calls.empty());
}

}  // namespace
