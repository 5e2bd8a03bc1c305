// What the real console leaves on disk, against its simulated printer in a
// tmux pane: nothing of its own temporaries whatever signal ends it in the
// middle of a reception (a reading X, the fiscal memory dump, the table
// records appended to a file of a gigabyte), the old files byte for byte; a
// link planted under the old fixed name of FITA.INI's temporary is never
// followed; a full disk is said, naming the file, for the settings and for
// the keystroke recording, and the console goes on.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "terminal/console_pane.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::shell_quote;

constexpr char kRest[] = "Comandos de Restaurante";
constexpr char kInfo[] = "Comandos de Retorno  de Informacoes";

enum class Reception { ReadingX, Dump, TableRecords };

const char* reception_name(Reception r) {
  switch (r) {
    case Reception::ReadingX: return "ReadingX";
    case Reception::Dump: return "Dump";
    case Reception::TableRecords: return "TableRecords";
  }
  return "";
}

struct Ending {
  int sig;
  bool orderly;  // through the exit, status 128 + signal; else it dies of it
};

const Ending kEndings[] = {{SIGTERM, true}, {SIGHUP, true},   {SIGINT, true},  {SIGUSR1, true},
                           {SIGSEGV, false}, {SIGABRT, false}, {SIGQUIT, false}};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.sig; }
void PrintTo(Reception r, std::ostream* os) { *os << reception_name(r); }

// An old rvmesa.txt of a gigabyte and more, sparse: records at its start,
// a hole, records at its end.  Copied, it would take seconds and become
// dense.
constexpr uint64_t kHole = uint64_t(1) << 30;
std::string old_head() { return std::string(70, 'A') + "\r\n" + std::string(70, 'B') + "\r\n"; }
std::string old_tail() { return std::string(70, 'Y') + "\r\n" + std::string(70, 'Z') + "\r\n"; }

void make_old_records(const std::string& path, uint64_t hole) {
  std::ofstream(path, std::ios::binary) << old_head();
  fs::resize_file(path, hole);
  std::ofstream(path, std::ios::binary | std::ios::app) << old_tail();
}

// The file holds the old records byte for byte, then `added`; the hole is
// still a hole.
::testing::AssertionResult holds_old_records(const std::string& path, uint64_t hole,
                                             const std::string& added) {
  const uint64_t old_size = hole + old_tail().size();
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  if (ec || size != old_size + added.size())
    return ::testing::AssertionFailure() << "size " << size << ", want " << old_size + added.size();
  struct stat st {};
  ::stat(path.c_str(), &st);
  if (static_cast<uint64_t>(st.st_blocks) * 512 > (uint64_t(16) << 20))
    return ::testing::AssertionFailure() << "the hole was filled: " << st.st_blocks << " blocks";
  std::ifstream f(path, std::ios::binary);
  std::string chunk(1 << 20, '\0');
  uint64_t at = 0;
  const std::string head = old_head();
  while (at < hole) {
    const auto n = static_cast<std::streamsize>(std::min<uint64_t>(chunk.size(), hole - at));
    f.read(chunk.data(), n);
    if (f.gcount() != n) return ::testing::AssertionFailure() << "short read at " << at;
    for (std::streamsize i = 0; i < n; ++i) {
      const uint64_t off = at + static_cast<uint64_t>(i);
      const char want = off < head.size() ? head[off] : '\0';
      if (chunk[static_cast<size_t>(i)] != want) return ::testing::AssertionFailure() << "byte " << off << " changed";
    }
    at += static_cast<uint64_t>(n);
  }
  std::string rest(old_tail().size() + added.size() + 1, '\0');
  f.read(rest.data(), static_cast<std::streamsize>(rest.size()));
  rest.resize(static_cast<size_t>(f.gcount()));
  if (rest != old_tail() + added)
    return ::testing::AssertionFailure() << "after the hole: \"" << rest << "\"";
  return ::testing::AssertionSuccess();
}

