// The received-files module: how each reception ends, what the file under
// the name holds afterwards (the old one, or exactly what came), and the
// link left in step with the printer.
#include "link/recebe_arquivo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>

#include "link/control_bytes.h"
#include "link/link_fixture.h"
#include "platform/keys.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using comm::FimRecepcao;
using link_test::Bytes;
using testing_support::TempDir;

const std::string kAntigo = "OLD";

struct Caso {
  const char* nome;
  std::function<void(comm::PedidoRecepcao&)> pedido;
  uint8_t answ;
  std::string chegam;  // what the printer sends
  bool aborta;         // the operator answers N at the time-out prompt
  FimRecepcao fim;
  uint64_t recebidos;
  std::string arquivo;  // what the file under the name holds afterwards
  unsigned sobram;      // bytes left in the ring for the next reader
};

const Caso kCasos[] = {
    {"text up to ETX", [](auto&) {}, comm::ACK, "abc\x03" "z", false, FimRecepcao::Completa, 3, "abc", 1},
    {"fixed size, the rest left", [](auto& p) { p.tamanho = 5; }, comm::ACK, "abcdefg", false,
     FimRecepcao::Completa, 5, "abcde", 2},
    {"appended after the old text", [](auto& p) { p.anexa = true; }, comm::ACK, "abc\x03", false,
     FimRecepcao::Completa, 3, "OLDabc", 0},
    {"converter and trailer",
     [](auto& p) {
       p.converte = [](uint8_t b, std::string& s) { s.append(2, static_cast<char>(b)); };
       p.fecha = [](std::string& s) { s += "|"; };
     },
     comm::ACK, "ab\x03", false, FimRecepcao::Completa, 2, "aabb|", 0},
    {"NAK: nothing awaited", [](auto&) {}, comm::NAK, "", false, FimRecepcao::Curta, 0, kAntigo, 0},
    {"no acknowledgement", [](auto& p) { p.tamanho = 100; }, 0x41, "", false, FimRecepcao::Curta, 0,
     kAntigo, 0},
    {"abort keeps what came", [](auto& p) { p.guarda_parcial = true; }, comm::ACK, "ab", true,
     FimRecepcao::Abortada, 2, "ab", 0},
    {"abort keeps the old file", [](auto& p) { p.guarda_parcial = false; }, comm::ACK, "ab", true,
     FimRecepcao::Abortada, 2, kAntigo, 0},
    {"short fixed size, aborted", [](auto& p) {
       p.tamanho = 10;
       p.guarda_parcial = false;
     },
     comm::ACK, "abcd", true, FimRecepcao::Abortada, 4, kAntigo, 0},
};

class RecebeArquivo : public link_test::LinkTest {
 protected:
  TempDir dir;
};

TEST_F(RecebeArquivo, EachEndAndWhatTheFileHolds) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    TempDir::write_file("r.txt", kAntigo);
    comm::trash_data_rx();
    comm::Answ = c.answ;
    if (!c.chegam.empty()) fake->arrive_now(Bytes(c.chegam.begin(), c.chegam.end()));
    if (c.aborta) env.keys.push(keys::key_word_of('N'), env.clock.now_ms() + 3'600'000);
    comm::PedidoRecepcao p;
    p.arquivo = "r.txt";
    c.pedido(p);
    const uint64_t antes = env.clock.now_ms();
    const comm::Recepcao r = comm::RecebeArquivo(p);
    EXPECT_EQ(r.fim, c.fim);
    EXPECT_EQ(r.recebidos, c.recebidos);
    EXPECT_EQ(TempDir::read_file("r.txt"), c.arquivo);
    EXPECT_EQ(r.substituido, c.arquivo != kAntigo);
    EXPECT_EQ(comm::pending(), c.sobram);
    if (c.fim == FimRecepcao::Curta) {
      EXPECT_EQ(env.clock.now_ms(), antes) << "waited for nothing";
    }
    // Nothing beside the file: the new one was renamed or removed.
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
    EXPECT_EQ(n, 1u);
    SetUp();
  }
}

