// "FITA.INI" and the record it holds: what loads from each kind of file,
// and what the save leaves on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/keys.h"
#include "support/file_size_limit.h"
#include "support/scratch.h"
#include "support/headless_fixture.h"
#include "support/not_a_file.h"
#include "support/temp_dir.h"
#include "tape/fita_parfit.h"

namespace {

using testing_support::TempDir;

// Checks how the parameter record is read from FITA.INI and written back. Loading tests prepare a
// file, call tape::le_parfit and look at single members; saving tests call tape::grava_parfit and
// compare the file with the record's bytes and the directory with what should be in it. Both calls
// report through a tape::Leitura, whose reason must be filled in when they refuse. The last tests
// go through tape::initparfit, which loads into the global tape::p and shows a message when it
// cannot.
std::string le_arquivo(const std::string& nome) { return testing_support::read_file(nome); }

std::string bytes(const tape::parfit& r) {
  const auto b = tape::bytes_de(r);
  return {b.begin(), b.end()};
}

// A full file as the DOS program wrote it: strings with their zeros and
// the rest of each member zero.
std::string arquivo_completo() {
  // The size is 16 rates of 6 bytes, 3 items of 30, 9 names of 20 and one rounding byte: 96 + 90 +
  // 180 + 1 = 367. Five characters put at 0 leave the zero at 5 that ends rate 1.
  std::string f(367, '\0');
  f.replace(0, 5, "18000");
  f.replace(6, 5, "05001");
  f.replace(96, 5, "Arroz");
  f.replace(186, 12, "Conta de Luz");
  f[366] = 1;
  return f;
}

struct CasoArquivo {
  const char* nome;
  bool existe;
  std::string conteudo;
  // Loading must work without write permission on the file.
  bool so_leitura;
  bool carrega;
  // Tells a file that is not there from one that is there but cannot be read; initparfit shows
  // different messages for the two.
  bool faltando;
  // What loads, checked member by member.
  std::string al1, al2, item1, tpns9;
  // The byte as loaded, not reduced to 0 or 1: a file too short to reach it gives a space, 0x20.
  uint8_t trunc;
};

class ArquivoTest : public ::testing::TestWithParam<CasoArquivo> {};

TEST_P(ArquivoTest, LoadsWhatTheFileHoldsInsideEachMember) {
  const CasoArquivo& c = GetParam();
  TempDir dir;
  if (c.existe) TempDir::write_file("FITA.INI", c.conteudo);
  if (c.so_leitura) ::chmod("FITA.INI", 0444);
  tape::parfit r{};
  // Fills the record with a byte that is not zero, so the zeros found below must have been put
  // there by the load.
  std::memset(&r, 0x5A, sizeof r);
  const tape::Leitura l = tape::le_parfit("FITA.INI", r);
  EXPECT_EQ(l.ok, c.carrega) << l.motivo;
  EXPECT_EQ(l.faltando, c.faltando);
  // After a refusal only the reason is checked; the members are not looked at.
  if (!c.carrega) {
    EXPECT_FALSE(l.motivo.empty());
    return;
  }
  EXPECT_EQ(tape::aliquota(r, 0), c.al1);
  EXPECT_EQ(tape::aliquota(r, 1), c.al2);
  EXPECT_EQ(tape::item(r, 0), c.item1);
  EXPECT_EQ(tape::tpns(r, 8), c.tpns9);
  EXPECT_EQ(r.trunc, c.trunc);
  // Nothing past a member is ever read as part of it.
  for (const auto& a : r.al) EXPECT_NE(std::memchr(a, 0, sizeof a), nullptr);
  for (const auto& i : r.item) EXPECT_NE(std::memchr(i, 0, sizeof i), nullptr);
  for (const auto& t : r.tpns) EXPECT_NE(std::memchr(t, 0, sizeof t), nullptr);
}

// Bytes run from 0x80 to 0xFE, so none is zero and no string ends by itself. At 366 the sum is
// 2562 % 127 = 22, giving 0x96 as the rounding byte. The length of 400 also covers a file longer
// than the record.
std::string lixo() {
  std::string g(400, '\0');
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<char>(0x80 + (i * 7) % 0x7F);
  return g;
}

// The short file has 8 bytes: rate 1 is whole and rate 2 gets "05", then three spaces and its
// closing zero. For the garbage file the last byte of each member gives way to the zero, so rate 1
// is bytes 0 to 4 and item 1 is 29 bytes from 96.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, ArquivoTest,
    ::testing::Values(
        // An empty file leaves the record as spaces: each string is its
        // width less one in spaces.
        CasoArquivo{"Empty", true, "", false, true, false, "     ", "     ",
                    std::string(29, ' '), std::string(19, ' '), 0x20},
        CasoArquivo{"ShortEndsInsideRateTwo", true, std::string("18000\0" "05", 8), false, true,
                    false, "18000", "05   ", std::string(29, ' '), std::string(19, ' '), 0x20},
        CasoArquivo{"Full", true, arquivo_completo(), false, true, false, "18000", "05001", "Arroz",
                    "", 0x01},
        CasoArquivo{"GarbageWithoutZeros", true, lixo(), false, true, false, lixo().substr(0, 5),
                    lixo().substr(6, 5), lixo().substr(96, 29), lixo().substr(346, 19),
                    static_cast<uint8_t>(lixo()[366])},
        CasoArquivo{"ReadOnlyLoads", true, arquivo_completo(), true, true, false, "18000", "05001",
                    "Arroz", "", 0x01},
        CasoArquivo{"Missing", false, "", false, false, true, "", "", "", "", 0}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST(ArquivoDiretorio, ADirectoryIsRefusedWithItsReason) {
  TempDir dir;
  std::filesystem::create_directory("FITA.INI");
  tape::parfit r{};
  const tape::Leitura l = tape::le_parfit("FITA.INI", r);
  EXPECT_FALSE(l.ok);
  // The name exists, so this must not be reported as a missing file.
  EXPECT_FALSE(l.faltando);
  EXPECT_FALSE(l.motivo.empty());
}

TEST(Gravacao, WritesExactlyTheRecordsBytesAndLoadsThemBack) {
  TempDir dir;
  tape::parfit r{};
  tape::guarda(r.al[0], tape::kLarguraAliquota, "18001");
  tape::guarda(r.item[2], tape::kLarguraItem, "Macarrao");
  tape::guarda(r.tpns[8], tape::kLarguraTotalizador, std::string(25, 'N'));  // cut to 19
  r.trunc = 1;
  ASSERT_TRUE(tape::grava_parfit("FITA.INI", r).ok);
  const std::string f = le_arquivo("FITA.INI");
  EXPECT_EQ(f, bytes(r));
  EXPECT_EQ(f.size(), 367u);
  // Name 9 starts at 186 + 8 * 20 = 346; 19 of the 25 letters fit before its zero.
  EXPECT_EQ(f.substr(346, 20), std::string(19, 'N') + '\0');
  EXPECT_FALSE(std::filesystem::exists("FITA.INI.tmp"));
  tape::parfit lido{};
  ASSERT_TRUE(tape::le_parfit("FITA.INI", lido).ok);
  EXPECT_EQ(bytes(lido), f);
}

TEST(Gravacao, AFullDiskKeepsTheOldFileLeavesNothingAndSaysWhy) {
  TempDir dir;
  TempDir::write_file("FITA.INI", arquivo_completo());
  tape::parfit r{};
  // Declared outside the block so that the result outlives the limiter.
  tape::Leitura g;
  {
    testing_support::FileSizeLimit full(100);  // less than the record
    ASSERT_TRUE(full.ok());
    g = tape::grava_parfit("FITA.INI", r);
  }
  EXPECT_FALSE(g.ok);
  // The reason has to be that of the failed write, not of any clean-up after it.
  EXPECT_EQ(g.motivo, std::strerror(EFBIG));
  EXPECT_EQ(le_arquivo("FITA.INI"), arquivo_completo());
  // One entry is FITA.INI itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "a temporary was left";
}

// A link planted under the temporary name of old is neither followed nor
// emptied: the save makes a new file that nothing held.
TEST(Gravacao, APlantedTemporaryNameIsLeftAloneAndTheSaveWorks) {
  TempDir dir;
  TempDir::write_file("alvo", "intocado");
  // The target is absolute and exists, so a write through the link would change "alvo".
  std::filesystem::create_symlink(std::filesystem::absolute("alvo"), "FITA.INI.tmp");
  tape::parfit r{};
  tape::guarda(r.item[0], tape::kLarguraItem, "Feijao");
  ASSERT_TRUE(tape::grava_parfit("FITA.INI", r).ok);
  EXPECT_EQ(le_arquivo("FITA.INI"), bytes(r));
  EXPECT_EQ(le_arquivo("alvo"), "intocado");
  EXPECT_TRUE(std::filesystem::is_symlink("FITA.INI.tmp"));
  // The three entries are "alvo", the link and FITA.INI.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3) << "a temporary was left";
}

TEST(Gravacao, SomethingThatIsNotAFileUnderTheNameIsRefusedAndKept) {
  for (const auto& kind : testing_support::kNotAFile) {
    SCOPED_TRACE(kind.name);
    // A new directory for each kind, so that the name is free again.
    TempDir dir;
    kind.make("FITA.INI");
    const tape::Leitura g = tape::grava_parfit("FITA.INI", tape::parfit{});
    EXPECT_FALSE(g.ok);
    EXPECT_FALSE(g.motivo.empty());
    // The refusal must come before anything replaces what holds the name.
    EXPECT_TRUE(kind.still_there("FITA.INI"));
  }
}

class InitTest : public testing_support::HeadlessTest {};

TEST_F(InitTest, AMissingFileIsReportedAndTheProgramGoesOn) {
  TempDir dir;
  // Closes the message; without it initparfit would run out of keys.
  env.keys.push(keys::kEnter);
  EXPECT_FALSE(tape::initparfit());
  EXPECT_TRUE(env.shows("ERRO: Faltando arquivo FITA.INI")) << env.screen();
  EXPECT_TRUE(env.shows("Pressione qualquer tecla para retornar"));
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(InitTest, AnUnreadableFileIsNamedWithTheReason) {
  TempDir dir;
  std::filesystem::create_directory("FITA.INI");
  env.keys.push(keys::kEnter);
  EXPECT_FALSE(tape::initparfit());
  EXPECT_TRUE(env.shows("ERRO: Nao foi possivel ler FITA.INI")) << env.screen();
}

TEST_F(InitTest, AFileLoadsIntoP) {
  TempDir dir;
  TempDir::write_file("FITA.INI", arquivo_completo());
  // Clears p, so that what is compared below came from the file.
  tape::reset_parfit();
  // No key is queued: a good load must not stop for an answer.
  EXPECT_TRUE(tape::initparfit());
  EXPECT_EQ(bytes(tape::p), arquivo_completo());
  tape::reset_parfit();
}

}  // namespace
