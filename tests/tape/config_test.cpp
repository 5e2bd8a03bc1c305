// The parameter editor: what each answer stores, and the file's bytes after
// the save question.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/campos_test_keys.h"
#include "platform/keys.h"
#include "support/file_size_limit.h"
#include "support/scratch.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"
#include "tape/fita_config.h"
#include "tape/fita_parfit.h"

namespace {

using campos_teste::K;
using keys::kEnter;
using keys::kEsc;
using testing_support::TempDir;

// Feeds scripted keys to the parameter editor and checks the record it edits and the file it may
// save. Each run starts by putting old values into the global record tape::p, queues the keys,
// then calls tape::ConfigParfit, which reads the keys and edits that record in place. Afterwards
// the checks compare chosen offsets of the record, its rounding byte and the bytes of FITA.INI.
// Two further tests cap the file size so that the save fails, one with a key to close the message
// and one without.
std::string le_arquivo(const std::string& nome) { return testing_support::read_file(nome); }

// The record before editing: every member holds an old value, so that
// what a step does not reach shows unchanged.
tape::parfit anterior() {
  tape::parfit r{};
  for (int k = 0; k < tape::kAliquotas; ++k) tape::guarda(r.al[k], tape::kLarguraAliquota, "07000");
  for (int j = 0; j < tape::kItens; ++j) tape::guarda(r.item[j], tape::kLarguraItem, "Velho");
  for (int j = 0; j < tape::kTotalizadores; ++j)
    tape::guarda(r.tpns[j], tape::kLarguraTotalizador, "Antigo");
  // Starts at 1, so a case that ends with 0 proves the rounding answer was stored.
  r.trunc = 1;
  return r;
}

// Built from the whole byte range, so the zeros inside the record count in comparisons and in
// substr.
std::string bytes(const tape::parfit& r) {
  const auto b = tape::bytes_de(r);
  return {b.begin(), b.end()};
}

// The member at `offset` of `largura` bytes, as it must be after editing.
struct Membro {
  // Counted from the start of the record: rate 2 is at 6, item 1 at 96, name 1 at 186 and the
  // rounding byte at 366.
  size_t offset;
  std::string valor;  // the string and its zero; the rest of the member is not looked at
};

struct CasoEditor {
  const char* nome;
  std::vector<int> teclas;
  bool grava;                  // "FITA.INI" written
  std::vector<Membro> membros; // in p, and in the file when written
  uint8_t trunc;
};

// Joins key lists in typing order; the left list is taken by value, so the shared constants stay
// unchanged.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<int> kItensEnter = K({kEnter, kEnter, kEnter});
// Every totalizer name left as it was.
const std::vector<int> kSemNomes = K({kEsc});

// Sixteen answers for a typed count of 20. A seventeenth rate question would take keys meant for
// the items and shift everything after it. Rate 16 is checked at 15 * 6 = 90.
std::vector<int> dezesseis_taxas() {
  std::vector<int> v;
  for (int i = 1; i <= 16; ++i) v = v + K({"0100", kEnter, "n"});
  return v;
}

class EditorTest : public testing_support::HeadlessTest,
                   public ::testing::WithParamInterface<CasoEditor> {};

TEST_P(EditorTest, StoresEachAnswerAndSavesOnlyOnYes) {
  const CasoEditor& c = GetParam();
  TempDir dir;
  // The editor works on this global, so the old values must be in place before the call.
  tape::p = anterior();
  env.keys.push(c.teclas);
  tape::ConfigParfit();
  // A key left over means a question was not asked.
  EXPECT_EQ(env.keys.pending(), 0u) << env.screen();
  // Compares only as many bytes as the expected string has, so remains of a longer old value
  // behind its zero do not matter.
  for (const Membro& m : c.membros)
    EXPECT_EQ(bytes(tape::p).substr(m.offset, m.valor.size()), m.valor) << "offset " << m.offset;
  EXPECT_EQ(tape::p.trunc, c.trunc);
  // Checked both ways: a file that appears without a yes is a failure too.
  ASSERT_EQ(std::filesystem::exists("FITA.INI"), c.grava);
  if (c.grava) {
    // Covers the bytes that no entry of membros lists.
    EXPECT_EQ(le_arquivo("FITA.INI"), bytes(tape::p));
  }
  tape::reset_parfit();
}

// In the first case "1800" and "s" store "18001", while "x" after "1200" stores "12000". Enter
// pads "Arr" with 26 spaces to 29 characters; Escape after "Feijao" keeps the text without
// padding. The 29 X fill the field, so no Enter follows them. Escape at the fourth name leaves 186
// + 3 * 20 = 246 as it was, and the last two keys answer rounding and saving.
INSTANTIATE_TEST_SUITE_P(
    Edicao, EditorTest,
    ::testing::Values(
        CasoEditor{"AllStepsThenYes",
                   K({"3", kEnter, "1800", kEnter, "s", kEsc, "1200", kEnter, "x",
                      "Arr", kEnter, "Feijao", kEsc, std::string(29, 'X'),
                      "Luz", kEnter, "Agua", kEnter, "Gas", kEnter, kEsc, "1", "1"}),
                   true,
                   {{0, std::string("18001\0", 6)},
                    {6, std::string("\0", 1)},  // Escape in rate 2 leaves it empty
                    {12, std::string("12000\0", 6)},
                    {18, std::string("07000\0", 6)},  // rate 4 was not asked
                    {96, "Arr" + std::string(26, ' ') + '\0'},
                    {126, std::string("Feijao\0", 7)},
                    {156, std::string(29, 'X') + '\0'},
                    {186, "Luz" + std::string(16, ' ') + '\0'},
                    {246, std::string("Antigo\0", 7)}},  // Escape at the 4th name
                   1},
        CasoEditor{"CountZeroAsksNothing", K({"0", kEnter}), false,
                   {{0, std::string("07000\0", 6)}, {96, std::string("Velho\0", 6)}}, 1},
        CasoEditor{"EscapeAtCountAsksNothing", K({kEsc}), false, {{0, std::string("07000\0", 6)}}, 1},
        CasoEditor{"CountAboveSixteenAsksSixteen",
                   K({"20", kEnter}) + dezesseis_taxas() + kItensEnter + kSemNomes + K({"0", "0"}),
                   false,
                   {{0, std::string("01000\0", 6)}, {90, std::string("01000\0", 6)}},
                   0},
        CasoEditor{"TruncaStoresZeroAndTheFileEndsInIt",
                   K({"1", kEnter, "1800", kEnter, "n"}) + kItensEnter + kSemNomes + K({"0", "1"}),
                   true,
                   {{0, std::string("18000\0", 6)}, {366, std::string("\0", 1)}},
                   0},
        CasoEditor{"EscapeAtRoundingKeepsTheChoice",
                   K({"1", kEnter, "1800", kEnter, "n"}) + kItensEnter + kSemNomes + K({kEsc, "1"}),
                   true,
                   {{366, std::string("\x01", 1)}},
                   1},
        CasoEditor{"EscapeAtSaveDoesNotWrite",
                   K({"1", kEnter, "1800", kEnter, "n"}) + kItensEnter + kSemNomes + K({"0", kEsc}),
                   false,
                   {{0, std::string("18000\0", 6)}},
                   0},
        CasoEditor{"NaoDoesNotWrite",
                   K({"1", kEnter, "1800", kEnter, "n"}) + kItensEnter + kSemNomes + K({"1", "0"}),
                   false,
                   {{0, std::string("18000\0", 6)}},
                   1}),
    [](const auto& caso) { return std::string(caso.param.nome); });

class EditorFalhaTest : public testing_support::HeadlessTest {};

TEST_F(EditorFalhaTest, ASaveThatFailsNamesTheFileAndKeepsTheOldOne) {
  TempDir dir;
  TempDir::write_file("FITA.INI", "velho");
  tape::p = anterior();
  env.keys.push(K({"1", kEnter, "1800", kEnter, "n"}) + kItensEnter + kSemNomes + K({"0", "1"}));
  env.keys.push(kEnter);  // closes the message
  {
    // The block ends the limiter's life before the checks run.
    testing_support::FileSizeLimit full(100);  // less than the record
    ASSERT_TRUE(full.ok());
    tape::ConfigParfit();
  }
  // The last Enter must have been taken by the error message.
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(le_arquivo("FITA.INI"), "velho");
  tape::reset_parfit();
}

TEST_F(EditorFalhaTest, ASaveThatFailsIsShown) {
  TempDir dir;
  tape::p = anterior();
  // No key is queued for the message, so the editor runs out of keys while the message is still on
  // the screen to be looked at.
  env.keys.push(K({"1", kEnter, "1800", kEnter, "n"}) + kItensEnter + kSemNomes + K({"0", "1"}));
  {
    testing_support::FileSizeLimit full(100);
    ASSERT_TRUE(full.ok());
    EXPECT_THROW(tape::ConfigParfit(), platform::KeysExhausted);
  }
  EXPECT_TRUE(env.shows("Nao foi possivel gravar FITA.INI:")) << env.screen();
  // The system's text for EFBIG, the error a write past the size limit gives.
  EXPECT_TRUE(env.shows("File too large")) << env.screen();
  tape::reset_parfit();
}

}  // namespace
