// The commands whose reply has a fixed length tell the receive path that
// length before the frame goes, so that the reply's tail is handed over as
// soon as it lands.
#include <gtest/gtest.h>

#include <functional>

#include "cmdrel_fixture.h"
#include "commands/cheque.h"
#include "commands/cmdgav.h"
#include "commands/cmdini.h"
#include "commands/rest.h"
#include "link/link.h"

namespace {

using namespace cmd4_test;

struct Row {
  const char* name;
  std::function<void()> run;
  size_t data;  // the reply's data bytes before the status
};

const Row kRows[] = {
    {"RecebeMemoriaLivre", cmd::RecebeMemoriaLivre, 3},
    {"EstadoCheque", cmd::EstadoCheque, 1},
    {"Trunca", cmd::Trunca, 1},
    {"Sgaveta", cmd::Sgaveta, 1},
};

class FixedReply : public PrinterTest {};

TEST_F(FixedReply, EachAnnouncesItsReply) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    long announced = -2;
    fake->on_frame = [&](const Bytes&) {
      announced = comm::link().still_owed();
      Bytes reply = {ACK};
      reply.insert(reply.end(), r.data + 2, 0);
      fake->arrive_after(5, reply);
    };
    for (int i = 0; i < 4; ++i) env.keys.push(keys::kEsc);
    try {
      r.run();
    } catch (const platform::KeysExhausted&) {
      // Its reply was taken by then.
    }
    EXPECT_EQ(announced, static_cast<long>(1 + r.data + 2));
    EXPECT_EQ(comm::link().still_owed(), 0) << "the reply did not all come";
    comm::trash_data_rx();
  }
}

}  // namespace
