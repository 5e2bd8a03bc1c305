// One fiscal coupon typed at the console, from the demonstration hub to the
// end of the closing, over the link's own serial code on a pty served by
// the simulator; the simulator's paper shows the coupon.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "platform/cp850.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "shell/factory.h"
#include "sim/simulator.h"
#include "sim_session.h"
#include "support/coupon_scenario.h"
#include "support/patient_keyboard.h"
#include "support/pty_peer.h"
#include "ui/console.h"

namespace {


constexpr int kAltS = 0x1F00;

// The patient keyboard, looking at the screen before each key for the
// status bytes and for a refusal.
class TecladoPaciente : public testing_support::PatientKeyboard {
 public:
  TecladoPaciente() {
    before_key = [this](const std::string& tela, bool) {
      if (tela.find("ACK 00 00") != std::string::npos) viu_ack = true;
      for (const char* recusa : {"Comando Não Executado"_cp, "Erro de Comunicacao", "NAK"}) {
        if (tela.find(recusa) != std::string::npos) {
          recusas.push_back(tela);
          break;
        }
      }
    };
  }

  std::vector<std::string> recusas;  // screens that showed a refusal
  bool viu_ack = false;
};

class CupomE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::install({&env.display, &teclado, &env.clock, &env.launcher});
    sessao_.emplace();
    ASSERT_TRUE(sessao_->ok()) << sessao_->error();
  }
  void TearDown() override { sessao_.reset(); }

  std::string papel() const { return sessao_->paper(); }

  testing_support::RealTimeHeadless env;
  TecladoPaciente teclado;
  std::optional<e2e::SimSession> sessao_;
};

TEST_F(CupomE2e, CouponTypedAtTheConsoleIsPrinted) {
  TecladoPaciente& k = teclado;
  k.type("1");  // the hub: coupon menu

  for (const auto& c : testing_support::coupon_commands()) {
    for (const std::string& key : c.keys) {
      if (key == "Enter") k.push(keys::kEnter);
      else if (key == "M-s") k.push(kAltS);
      else k.type(key);
    }
    k.push(keys::kEnter);  // closes the command's status display
  }

  k.push(keys::kEsc);  // out of the coupon menu
  k.push(keys::kEsc);  // out of the hub

  shell::MenuDemo();
  EXPECT_EQ(k.pending(), 0u);

  EXPECT_TRUE(k.viu_ack);
  for (const std::string& tela : k.recusas) ADD_FAILURE() << "a command was refused:\n" << tela;

  const std::string p = papel();
  for (const std::string& linha : testing_support::coupon_paper_lines())
    EXPECT_NE(p.find(linha), std::string::npos) << "missing \"" << linha << "\" in:\n" << p;
}

}  // namespace