class Temporaries : public terminal_test::SimulatedConsole {
 protected:
  // The console against the simulator with `simulate`, the viewer a
  // program that shows nothing, its copy in a folder of the case's own.
  // `limit`: shell lines for the console alone (the pane's script writes
  // files of its own).
  void start_console(const std::string& simulate, const std::string& limit = "", const std::string& args = "") {
    fs::create_directory(dir_ + "/tmp");
    std::ofstream(dir_ + "/viewer.sh") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir_ + "/viewer.sh", fs::perms::owner_all);
    std::string console = shell_quote(ECF_CONSOLE_BIN) + args + " " + shell_quote("--simulate=" + simulate);
    if (!limit.empty()) console = "sh -c " + shell_quote(limit + "exec " + console);
    start_in_pane("TMPDIR=" + shell_quote(dir_ + "/tmp") + " VISUAL=./viewer.sh " + console, "",
                  "xterm-256color");
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  }

  void step(const std::vector<std::string>& keys, const std::string& next) {
    session_->send_keys(keys);
    ASSERT_TRUE(wait_for(next));
  }

  // Three sales on table 1, then the information menu of the restaurant.
  void sell_three_items() {
    step({"4"}, "Demonstracao");
    step({"9"}, kRest);
    for (const auto& [codigo, desc] : {std::pair{"1", "Cafe"}, std::pair{"2", "Bolo"}, std::pair{"3", "Suco"}}) {
      command({"0", "1", "Enter", codigo, "Enter", desc, "Enter", "0", "Enter", "1000", "Enter", "500", "Enter",
               "FF", "S"},
              kRest);
      if (HasFatalFailure()) return;
    }
    step({"8"}, kInfo);
  }

  // Up to the moment the bytes of the reception come in.
  void reach(Reception r) {
    switch (r) {
      case Reception::ReadingX:
        step({"4"}, "Demonstracao");
        step({"3"}, "Relatorios Fiscais");
        step({"3"}, "ACK ");
        step({"Enter"}, "Recebidos:");
        break;
      case Reception::Dump:
        std::ofstream(dir_ + "/Mf.dat") << "antes";
        step({"4"}, "Demonstracao");
        step({"5"}, "Comandos das Informacoes da Impressora");
        step({"7"}, "Informe o Numero de Bytes a serem Lidos");
        step({"0"}, "Recebendo:");
        break;
      case Reception::TableRecords:
        make_old_records(dir_ + "/rvmesa.txt", kHole);
        sell_three_items();
        if (HasFatalFailure()) return;
        step({"3", "1", "Enter"}, "ACK ");
        step({"Enter"}, "Recebidos:");
        break;
    }
  }

  // No new file beside a target (".NAME.PID.N.tmp"), no copy for the viewer.
  void expect_no_temporaries() {
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.size() > 4 && name[0] == '.' && name.ends_with(".tmp")) << "left behind: " << name;
    }
    EXPECT_TRUE(fs::is_empty(dir_ + "/tmp")) << "the viewer's copy was left behind";
  }
};

class SignalDuringReception : public Temporaries,
                              public testing::WithParamInterface<std::tuple<Ending, Reception>> {};

