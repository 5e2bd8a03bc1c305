// The detail-tape script run whole over the link's own serial code on a pty
// served by the simulator, on each kind of printer and in each variant:
// no command refused, "FIM." on the screen and every document of the
// variant on the simulator's paper.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "info/cmdinfo_records.h"
#include "link/frame.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/reset_all.h"
#include "sim/simulator.h"
#include "sim_session.h"
#include "support/patient_keyboard.h"
#include "support/fita_ini_sample.h"
#include "support/pty_peer.h"
#include "support/temp_dir.h"
#include "tape/fita.h"
#include "tape/fita_parfit.h"
#include "ui/console.h"

namespace {

// The patient keyboard (the script drops type-ahead before its
// questions); every screen a key answers is looked at for the error window.
class Teclado : public testing_support::PatientKeyboard {
 public:
  explicit Teclado(const std::vector<int>& ks) : PatientKeyboard(ks) {
    before_key = [this](const std::string& t, bool) {
      if (t.find("Erro na Execucao do Comando") != std::string::npos) erros.push_back(t);
    };
  }
  static std::string tela() { return screen(); }
  std::vector<std::string> erros;
};

int k(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

struct CasoModelo {
  const char* nome;
  bool mfd, ticket, restaurante;
  bool protocolo_novo;  // every command under FS, each status with its return code
  std::vector<const char*> documentos;  // on the paper, in this order
};

class FitaE2e : public ::testing::TestWithParam<CasoModelo> {};

TEST_P(FitaE2e, TheWholeScriptRunsOnThePrinter) {
  const CasoModelo& c = GetParam();
  testing_support::TempDir dir;
  testing_support::TempDir::write_file("FITA.INI", testing_support::fita_ini_sample());

  std::vector<int> ks = {k('0'), k('0'), k(c.ticket ? '1' : '0'), keys::kEnter, keys::kEsc,
                         keys::kEnter, k('s'), k('s')};
  if (!c.ticket) ks.push_back(k(c.restaurante ? '1' : '0'));
  ks.insert(ks.end(), {k('s'), keys::kEnter});
  testing_support::RealTimeHeadless env;
  Teclado teclado(ks);
  platform::install({&env.display, &teclado, &env.clock, &env.launcher});
  sim::Options o;
  o.mfd = c.mfd;
  o.ticket = c.ticket;
  {
    e2e::SimSession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    comm::protocolFull = c.protocolo_novo ? 1 : 0;
    tape::Fita();
    EXPECT_EQ(teclado.pending(), 0u);
    EXPECT_TRUE(teclado.erros.empty()) << teclado.erros.front();
    EXPECT_NE(Teclado::tela().find("FIM."), std::string::npos) << Teclado::tela();
    const std::string p = s.paper();
    size_t at = 0;
    for (const char* d : c.documentos) {
      const size_t n = p.find(d, at);
      ASSERT_NE(n, std::string::npos) << d << " after offset " << at << ":\n" << p;
      at = n + 1;
    }
  }
  platform::reset_all();
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, FitaE2e,
    ::testing::Values(
        CasoModelo{"Coupon", false, false, false, false,
                   {"LEITURA X", "CUPOM FISCAL", "CUPOM FISCAL", "CUPOM FISCAL CANCELADO",
                    "PEDIDO DE USO", "REDUÇÃO Z", "LEITURA X", "LEITURA DA MEMÓRIA FISCAL"}},
        CasoModelo{"CouponNewProtocol", false, false, false, true,
                   {"LEITURA X", "CUPOM FISCAL", "CUPOM FISCAL", "CUPOM FISCAL CANCELADO",
                    "PEDIDO DE USO", "REDUÇÃO Z", "LEITURA X", "LEITURA DA MEMÓRIA FISCAL"}},
        CasoModelo{"CouponWithMfd", true, false, false, false,
                   {"LEITURA X", "CUPOM FISCAL", "CUPOM FISCAL CANCELADO", "REDUÇÃO Z",
                    "LEITURA DA MEMÓRIA FISCAL"}},
        CasoModelo{"Ticket", false, true, false, false,
                   {"LEITURA X", "BILHETE DE PASSAGEM", "DE:      São Paulo - SP",
                    "BILHETE DE PASSAGEM", "CANCELADO", "PEDIDO DE USO", "REDUÇÃO Z",
                    "LEITURA DA MEMÓRIA FISCAL"}},
        CasoModelo{"Restaurant", false, false, true, false,
                   {"LEITURA X", "CONFERÊNCIA DE MESA", "CONFERÊNCIA DE MESA", "MESAS EM ABERTO",
                    "CUPOM FISCAL", "FECHAMENTO FRACIONADO EM 2 CUPONS", "CUPOM FISCAL",
                    "CANCELADO", "PEDIDO DE USO", "REDUÇÃO Z", "LEITURA DA MEMÓRIA FISCAL"}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

}  // namespace
