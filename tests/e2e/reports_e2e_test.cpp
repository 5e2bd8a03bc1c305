// The fiscal reports typed at the console against the simulator on a pty,
// over the link's own serial code: the reading X on paper and over the line,
// a reduction Z and a second one refused the same day, and the fiscal
// memory returned into its file.  What the printer sends after the status
// bytes must land in the files whole, and the link must stay in step with
// the printer from one command to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands/cmdrel.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "sim/simulator.h"
#include "sim_session.h"
#include "support/patient_keyboard.h"
#include "support/env_var.h"
#include "support/pty_peer.h"
#include "ui/console.h"
#include "support/viewer_check.h"

namespace {

namespace fs = std::filesystem;

// The patient keyboard; a marked key records the screen the operator saw
// when pressing it.
class Teclado : public testing_support::PatientKeyboard {
 public:
  Teclado() {
    before_key = [this](const std::string& tela, bool marcada) {
      if (marcada) telas.push_back(tela);
    };
  }
  std::vector<std::string> telas;  // the screens of the marked keys, in order
};

class RelatoriosE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    antes_ = fs::current_path();
    platform::install({&env.display, &teclado, &env.clock, &env.launcher});
    sessao_.emplace();
    ASSERT_TRUE(sessao_->ok()) << sessao_->error();
    pasta_ = sessao_->dir();
    // The readings are written to the current directory.
    fs::current_path(pasta_);
  }
  void TearDown() override {
    fs::current_path(antes_);
    sessao_.reset();
  }

  static std::string arquivo(const fs::path& p) { return e2e::SimSession::read(p); }

  testing_support::RealTimeHeadless env;
  Teclado teclado;
  fs::path pasta_, antes_;
  testing_support::EnvVar visual_{"VISUAL", "visor"};
  std::optional<e2e::SimSession> sessao_;
};

size_t conta(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

TEST_F(RelatoriosE2e, ReadingsReductionAndFiscalMemoryFile) {
  Teclado& k = teclado;
  k.type("0");  // the reading X, printed
  k.push_marked(keys::kEnter);

  k.type("3");  // the reading X over the line into leiturax.txt
  k.push_marked(keys::kEnter);  // closes the status display
  k.push_marked(keys::kEnter);  // after the viewer

  k.type("2");  // the reduction Z, without a new date
  k.type("0");
  k.type("S");
  k.push_marked(keys::kEnter);

  k.type("2");  // a second one the same day: refused
  k.type("0");
  k.type("S");
  k.push_marked(keys::kEnter);

  k.type("4");  // the fiscal memory by counters 1 to 9999, into leitmemf.txt
  k.type("C");
  k.type("1");
  k.push(keys::kEnter);
  k.type("9999");
  k.push(keys::kEnter);
  k.type("0");  // not simplified
  k.push_marked(keys::kEnter);

  k.push(keys::kEsc);
  cmd::Menu4();
  EXPECT_EQ(k.pending(), 0u);

  ASSERT_EQ(k.telas.size(), 6u);
  const char* const ok = "Comando Executado";
  EXPECT_NE(k.telas[0].find(ok), std::string::npos) << "reading X:\n" << k.telas[0];
  EXPECT_NE(k.telas[1].find(ok), std::string::npos) << "reading X over the line:\n" << k.telas[1];
  EXPECT_NE(k.telas[2].find("Recebidos:"), std::string::npos) << k.telas[2];
  EXPECT_NE(k.telas[3].find(ok), std::string::npos) << "reduction:\n" << k.telas[3];
  EXPECT_NE(k.telas[4].find("Comando Não Executado"_cp), std::string::npos)
      << "second reduction:\n" << k.telas[4];
  EXPECT_NE(k.telas[5].find(ok), std::string::npos) << "fiscal memory:\n" << k.telas[5];

  // The texts as the printer sent them, without their ETX; the fiscal
  // memory file ends with its end-of-file byte.
  const std::string x = arquivo("leiturax.txt");
  EXPECT_EQ(x.rfind("LEITURA X\r\n", 0), 0u) << x;
  EXPECT_NE(x.find("CONTADORES\r\n"), std::string::npos) << x;
  EXPECT_EQ(x.find('\x03'), std::string::npos);
  const std::string n = std::to_string(x.size());
  EXPECT_NE(k.telas[2].find("Recebidos:" + n + " bytes"), std::string::npos) << k.telas[2];

  const std::string mf = arquivo("leitmemf.txt");
  ASSERT_FALSE(mf.empty());
  EXPECT_EQ(mf.rfind("LEITURA DA MEM\xE0RIA FISCAL\r\n", 0), 0u) << mf;
  EXPECT_EQ(conta(mf, "REDU\x80\xC7O Z\r\n"), 1u) << "the one reduction made:\n" << mf;
  EXPECT_EQ(mf.back(), '\x1A');
  EXPECT_EQ(mf.find('\x03'), std::string::npos);

  ASSERT_EQ(env.launcher.calls.size(), 2u);
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 0, "visor", "leiturax.txt", x));
  EXPECT_TRUE(testing_support::viewed_copy(env.launcher, 1, "visor", "leitmemf.txt", mf));

  // On paper: the reading X and one reduction.
  const std::string papel = arquivo(pasta_ / "paper.txt");
  EXPECT_NE(papel.find("LEITURA X"), std::string::npos) << papel;
  EXPECT_EQ(conta(papel, "MOVIMENTO DO DIA"), 1u) << papel;
}

}  // namespace
