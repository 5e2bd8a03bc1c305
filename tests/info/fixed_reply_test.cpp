// Every reading whose reply has a fixed length tells the receive path that
// length before its frame goes (so the reply's tail is handed over as soon
// as it lands), whichever menu entry it sits behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "info/cmdinfo.h"
#include "info/cmdinfo_mf.h"
#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_retorno.h"
#include "info/cmdinfo_tables.h"
#include "info_fixture.h"
#include "link/link.h"
#include "platform/headless.h"

namespace {

using namespace info_test;

struct Row {
  const char* name;
  std::function<int()> run;
  size_t data;       // the reply's data bytes
  uint8_t protocol;  // 1: the new protocol's return code follows the status
};

const Row kRows[] = {
    {"ChecaIntegrMF", info::ChecaIntegrMF, 6, 0},
    {"ChecaIntegrMFCompleta", info::ChecaIntegrMFCompleta, 30, 0},
    {"mapares", info::mapares, sizeof(info::MR), 0},
    {"MapaResumo", info::MapaResumo, sizeof(info::DadosUltimaRZ), 0},
    {"Retorno", [] { return info::Retorno("x", 'A', '5', 10); }, 10, 0},
    {"Retorno, new protocol", [] { return info::Retorno("x", '0', '5', 10); }, 10, 1},
    {"RecebeRelatorioGerencial", info::RecebeRelatorioGerencial, sizeof(info::Rg) * 30, 0},
    {"RecSeq", info::RecSeq, 3, 0},
    {"RecSubtot", info::RecSubtot, 7, 0},
    {"Rec_Aliq", info::Rec_Aliq, sizeof(info::AliquotasProgramadas), 0},
    {"RecTp", info::RecTp, 219, 0},
    {"RecTp2", info::RecTp2, sizeof(info::Totalizadores), 1},
};

class FixedReply : public InfoPrinterTest {};

TEST_F(FixedReply, EveryFixedLengthReadingAnnouncesItsReply) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    comm::protocolFull = r.protocol;
    ui::reset_console();
    long announced = -2;
    fake->on_frame = [&](const Bytes&) {
      announced = comm::link().still_owed();
      Bytes reply = answer(Bytes(r.data, 0));
      if (r.protocol) reply.insert(reply.end(), {0x00, 0x00});
      fake->arrive_after(5, reply);
    };
    for (int i = 0; i < 8; ++i) env.keys.push(keys::kEnter);
    try {
      r.run();
    } catch (const platform::KeysExhausted&) {
      // A reading with more pages than keys: its reply was taken by then.
    }
    EXPECT_EQ(announced, static_cast<long>(1 + r.data + 2 + (r.protocol ? 2 : 0)));
    EXPECT_EQ(comm::link().still_owed(), 0) << "the reply did not all come";
  }
}

}  // namespace