// An append goes to the old file in place, without a copy of it: what is
// kept is added at its end, and whatever is not (a refusal, an abort that
// keeps nothing, a disk that fills up in the middle) leaves the old bytes
// exactly as they were, and no other file beside them.
struct CasoAnexo {
  const char* nome;
  bool havia;           // the file was there before
  uint8_t answ;
  std::string chegam;
  bool aborta;
  bool guarda_parcial;
  uint64_t limite;      // the disk's room past the old file (0: no limit)
  FimRecepcao fim;
  std::string arquivo;  // afterwards; "-" for no file
};

const std::string kRegistros = std::string(3000, 'R') + "\r\n";

const CasoAnexo kAnexos[] = {
    {"complete", true, comm::ACK, "abc\x03", false, true, 0, FimRecepcao::Completa, kRegistros + "abc"},
    {"complete on a new file", false, comm::ACK, "abc\x03", false, true, 0, FimRecepcao::Completa, "abc"},
    {"NAK", true, comm::NAK, "", false, true, 0, FimRecepcao::Curta, kRegistros},
    {"NAK on no file", false, comm::NAK, "", false, true, 0, FimRecepcao::Curta, "-"},
    {"abort keeps what came", true, comm::ACK, "ab", true, true, 0, FimRecepcao::Abortada, kRegistros + "ab"},
    {"abort keeps the old file", true, comm::ACK, "ab", true, false, 0, FimRecepcao::Abortada, kRegistros},
    {"the disk fills up", true, comm::ACK, std::string(20000, 'n') + "\x03", false, true, 1000,
     FimRecepcao::ErroArquivo, kRegistros},
};

TEST_F(RecebeArquivo, AnAppendAddsInPlaceOrLeavesTheOldFileWhole) {
  for (const CasoAnexo& c : kAnexos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove("r.txt");
    if (c.havia) TempDir::write_file("r.txt", kRegistros);
    comm::trash_data_rx();
    comm::Answ = c.answ;
    if (!c.chegam.empty()) fake->arrive_now(Bytes(c.chegam.begin(), c.chegam.end()));
    if (c.aborta) env.keys.push(keys::key_word_of('N'), env.clock.now_ms() + 3'600'000);
    comm::PedidoRecepcao p;
    p.arquivo = "r.txt";
    p.anexa = true;
    p.guarda_parcial = c.guarda_parcial;
    comm::Recepcao r;
    {
      std::unique_ptr<testing_support::FileSizeLimit> cheio;
      if (c.limite) cheio = std::make_unique<testing_support::FileSizeLimit>(kRegistros.size() + c.limite);
      r = comm::RecebeArquivo(p);
    }
    EXPECT_EQ(r.fim, c.fim);
    if (c.arquivo == "-") {
      EXPECT_FALSE(std::filesystem::exists("r.txt"));
    } else {
      EXPECT_EQ(TempDir::read_file("r.txt"), c.arquivo);
      EXPECT_EQ(r.substituido, c.arquivo != kRegistros);
      if (r.substituido) {
        EXPECT_EQ(r.gravados, c.arquivo.size());
      }
    }
    if (c.fim == FimRecepcao::ErroArquivo) {
      EXPECT_EQ(r.erro, std::strerror(EFBIG));
    }
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
    EXPECT_EQ(n, c.arquivo == "-" ? 0u : 1u);
    comm::flgabort = 0;
    SetUp();
  }
}

