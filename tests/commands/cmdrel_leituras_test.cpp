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
#include <tuple>
#include <vector>

#include "cmdrel_fixture.h"
#include "commands/cmdrel.h"
#include "commands/cmdrel_internal.h"
#include "platform/local_file.h"
#include "support/not_a_file.h"
#include "support/viewer_check.h"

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
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 0, "visor", "leiturax.txt", texto));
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

// A reading that trickles in, as at 9600 baud: the counter moves on the
// terminal while the bytes come, with no key pressed, refreshed at most every
// kRefreshMs and never left standing for long.
struct Mostrado {
  uint64_t quando;
  long contagem;
};

TEST_F(Leituras, CounterIsShownWhileATricklingReadingComes) {
  constexpr int kBytes = 3000;
  constexpr uint64_t kInicio = 10, kPasso = 1;  // a byte a millisecond
  fake->on_frame = [this](const Bytes&) {
    fake->arrive_after(5, {ACK, 0, 0});
    for (int i = 0; i < kBytes; ++i) fake->arrive_after(kInicio + kPasso * i, {'x'});
    fake->arrive_after(kInicio + kPasso * kBytes, {ETX});
  };
  std::vector<Mostrado> mostrados;
  env.display.on_present = [&](const platform::CellScreen&) {
    const std::string linha = ui::row_text(7);  // the window's second row
    const size_t at = linha.find("Recebidos:");
    if (at != std::string::npos)
      mostrados.push_back({env.clock.now_ms(), std::atol(linha.c_str() + at + 10)});
  };
  press({keys::kEnter});  // the status display; then the viewer's key is missing
  EXPECT_THROW(cmd::LeitxSerial(), platform::KeysExhausted);
  EXPECT_EQ(read_file("leiturax.txt").size(), static_cast<size_t>(kBytes));

  ASSERT_GE(mostrados.size(), 3u);
  EXPECT_EQ(mostrados.back().contagem, kBytes);
  for (size_t i = 1; i < mostrados.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(mostrados[i].contagem, mostrados[i - 1].contagem);
    const uint64_t intervalo = mostrados[i].quando - mostrados[i - 1].quando;
    EXPECT_LE(intervalo, 2 * ui::kRefreshMs);
    // The last showing (the ETX) comes when the reading ends.
    if (i + 1 < mostrados.size()) {
      EXPECT_GE(intervalo, ui::kRefreshMs);
    }
  }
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
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 0, "visor", "leiturax.txt", "LEITURA X\r\nparcial"));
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
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 0, "visor", "leitmemf.txt", texto + "\x1A"));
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

// A line that sends on past any printer's reading: the reception stops
// at the bound, the file keeps what came (exactly that many bytes) and the
// caller learns why.  A text that ends at the bound is a whole reading.
TEST_F(Leituras, AReadingPastTheBoundStopsAndKeepsWhatCame) {
  struct Case {
    size_t sent;
    bool etx;
    long kept;
    bool excedida;
  };
  for (const Case& c : {Case{1500, false, 1000, true}, Case{1000, true, 1000, false},
                        Case{999, true, 999, false}, Case{1001, true, 1000, true}}) {
    SCOPED_TRACE(c.sent);
    std::string texto(c.sent, 'x');
    if (c.etx) texto += static_cast<char>(ETX);
    fake->arrive_now(bytes_of(texto));
    comm::Answ = ACK;  // the reading's command was acknowledged
    const cmd::rel::Recepcao r = cmd::rel::RecebeLeitura("leiturax.txt", [](long) {}, 0, 1000);
    EXPECT_TRUE(r.arquivo_ok) << r.erro;
    EXPECT_EQ(r.excedida, c.excedida);
    EXPECT_EQ(r.gravados, c.kept);
    EXPECT_EQ(std::filesystem::file_size("leiturax.txt"), static_cast<uintmax_t>(c.kept));
    comm::trash_data_rx();
  }
}

struct SemArquivo {
  const char* nome;
  const char* arquivo;
  Teclas antes;  // keys up to the status display's key
  void (*leitura)();
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const SemArquivo& c, std::ostream* os) { *os << c.nome; }

class ArquivoNaoCriado
    : public PrinterTest,
      public ::testing::WithParamInterface<std::tuple<SemArquivo, testing_support::NotAFile>> {};

// The file cannot be created (a directory, a FIFO, a link to a device holds
// its name; a FIFO would have held the console in open() for ever): the
// reply is still read to its end, so the next command's reply is not mixed
// with it, the operator is told which file and why, and what holds the
// name is left alone.
TEST_P(ArquivoNaoCriado, ReadsTheReplyToItsEndAndSaysWhy) {
  const auto& [c, kind] = GetParam();
  kind.make(c.arquivo);
  replies.push_back(resposta_de_leitura("texto que ninguem grava"));
  press(c.antes);
  // The message waits for its key: the screen shows it.
  EXPECT_THROW(c.leitura(), platform::KeysExhausted);
  EXPECT_EQ(comm::pending(), 0u);
  EXPECT_EQ(fake->held(), 0u);
  EXPECT_TRUE(env.shows(c.arquivo));
  EXPECT_TRUE(env.shows(std::string(kind.name) == "directory" ? std::strerror(EISDIR)
                                                               : platform::kNotARegularFile));
  EXPECT_TRUE(env.launcher.calls.empty());
  EXPECT_TRUE(kind.still_there(c.arquivo));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ArquivoNaoCriado,
    ::testing::Combine(
        ::testing::Values(SemArquivo{"LeituraX", "leiturax.txt", {keys::kEnter},
                                     [] { cmd::LeitxSerial(); }},
                          SemArquivo{"MemoriaFiscal", "leitmemf.txt",
                                     {"C", "1", keys::kEnter, "2", keys::kEnter, "0", keys::kEnter},
                                     [] { cmd::LeitMem('R'); }}),
        ::testing::ValuesIn(testing_support::kNotAFile)),
    [](const auto& row) {
      return std::string(std::get<0>(row.param).nome) + "_" + std::get<1>(row.param).name;
    });

TEST_F(Leituras, AfterTheMessageTheProgramGoesOn) {
  std::filesystem::create_directory("leiturax.txt");
  replies.push_back(resposta_de_leitura("x"));
  press({keys::kEnter, keys::kEnter, keys::kEnter});
  cmd::LeitxSerial();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_TRUE(env.launcher.calls.empty());
}

}  // namespace
