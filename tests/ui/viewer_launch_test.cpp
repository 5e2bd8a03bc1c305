// The viewer of saved readings: which programs are tried, in what order,
// with what arguments, and what the operator sees when none starts.
#include "ui/viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/env_var.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"
#include "support/viewer_check.h"

namespace {

using Argvs = std::vector<std::vector<std::string>>;

using testing_support::EnvVar;

// A machine where only some programs exist.
class SomeProgramsLauncher : public platform::Launcher {
 public:
  explicit SomeProgramsLauncher(std::set<std::string> present) : present_(std::move(present)) {}
  int run(const std::vector<std::string>& argv, std::string& error) override {
    calls.push_back(argv);
    if (present_.count(argv.at(0))) return 0;
    error = "No such file or directory";
    return -1;
  }
  Argvs calls;

 private:
  std::set<std::string> present_;
};

struct CandidateCase {
  const char* name;
  const char* visual;
  const char* editor;
  Argvs expected;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

// The candidates `head`, then every default.
Argvs then_defaults(Argvs head) {
  for (int i = 0; i < ui::kNumViewersPadrao; ++i)
    head.push_back({ui::kViewersPadrao[i], "leiturax.txt"});
  return head;
}

class ViewerCandidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(ViewerCandidates, SettingsFirstThenDefaultsWithFileLast) {
  const CandidateCase& c = GetParam();
  EXPECT_EQ(ui::viewer_candidates(c.visual, c.editor, "leiturax.txt"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerCandidates,
    ::testing::Values(
        CandidateCase{"none", nullptr, nullptr, then_defaults({})},
        CandidateCase{"empty", "", "   ", then_defaults({})},
        CandidateCase{"visual_then_editor", "view", "emacs",
                      then_defaults({{"view", "leiturax.txt"}, {"emacs", "leiturax.txt"}})},
        CandidateCase{"editor_only", nullptr, "vim", then_defaults({{"vim", "leiturax.txt"}})},
        // A command with options is split on blanks, never given to a shell.
        CandidateCase{"with_options", "code  -w\t--new-window", nullptr,
                      then_defaults({{"code", "-w", "--new-window", "leiturax.txt"}})},
        // Shell syntax stays literal words: nothing is expanded or run.
        CandidateCase{"shell_text_is_literal", "less;rm", "$HOME/ed",
                      then_defaults({{"less;rm", "leiturax.txt"}, {"$HOME/ed", "leiturax.txt"}})},
        // A program that did not start is not tried again.
        CandidateCase{"same_twice", "nano", "nano",
                      {{"nano", "leiturax.txt"},
                       {"sensible-pager", "leiturax.txt"},
                       {"less", "leiturax.txt"},
                       {"more", "leiturax.txt"},
                       {"vi", "leiturax.txt"}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ViewerDefaults, PagersBeforeEditors) {
  const std::vector<std::string> got(ui::kViewersPadrao,
                                     ui::kViewersPadrao + ui::kNumViewersPadrao);
  EXPECT_EQ(got, (std::vector<std::string>{"sensible-pager", "less", "more", "nano", "vi"}));
}

class ViewerRun : public testing_support::HeadlessTest {
 protected:
  void use(platform::Launcher& l) {
    platform::install({&env.display, &env.keys, &env.clock, &l});
  }
};

TEST_F(ViewerRun, StartsVisualWithTheFileNameAsItsOwnArgument) {
  EnvVar v("VISUAL", "code -w");
  EnvVar e("EDITOR", "nano");
  EXPECT_TRUE(ui::MostraArquivo("leitmemf.txt"));
  ASSERT_EQ(env.launcher.calls.size(), 1u);
  EXPECT_EQ(env.launcher.calls[0], (std::vector<std::string>{"code", "-w", "leitmemf.txt"}));
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(ViewerRun, FallsBackInOrderUntilOneStarts) {
  EnvVar v("VISUAL", "missing-visual");
  EnvVar e("EDITOR", "missing-editor");
  SomeProgramsLauncher machine({"more", "vi"});
  use(machine);
  EXPECT_TRUE(ui::MostraArquivo("leiturax.txt"));
  EXPECT_EQ(machine.calls, (Argvs{{"missing-visual", "leiturax.txt"},
                                  {"missing-editor", "leiturax.txt"},
                                  {"sensible-pager", "leiturax.txt"},
                                  {"less", "leiturax.txt"},
                                  {"more", "leiturax.txt"}}));
}

// A saved reading as the printer sent it (CP850, CR LF, a control byte):
// the viewer reads UTF-8 glyphs from a private copy, the file itself is
// not touched, and the copy is gone afterwards, even when no viewer ran.
TEST_F(ViewerRun, ViewerGetsAUtf8CopyAndTheFileStaysAsSaved) {
  testing_support::TempDir dir;
  const std::string saved = "VENDA L\xD6QUIDA\r\n\x1B\x0E" "CUPOM\r\n";  // "LÍQUIDA"
  testing_support::TempDir::write_file("leiturax.txt", saved);
  EnvVar v("VISUAL", "visor");
  EXPECT_TRUE(ui::MostraArquivo("leiturax.txt"));
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 0, "visor", "leiturax.txt", saved));
  EXPECT_EQ(env.launcher.shown.at(0), "VENDA LÍQUIDA\n←♫CUPOM\n");
  EXPECT_EQ(testing_support::TempDir::read_file("leiturax.txt"), saved) << "byte for byte";

  EnvVar e("EDITOR", nullptr);
  SomeProgramsLauncher machine({});
  use(machine);
  env.keys.push(keys::kEnter);
  EXPECT_FALSE(ui::MostraArquivo("leiturax.txt"));
  ASSERT_FALSE(machine.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(machine.calls[0].back())) << "the copy was removed";
  EXPECT_EQ(testing_support::TempDir::read_file("leiturax.txt"), saved);
}

// A reading far longer than the blocks the copy is made in, with a CR LF
// across a block's edge and a CR alone just before another: the copy is
// what the whole file converts to.
TEST_F(ViewerRun, ALongReadingIsCopiedWholeAcrossBlocks) {
  testing_support::TempDir dir;
  std::string saved(200'000, 'x');
  for (size_t i = 0; i < saved.size(); ++i) saved[i] = static_cast<char>(i * 37 % 256);
  saved[65'535] = '\r';
  saved[65'536] = '\n';
  saved[131'071] = '\r';
  saved[131'072] = 'y';
  saved.back() = '\r';
  testing_support::TempDir::write_file("leitmemf.txt", saved);
  EnvVar v("VISUAL", "visor");
  EXPECT_TRUE(ui::MostraArquivo("leitmemf.txt"));
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 0, "visor", "leitmemf.txt", saved));
}

TEST_F(ViewerRun, NoViewerSaysSoAndWaitsForTheOperator) {
  EnvVar v("VISUAL", nullptr);
  EnvVar e("EDITOR", nullptr);
  SomeProgramsLauncher machine({});
  use(machine);
  // No key yet: the message is on the screen, waiting.
  EXPECT_THROW(ui::MostraArquivo("leiturax.txt"), platform::KeysExhausted);
  EXPECT_EQ(machine.calls.size(), static_cast<size_t>(ui::kNumViewersPadrao));
  EXPECT_TRUE(env.shows("Nenhum visualizador"));
  EXPECT_TRUE(env.shows("leiturax.txt"));
}

TEST_F(ViewerRun, NoViewerGoesOnAfterTheKeyLeavingNoTrace) {
  EnvVar v("VISUAL", nullptr);
  EnvVar e("EDITOR", nullptr);
  SomeProgramsLauncher machine({});
  use(machine);
  const std::string before = env.screen();
  env.keys.push(keys::kEnter);
  EXPECT_FALSE(ui::MostraArquivo("leiturax.txt"));
  // The key answered the message: it must not reach the next menu.
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(env.screen(), before);
}

}  // namespace
