// The fiscal memory readings: the integrity checks, the dump into "Mf.dat"
// (complete byte for byte, and every way it can end short, each leaving
// the old file as it was), and the last reduction's pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "info/cmdinfo_mf.h"
#include "info_fixture.h"
#include "platform/cp850.h"
#include "support/as_nobody.h"
#include "support/not_a_file.h"
#include "support/temp_dir.h"

namespace {

using namespace info_test;
using testing_support::TempDir;

int K(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

const std::string kAntigo = "o Mf.dat de antes";

Bytes imagem(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
  return b;
}

// Nothing is left beside Mf.dat: no new file that was never renamed.
size_t arquivos_na_pasta() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
  return n;
}

class MfTest : public InfoPrinterTest {
 public:
  // For the rows of the tables below, which set the printer up.
  using HeadlessTest::env;
  using InfoPrinterTest::answer;
  using InfoPrinterTest::fake;
  using InfoPrinterTest::replies;

 protected:
  TempDir dir;
};

TEST_F(MfTest, A32kDumpIsTheBytesTheprinterSentAndNothingElse) {
  const Bytes img = imagem(info::kMF32k);
  replies.push_back(answer(img));
  TempDir::write_file("Mf.dat", kAntigo);
  press({K('0')});
  env.keys.push(keys::kEnter, 3'600'000);  // after the dump
  std::string ultimo;  // the counter as last shown during the dump
  env.display.on_present = [&](const auto&) {
    if (!env.shows("Dados armazenados")) ultimo = at(31, 11, 5);
  };
  info::LeDadosMF();
  const std::string got = TempDir::read_file("Mf.dat");
  EXPECT_EQ(got, std::string(img.begin(), img.end()));
  EXPECT_TRUE(env.shows("Dados armazenados em Mf.dat"));
  // The last multiple of 100 below 32768, in its two columns.
  EXPECT_EQ(ultimo, "07FBC");
  ASSERT_EQ(payloads().size(), 1u);
  EXPECT_EQ(payloads()[0], (Bytes{0x1B, 0x0B, 'M', 'F'}));
  EXPECT_EQ(arquivos_na_pasta(), 1u);
}

TEST_F(MfTest, A512kDumpSendsItsOwnCommandAndCountsPast16Bits) {
  const Bytes img = imagem(info::kMF512k);
  replies.push_back(answer(img));
  press({K('1')});
  env.keys.push(keys::kEnter, 3'600'000);
  std::vector<std::string> vistos;  // the counter each time the screen was shown
  env.display.on_present = [&](const auto&) {
    if (!env.shows("Dados armazenados")) vistos.push_back(at(31, 11, 5));
  };
  info::LeDadosMF();
  EXPECT_EQ(std::filesystem::file_size("Mf.dat"), info::kMF512k);
  EXPECT_EQ(TempDir::read_file("Mf.dat"), std::string(img.begin(), img.end()));
  EXPECT_EQ(payloads()[0], (Bytes{0x1B, 0x0B, 'M', 'F', '2'}));
  // 524200, the last multiple of 100: the upper 16 bits in their own column.
  ASSERT_FALSE(vistos.empty());
  EXPECT_EQ(vistos.back(), "7FFA8");
}

struct Falha {
  const char* nome;
  // Sets the printer up (its replies, its timing) and the keys.
  std::function<void(MfTest&)> prepara;
  const char* mensagem;
  bool enviou;  // a frame went out
};

const Falha kFalhas[] = {
    {"size menu cancelled",
     [](MfTest& t) { t.env.keys.push(keys::kEsc); },
     "Mf.dat mantido como estava", false},
    {"key before the first byte",
     [](MfTest& t) {
       t.replies.push_back(MfTest::answer(imagem(info::kMF32k)));
       t.env.keys.push(K('0'));
       t.env.keys.push(K('x'), t.env.clock.now_ms() + 2);  // waiting when the first byte is due
     },
     "interrompida por uma tecla", true},
    {"key in the middle",
     [](MfTest& t) {
       const Bytes img = imagem(info::kMF32k);
       t.fake->on_frame = [&t, img](const Bytes&) {
         Bytes primeiro = {ACK};
         primeiro.insert(primeiro.end(), img.begin(), img.begin() + 1000);
         t.fake->arrive_after(5, primeiro);
         t.fake->arrive_after(50, Bytes(img.begin() + 1000, img.end()));
       };
       t.env.keys.push(K('0'));
       t.env.keys.push(K('x'), t.env.clock.now_ms() + 30);
     },
     "interrompida por uma tecla", true},
    {"printer refuses (NAK)",
     [](MfTest& t) {
       t.replies.push_back({NAK});
       t.env.keys.push(K('0'));
     },
     "A impressora recusou a leitura (NAK)", true},
    {"printer falls silent, operator aborts",
     [](MfTest& t) {
       Bytes r = {ACK};
       const Bytes img = imagem(2000);
       r.insert(r.end(), img.begin(), img.end());
       t.replies.push_back(r);
       t.env.keys.push(K('0'));
       t.env.keys.push(K('N'), t.env.clock.now_ms() + 3'600'000);
     },
     "Leitura abortada", true},
};

TEST_F(MfTest, EveryIncompleteDumpLeavesTheOldFileAndSaysWhy) {
  for (const Falha& f : kFalhas) {
    SCOPED_TRACE(f.nome);
    ui::reset_console();
    fake->written.clear();
    replies.clear();
    TempDir::write_file("Mf.dat", kAntigo);
    f.prepara(*this);
    EXPECT_THROW(info::LeDadosMF(), platform::KeysExhausted);  // the message waits
    EXPECT_EQ(TempDir::read_file("Mf.dat"), kAntigo);
    EXPECT_EQ(arquivos_na_pasta(), 1u);
    EXPECT_TRUE(env.shows(f.mensagem)) << cp850::to_utf8(env.screen());
    EXPECT_FALSE(env.shows("Dados armazenados"));
    EXPECT_EQ(!payloads().empty(), f.enviou);
    // The link is in step: nothing of the dump is left for the next command.
    comm::trash_data_rx();
    EXPECT_EQ(comm::pending(), 0u);
    EXPECT_EQ(fake->held(), 0u);
    SetUp();  // a fresh link and fake printer for the next row
  }
}

// Mf.dat cannot be written: the whole answer is still taken, the reason is
// on the screen, and the old file (or what holds its name) is untouched.
TEST_F(MfTest, AFolderThatCannotBeWrittenIsNamedAndTheAnswerDrained) {
  namespace fs = std::filesystem;
  TempDir::write_file("Mf.dat", kAntigo);
  replies.push_back(answer(imagem(info::kMF32k)));
  press({K('0')});
  auto body = [&] {
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (std::FILE* probe = std::fopen("probe", "w")) {
      std::fclose(probe);
      return std::string("this user writes into read-only directories");
    }
    try {
      info::LeDadosMF();
      return std::string("no message waited for its key");
    } catch (const platform::KeysExhausted&) {
    }
    if (!env.shows("Permission denied")) return "no reason on the screen:\n" + env.screen();
    if (TempDir::read_file("Mf.dat") != kAntigo) return std::string("the old file changed");
    if (comm::pending() != 0 || fake->held() != 0) return std::string("the answer was not drained");
    return std::string();
  };
  testing_support::expect_passes_as_a_plain_user(dir.path(), body);
}

TEST_F(MfTest, WhatHoldsTheNameIsLeftAlone) {
  for (const auto& kind : testing_support::kNotAFile) {
    SCOPED_TRACE(kind.name);
    std::error_code ec;
    std::filesystem::remove_all("Mf.dat", ec);
    ui::reset_console();
    kind.make("Mf.dat");
    replies.push_back(answer(imagem(info::kMF32k)));
    env.keys.push(K('0'));
    EXPECT_THROW(info::LeDadosMF(), platform::KeysExhausted);
    EXPECT_TRUE(kind.still_there("Mf.dat"));
    EXPECT_TRUE(env.shows("Mf.dat"));
    EXPECT_EQ(comm::pending(), 0u);
    EXPECT_EQ(arquivos_na_pasta(), 1u);
  }
}

// The checks: one group, then five; counts are 16-bit, low byte first.
TEST_F(MfTest, IntegrityChecksShowTheirCounters) {
  replies.push_back(answer({0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00}));
  press({keys::kEnter});
  EXPECT_THROW(info::ChecaIntegrMF(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Celulas gravadas:4660"));
  EXPECT_TRUE(env.shows("Celulas ok      :65535"));
  EXPECT_TRUE(env.shows("Celulas nok     :0"));
  EXPECT_EQ(payloads().back(), (Bytes{0x1B, '~'}));

  ui::reset_console();
  Bytes cinco;
  for (int g = 0; g < 5; ++g) cinco.insert(cinco.end(), {uint8_t(g + 1), 0, uint8_t(g + 1), 0, 0, 0});
  replies.push_back(answer(cinco));
  press({keys::kEnter});  // the key after the groups; the status display then waits
  EXPECT_THROW(info::ChecaIntegrMFCompleta(), platform::KeysExhausted);
  EXPECT_EQ(payloads().back(), (Bytes{0x1B, '_'}));
  ui::reset_console();
  replies.push_back(answer(cinco));
  env.keys.push(keys::kEnter, env.clock.now_ms() + 3'600'000);
  // Seen while the groups wait for their key: each heading, then its counts
  // in the order the reply gives them.
  std::string tela;
  env.display.on_present = [&](const auto&) {
    if (tela.empty() && env.shows("Celulas de Versao")) tela = env.screen();
  };
  EXPECT_THROW(info::ChecaIntegrMFCompleta(), platform::KeysExhausted);
  size_t at = 0;
  const char* const ordem[] = {"Celulas Iniciais:", "Celulas gravadas:1", "Celulas de Numero de Serie da MFD:",
                               "Celulas gravadas:2", "Celulas de Reducao:", "Celulas gravadas:3",
                               "Celulas de Leituras da MFD:", "Celulas gravadas:4",
                               "Celulas de Versao do Software Basico:", "Celulas gravadas:5",
                               "Celulas ok      :5", "Celulas nok     :0"};
  for (const char* t : ordem) {
    SCOPED_TRACE(t);
    const size_t f = tela.find(t, at);
    ASSERT_NE(f, std::string::npos) << tela;
    at = f;
  }
}

TEST_F(MfTest, ARefusedCheckShowsNoCounters) {
  replies.push_back({NAK});
  press({keys::kEnter});
  info::ChecaIntegrMF();
  EXPECT_FALSE(env.shows("Celulas"));
}

}  // namespace

namespace {

using namespace info_test;

class MapaTest : public InfoPrinterTest {
 protected:
  // The key for every page and the last one; keys run out after `n`.
  void paginas(int n) {
    for (int i = 0; i < n; ++i) env.keys.push(keys::kEnter);
  }
};

TEST_F(MapaTest, MaparesShowsMoneyAsPlainDigits) {
  Bytes mr(sizeof(info::MR), 0);
  mr[offsetof(info::MR, CANCEL) + 4] = 0x01;  // 100,00
  mr[offsetof(info::MR, RZAUT)] = 1;
  replies.push_back(answer(mr));
  paginas(1);  // the status display's key; the first page then waits
  EXPECT_THROW(info::mapares(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("Cancelamentos: 00000000010000"));
  EXPECT_TRUE(env.shows("SIM"));
  EXPECT_EQ(payloads().back(), (Bytes{0x1B, '>', '7'}));
}

TEST_F(MapaTest, MapaResumoOfZerosSaysNaoAndZeroRates) {
  replies.push_back(answer(Bytes(sizeof(info::DadosUltimaRZ), 0)));
  paginas(1 + 4);  // status and the first four pages; the fifth waits
  EXPECT_THROW(info::MapaResumo(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("NAO"));
  EXPECT_EQ(at(8, 4, 5), "00,00");   // ST01: window column 7, row 3
  EXPECT_EQ(at(8, 19, 5), "00,00");  // ST16
  EXPECT_EQ(payloads().back(), (Bytes{0x1B, 'X'}));
}

// Every page key and the last one go through the keyboard layer: a run of
// exactly the pages' keys ends the reading with none left over.
TEST_F(MapaTest, EveryPageKeyIsTakenThroughTheKeyboardLayer) {
  replies.push_back(answer(Bytes(sizeof(info::DadosUltimaRZ), 0)));
  paginas(1 + 5 + 1);
  info::MapaResumo();
  EXPECT_EQ(env.keys.pending(), 0u);
  replies.push_back(answer(Bytes(sizeof(info::MR), 0)));
  paginas(1 + 5);
  info::mapares();
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(MapaTest, AnAbortedReadingShowsNoPage) {
  Bytes metade = {ACK};
  metade.resize(300, 0x11);
  replies.push_back(metade);
  env.keys.push(keys::typed("N")[0], 3'600'000);
  env.keys.push(keys::kEnter, 3'600'001);
  info::MapaResumo();
  EXPECT_FALSE(env.shows("CRO:"));
}

}  // namespace
