#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/frame.h"
#include "platform/keys.h"
#include "shell/cadastro.h"
#include "shell/shell_fixture.h"
#include "support/file_size_limit.h"
#include "support/as_nobody.h"
#include "support/not_a_file.h"
#include "ui/console.h"
#include "ui/keyboard.h"

namespace {

using shell_test::TempDirTest;

int answer(char c) { return c == 27 ? keys::kEsc : keys::key_word_of(static_cast<uint8_t>(c)); }

struct ConfigCase {
  const char* name;
  std::string before;  // config.dat before the pass; "-" for none
  std::string answers;  // Horario de Verao?, Confirma?, Protocolo Novo?
  std::string after;
  int protocol;
};

class ConfigFile : public TempDirTest, public testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFile, AnswersReachTheFileOnlyWhenConfirmed) {
  const ConfigCase& c = GetParam();
  if (c.before != "-") write_file("config.dat", c.before);
  shell::AbreBancoDados();
  for (char a : c.answers) env.keys.push(answer(a));
  shell::Configuracoes();
  shell::FechaBancoDados();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(read_file("config.dat"), c.after);
  EXPECT_EQ(comm::protocolFull, c.protocol);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConfigFile,
    testing::Values(ConfigCase{"YesYesOnANewFile", "-", "110", "\x01  ", 0},
                    // Escape at any question leaves the settings as they were.
                    ConfigCase{"EscAtDaylightSavesNothing", "\x01  ", "\x1b", "\x01  ", 0},
                    ConfigCase{"EscAtConfirmSavesNothing", std::string("\x00  ", 3), "1\x1b",
                               std::string("\x00  ", 3), 0},
                    ConfigCase{"EscAtProtocolKeepsTheSavedAnswer", "-", "11\x1b", "\x01  ", 0},
                    ConfigCase{"NotConfirmed", "-", "101", "", 1},
                    ConfigCase{"PortBytesCarriedThrough", std::string("\x00\x34\x12", 3), "110",
                               "\x01\x34\x12", 0},
                    ConfigCase{"ShortFileGetsBlanks", std::string("\x00", 1), "010",
                               std::string("\x00  ", 3), 0},
                    ConfigCase{"LongerFileKeepsItsTail", "XYZtail", "110", "\x01YZtail", 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Escape abandons the whole dialogue: neither the answer given before it
// nor the protocol in use changes.
TEST_F(TempDirTest, EscapeChangesNothingInMemory) {
  write_file("config.dat", "\x01  ");
  shell::AbreBancoDados();
  comm::protocolFull = 1;
  for (const char* answers : {"\x1b", "0\x1b", "00\x1b"}) {
    SCOPED_TRACE(answers);
    for (const char* a = answers; *a; ++a) env.keys.push(answer(*a));
    shell::Configuracoes();
    EXPECT_EQ(env.keys.pending(), 0u);
    // Only the last dialogue answered "Horario de Verao?" (0, unconfirmed).
    EXPECT_EQ(shell::cfg.horverao, std::string(answers) == "00\x1b" ? 0 : 1);
    EXPECT_EQ(comm::protocolFull, 1);
  }
  shell::FechaBancoDados();
  EXPECT_EQ(read_file("config.dat"), "\x01  ");
  comm::protocolFull = 0;
}

TEST_F(TempDirTest, AnUnconfirmedAnswerIsForgottenAtTheNextPass) {
  write_file("config.dat", "\x01  ");
  shell::AbreBancoDados();
  env.keys.push({answer('0'), answer('0'), answer('0')});
  shell::Configuracoes();
  EXPECT_EQ(shell::cfg.horverao, 0);
  shell::FechaBancoDados();
  shell::AbreBancoDados();
  EXPECT_EQ(shell::cfg.horverao, 1);
  shell::FechaBancoDados();
}

TEST_F(TempDirTest, LivreIsTheFirstFreeRecord) {
  struct Case {
    int records;  // in use, from the start
    int gap;      // a free record among them, or -1
    int livre;
  };
  for (const Case& c : {Case{0, -1, 0}, Case{3, -1, 3}, Case{100, -1, 100}, Case{100, 42, 42}}) {
    SCOPED_TRACE(c.records);
    std::string data;
    for (int i = 0; i < c.records; ++i) {
      std::string rec(28, '\0');
      if (i != c.gap) rec.replace(0, 4, std::to_string(1000 + i));
      else rec.replace(0, 4, "    ");
      data += rec;
    }
    write_file("cadastro.dat", data);
    shell::AbreBancoDados();
    EXPECT_EQ(shell::livre, c.livre);
    shell::FechaBancoDados();
  }
}

// A full disk: the confirmed answer cannot be saved.  The old file stays
// whole (never emptied), the box names the file and the reason and takes
// its key, the dialogue goes on, and nothing is left beside the file.
TEST_F(TempDirTest, ASaveOnAFullDiskKeepsTheOldFileAndSaysSo) {
  write_file("config.dat", std::string("\x00\x34\x12", 3));
  std::string seen;  // every screen the operator was shown
  env.display.on_present = [&](const platform::CellScreen& cells) {
    for (const auto& c : cells) seen += static_cast<char>(c.ch);
  };
  shell::AbreBancoDados();
  env.keys.push({answer('1'), answer('1'), keys::kEnter, answer('1')});
  {
    testing_support::FileSizeLimit full(1);
    ASSERT_TRUE(full.ok());
    shell::Configuracoes();
  }
  EXPECT_TRUE(seen.find("Nao foi possivel gravar") != std::string::npos) << seen;
  EXPECT_TRUE(seen.find("config.dat:") != std::string::npos) << seen;
  EXPECT_TRUE(seen.find("File too large") != std::string::npos) << seen;
  shell::FechaBancoDados();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(comm::protocolFull, 1);
  EXPECT_EQ(read_file("config.dat"), std::string("\x00\x34\x12", 3));
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
  EXPECT_EQ(n, 2u) << "config.dat and cadastro.dat only";
}

// Files that can be neither opened nor created: said once, then the run
// goes on with the settings in memory.
TEST_F(TempDirTest, FilesThatCannotBeOpenedAreReportedOnceAndSurvived) {
  std::filesystem::create_directory("config.dat");
  std::filesystem::create_directory("cadastro.dat");
  // Each box waits for a key, which it then takes.
  env.keys.push({keys::kEnter, keys::kEnter});
  shell::AbreBancoDados();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_TRUE(env.shows("cadastro.dat:"));
  EXPECT_TRUE(env.shows("Is a directory"));
  EXPECT_EQ(shell::livre, 0);

  env.keys.push({answer('1'), answer('1'), answer('1')});
  shell::Configuracoes();
  shell::FechaBancoDados();
  ui::clrscr();
  // The next pass says nothing (no key is there for a box) and keeps the
  // confirmed answer.
  shell::AbreBancoDados();
  EXPECT_FALSE(env.shows("config.dat"));
  EXPECT_EQ(shell::cfg.horverao, 1);
  EXPECT_EQ(comm::protocolFull, 1);
  shell::FechaBancoDados();
}

// Neither file is ever read through something that is not a file: each is
// said once, naming it, and the run goes on with the settings in memory;
// what holds the name is left alone.
TEST_F(TempDirTest, WhatIsNotAFileIsReportedAndLeftAlone) {
  for (const auto& kind : testing_support::kNotAFile) {
    SCOPED_TRACE(kind.name);
    shell::reset_cadastro();
    ui::clrscr();
    kind.make("config.dat");
    kind.make("cadastro.dat");
    env.keys.push({keys::kEnter, keys::kEnter});
    shell::AbreBancoDados();
    EXPECT_EQ(env.keys.pending(), 0u);
    const char* reason = std::string(kind.name) == "directory" ? "Is a directory" : "not a regular file";
    EXPECT_TRUE(env.shows("cadastro.dat:"));
    EXPECT_TRUE(env.shows(reason));
    shell::FechaBancoDados();
    for (const char* name : {"config.dat", "cadastro.dat"}) {
      EXPECT_TRUE(kind.still_there(name)) << name;
      std::filesystem::remove(name);
    }
  }
}

// The box waits on the live keyboard and its key is taken from there: a
// playback run keeps its recorded keys for the menus, in step.
TEST_F(TempDirTest, TheReportsKeyIsLiveAndNoPartOfAPlayback) {
  std::filesystem::create_directory("config.dat");
  write_file("teclas.kbd", "a");
  write_file("teclas2.kbd", "7181\n");
  std::string error;
  ASSERT_TRUE(ui::open_keyboard_files(2, error)) << error;
  ui::modo_getch = 2;
  env.keys.push(keys::kDown);  // an extended key, taken whole
  shell::AbreBancoDados();
  shell::FechaBancoDados();
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(ui::getch2(), 'a');
  EXPECT_EQ(ui::bioskey2(0), 7181);
}

// Root writes into read-only folders, and CI runs as root: there the case
// runs in a child that has become nobody, owner of the folder, first.
TEST_F(TempDirTest, AReadOnlyDirectoryIsReportedAndSurvived) {
  namespace fs = std::filesystem;
  auto body = [this] {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::FILE* probe = std::fopen("probe", "w")) {
      std::fclose(probe);
      return std::string("this user writes into read-only directories");
    }
    env.keys.push({keys::kEnter, keys::kEnter});
    shell::AbreBancoDados();
    const bool said = env.shows("Permission denied");
    shell::FechaBancoDados();
    try {
      shell::AbreBancoDados();
    } catch (...) {
      return std::string("the second pass threw");
    }
    shell::FechaBancoDados();
    return said ? std::string() : std::string("no \"Permission denied\" on the screen");
  };
  testing_support::expect_passes_as_a_plain_user(dir_, body);
}

}  // namespace