TEST_P(SignalDuringReception, LeavesNoTemporaryAndTheOldFileAsItWas) {
  if (!ready()) return;
  const auto& [ending, reception] = GetParam();
  // 300 baud: a reception lasts long enough for the signal to come in its
  // middle.
  start_console("baud=300");
  if (HasFatalFailure()) return;
  reach(reception);
  if (HasFatalFailure()) return;
  const pid_t console = console_pid();
  ASSERT_GT(console, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(console, ending.sig), 0);
  const int status = exit_status();
  if (ending.orderly)
    EXPECT_EQ(status, 128 + ending.sig) << session_->capture_text();
  else
    EXPECT_GT(status, 0) << session_->capture_text();
  expect_no_temporaries();
  switch (reception) {
    case Reception::ReadingX: EXPECT_FALSE(fs::exists(dir_ + "/leiturax.txt")); break;
    case Reception::Dump: EXPECT_EQ(read_file("Mf.dat"), "antes"); break;
    case Reception::TableRecords: EXPECT_TRUE(holds_old_records(dir_ + "/rvmesa.txt", kHole, "")); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalDuringReception,
    testing::Combine(testing::ValuesIn(kEndings),
                     testing::Values(Reception::ReadingX, Reception::Dump, Reception::TableRecords)),
    [](const auto& row) {
      return std::string(sigabbrev_np(std::get<0>(row.param).sig)) + "_" + reception_name(std::get<1>(row.param));
    });

// Table records added to a file of a gigabyte in place, the file already
// grown by them, when a signal ends the console: the file is cut back to
// its old records, byte for byte, the hole still a hole.
class SignalDuringAppend : public terminal_test::ConsolePane, public testing::WithParamInterface<Ending> {};

TEST_P(SignalDuringAppend, CutsTheFileBackToItsOldRecords) {
  if (!ready()) return;
  const std::string rvmesa = dir_ + "/rvmesa.txt";
  make_old_records(rvmesa, kHole);
  const uint64_t old_size = fs::file_size(rvmesa);
  start_peer(terminal_test::Peer::Records);
  if (HasFatalFailure()) return;
  start_console(shell_quote(ECF_CONSOLE_BIN) + line_option());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
  session_->send_keys({"4"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"9"});
  ASSERT_TRUE(wait_for(kRest));
  session_->send_keys({"8"});
  ASSERT_TRUE(wait_for(kInfo));
  session_->send_keys({"3", "1", "Enter"});
  ASSERT_TRUE(wait_for("ACK "));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(terminal_test::wait_poll([&] { return fs::file_size(rvmesa) > old_size; }, terminal_test::kPatienceMs))
      << session_->capture_text();
  ASSERT_EQ(kill(console_, GetParam().sig), 0);
  const int status = exit_status();
  if (GetParam().orderly)
    EXPECT_EQ(status, 128 + GetParam().sig) << session_->capture_text();
  else
    EXPECT_GT(status, 0) << session_->capture_text();
  EXPECT_TRUE(holds_old_records(rvmesa, kHole, ""));
}

INSTANTIATE_TEST_SUITE_P(Table, SignalDuringAppend, testing::ValuesIn(kEndings),
                         [](const auto& row) { return std::string(sigabbrev_np(row.param.sig)); });

// The table records that come whole are added at the end of a large old
// file in place: the old records and the hole stay as they were.
TEST_F(Temporaries, TableRecordsAreAddedToALargeFileInPlace) {
  if (!ready()) return;
  constexpr uint64_t kHoleHere = uint64_t(8) << 20;  // the viewer is given a copy of the whole
  make_old_records(dir_ + "/rvmesa.txt", kHoleHere);
  start_console("");
  if (HasFatalFailure()) return;
  sell_three_items();
  if (HasFatalFailure()) return;
  step({"3", "1", "Enter"}, "ACK ");
  step({"Enter"}, "Registros:3");
  auto linha = [](const char* codigo, const char* desc) {
    std::string d(desc);
    d.resize(17, ' ');
    return std::string("0001 00000500 0 00000000 001000 0000000000000") + codigo + " " + d + " FF   ";
  };
  EXPECT_TRUE(holds_old_records(dir_ + "/rvmesa.txt", kHoleHere,
                                linha("1", "Cafe") + "\n" + linha("2", "Bolo") + "\n" + linha("3", "Suco") + "\r\n"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for(kInfo));
  expect_no_temporaries();
}

// A link planted where the save of FITA.INI once made its temporary: the
// save makes a new file of its own, and what the link points to is
// untouched.
TEST_F(Temporaries, APlantedFitaIniTmpLinkLeavesItsTargetUntouched) {
  if (!ready()) return;
  std::ofstream(dir_ + "/alvo") << "intocado";
  fs::create_symlink(dir_ + "/alvo", dir_ + "/FITA.INI.tmp");
  start_console("");
  if (HasFatalFailure()) return;
  step({"4"}, "Demonstracao");
  step({"A"}, "Fita Detalhe");
  step({"1"}, "Quantas Aliquotas deseja Programar?");
  step({"1", "Enter"}, "Aliquota1:");
  step({"1800", "Enter"}, "ISS? (s/n)");
  step({"n"}, "Descricao de Itens");
  step({"Enter", "Enter", "Enter"}, "Totalizador: #1");
  step({"Escape"}, "Truncamento/Arredondamento");
  step({"0"}, "Salva Configuracoes?");
  step({"1"}, "Horario de Verao?");
  EXPECT_EQ(read_file("alvo"), "intocado");
  EXPECT_TRUE(fs::is_symlink(dir_ + "/FITA.INI.tmp"));
  const std::string fita = read_file("FITA.INI");
  ASSERT_EQ(fita.size(), 367u);
  EXPECT_EQ(fita.substr(0, 5), "18000");
  expect_no_temporaries();
}

// A full disk (here a size limit of nothing): the keystroke recording says
// once that it cannot be written and ends; the settings' save says so,
// naming config.dat, and keeps the old file; the console goes on to its
// exit entry.
TEST_F(Temporaries, AFullDiskIsSaidForTheRecordingAndTheSettings) {
  if (!ready()) return;
  std::ofstream(dir_ + "/config.dat", std::ios::binary) << std::string("\x00\x34\x12", 3);
  start_console("", "ulimit -f 0; ", " 0");
  if (HasFatalFailure()) return;
  step({"6"}, "Nao foi possivel gravar");
  std::string s = session_->capture_text();
  EXPECT_NE(s.find(".kbd:"), std::string::npos) << s;
  EXPECT_NE(s.find("File too large"), std::string::npos) << s;
  EXPECT_NE(s.find("Teclas nao mais gravadas"), std::string::npos) << s;
  step({"Enter"}, "Horario de Verao?");
  step({"1"}, "Confirma?");
  step({"1"}, "config.dat:");
  s = session_->capture_text();
  EXPECT_NE(s.find("Nao foi possivel gravar"), std::string::npos) << s;
  EXPECT_NE(s.find("File too large"), std::string::npos) << s;
  step({"Enter"}, "Protocolo Novo?");
  step({"0"}, "Impressoras Fiscais Com MFD");
  session_->send_keys({"7"});
  EXPECT_EQ(exit_status(), 0) << session_->capture_text();
  EXPECT_EQ(read_file("config.dat"), std::string("\x00\x34\x12", 3));
  EXPECT_EQ(read_file("teclas.kbd"), "");
  EXPECT_EQ(read_file("teclas2.kbd"), "");
  expect_no_temporaries();
}

}  // namespace