// Past 16 bits the count goes on, and the progress sees it.
TEST_F(RecebeArquivo, CountsDoNotWrap) {
  comm::Answ = comm::ACK;
  const Bytes big = pattern(70'000);
  fake->arrive_now(big);
  comm::PedidoRecepcao p;
  p.arquivo = "r.txt";
  p.tamanho = big.size();
  uint64_t ultimo = 0;
  p.progresso = [&](uint64_t n) { ultimo = n; };
  const comm::Recepcao r = comm::RecebeArquivo(p);
  EXPECT_EQ(r.fim, FimRecepcao::Completa);
  EXPECT_EQ(r.recebidos, 70'000u);
  EXPECT_EQ(r.gravados, 70'000u);
  EXPECT_EQ(ultimo, 70'000u);
  EXPECT_EQ(TempDir::read_file("r.txt"), std::string(big.begin(), big.end()));
}

// A text of letters only (no ETX among them).
std::string letras(size_t n) {
  std::string s(n, 'a');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return s;
}

struct Longo {
  const char* nome;
  uint64_t tamanho;  // 0: a text up to its ETX
  uint64_t limite;
  std::string chegam;
  size_t pedaco;     // arriving in pieces of this size, 1 ms apart (0: all at once)
  FimRecepcao fim;
  std::string arquivo;
  size_t sobram;     // left for the next reader, in the ring and behind it
};

// Answers longer than a block and than the ring, whole or trickling: the
// file holds exactly what came, and the reception stops at its end or its
// bound, on a block's edge or inside one, leaving what follows unread.
TEST_F(RecebeArquivo, LongAnswersComeWholeAndStopWhereTheyShould) {
  const std::string t = letras(100'000);
  const std::string b = letras(16'384);
  const Longo casos[] = {
      {"text past the ring, at once", 0, comm::kMaiorRecepcao, t + "\x03zz", 0, FimRecepcao::Completa, t, 2},
      {"text trickling in odd pieces", 0, comm::kMaiorRecepcao, t.substr(0, 30'000) + "\x03z", 777,
       FimRecepcao::Completa, t.substr(0, 30'000), 1},
      {"ETX just at the bound", 0, 16'384, b + "\x03z", 0, FimRecepcao::Completa, b, 1},
      {"bound on a block's edge", 0, 16'384, b + "qrs\x03", 0, FimRecepcao::Excedida, b, 3},
      {"bound inside a block", 0, 20'000, t.substr(0, 30'000), 0, FimRecepcao::Excedida, t.substr(0, 20'000),
       9'999},
      {"fixed size past the ring", 70'001, comm::kMaiorRecepcao, t.substr(0, 70'011), 0, FimRecepcao::Completa,
       t.substr(0, 70'001), 10},
      {"fixed size trickling", 5'000, comm::kMaiorRecepcao, t.substr(0, 5'003), 64, FimRecepcao::Completa,
       t.substr(0, 5'000), 3},
  };
  for (const Longo& c : casos) {
    SCOPED_TRACE(c.nome);
    comm::Answ = comm::ACK;
    const Bytes bytes(c.chegam.begin(), c.chegam.end());
    if (c.pedaco == 0) {
      fake->arrive_now(bytes);
    } else {
      for (size_t at = 0, k = 1; at < bytes.size(); at += c.pedaco, ++k)
        fake->arrive_after(k, Bytes(bytes.begin() + static_cast<long>(at),
                                    bytes.begin() + static_cast<long>(std::min(bytes.size(), at + c.pedaco))));
    }
    comm::PedidoRecepcao p;
    p.arquivo = "r.txt";
    p.tamanho = c.tamanho;
    p.limite = c.limite;
    const comm::Recepcao r = comm::RecebeArquivo(p);
    EXPECT_EQ(r.fim, c.fim);
    EXPECT_EQ(r.recebidos, c.arquivo.size());
    EXPECT_EQ(r.gravados, c.arquivo.size());
    EXPECT_TRUE(TempDir::read_file("r.txt") == c.arquivo) << "the file differs from what came";
    // The pieces still to come arrive, and stay for the next reader.
    env.clock.sleep_ms(static_cast<unsigned>(c.pedaco ? bytes.size() / c.pedaco + 2 : 0));
    EXPECT_EQ(comm::pending() + fake->held(), c.sobram);
    comm::flgabort = 0;
    SetUp();
  }
}

}  // namespace
