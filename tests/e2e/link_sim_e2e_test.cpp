// The console's own link code (POSIX device, reader thread, ring, frames)
// against the simulator on a pty: every register read stays in step with
// the length the console takes, and a coupon is sold with one sale refused
// for an unprogrammed tax rate.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "protocol/commands.h"
#include "sim/simulator.h"
#include "sim_session.h"
#include "support/pty_peer.h"

namespace {

struct Reply {
  uint8_t answ = 0;
  std::vector<uint8_t> data;
  uint8_t st1 = 0, st2 = 0;
  int rc = -1;  // return code, under the new protocol
};

class LinkSimE2e : public ::testing::TestWithParam<bool> {
 protected:
  void start(bool mfd) {
    sim::Options o;
    o.mfd = mfd;
    session_.emplace(o);
    ASSERT_TRUE(session_->ok()) << session_->error();
  }
  void TearDown() override { session_.reset(); }

  // One command as the handlers send it: the frame, the first byte, the
  // command's data, the status bytes and (new protocol) the return code.
  Reply exchange(std::string payload, size_t data_len) {
    Reply r;
    comm::Transmite(payload.data(), 1, static_cast<int16_t>(payload.size()));
    r.answ = comm::Answ;
    if (r.answ != 0x06) return r;
    for (size_t i = 0; i < data_len; ++i) r.data.push_back(static_cast<uint8_t>(comm::getdado(1000)));
    r.st1 = static_cast<uint8_t>(comm::getdado(1000));
    r.st2 = static_cast<uint8_t>(comm::getdado(1000));
    if (comm::protocolFull) {
      const int lo = comm::getdado(1000);
      r.rc = lo + 256 * comm::getdado(1000);
    }
    return r;
  }

  std::string paper() const { return session_->paper(); }

  testing_support::RealTimeHeadless env;
  std::optional<e2e::SimSession> session_;
};

TEST_P(LinkSimE2e, EveryRegisterReadStaysInStepUnderBothProtocols) {
  start(GetParam());
  for (uint8_t proto : {0, 1}) {
    comm::protocolFull = proto;
    // Every register of the console's protocol table, at the length the
    // table gives it.
    for (unsigned reg = 0; reg <= 254; ++reg) {
      const int length = protocol::register_length(reg);
      if (length < 0) continue;
      const Reply r = exchange(std::string{'\x1B', '#', static_cast<char>(reg)}, static_cast<size_t>(length));
      ASSERT_EQ(r.answ, 0x06) << "register " << reg;
      EXPECT_EQ(r.st2, 0) << "register " << reg;
      if (proto) {
        EXPECT_EQ(r.rc, 0) << "register " << reg;
      }
    }
    // In step: a status request now gets its own three bytes, and nothing
    // is left over in the ring.
    const Reply s = exchange(std::string{'\x1B', '\x13'}, 0);
    EXPECT_EQ(s.answ, 0x06);
    EXPECT_FALSE(comm::wait_pending(1, 150)) << comm::pending() << " bytes left over";
  }
}

TEST_P(LinkSimE2e, CouponWithASaleRefusedForAnUnprogrammedRate) {
  start(GetParam());
  comm::protocolFull = 1;  // the refusal is named by its return code
  auto item = [](const char* rate) {
    return std::string("\x1B\x09") + "0000000001234 Bisc. Vitaminado            " + rate +
           "0001000012340000";
  };
  EXPECT_EQ(exchange(std::string("\x1B\0", 2), 0).rc, 0);  // open
  const Reply refused = exchange(item("09"), 0);
  EXPECT_EQ(refused.answ, 0x06);
  EXPECT_TRUE(refused.st2 & 0x10) << "ST2 " << int(refused.st2);  // Aliquota Nao Programada
  EXPECT_EQ(refused.rc, 14);  // RETORNO_ALIQ_NAO_PROGRAMADA
  EXPECT_EQ(exchange(item("01"), 0).rc, 0);
  EXPECT_EQ(exchange("\x1B\x20" "A0000", 0).rc, 0);               // start of the closing
  EXPECT_EQ(exchange("\x1B" "H" "0100000000002000", 0).rc, 0);    // 20,00 in cash
  EXPECT_EQ(exchange("\x1B\x22" "Obrigado!", 0).rc, 0);           // end
  // A sale now, with no coupon open, is refused as such.
  EXPECT_EQ(exchange(item("01"), 0).rc, 8);  // RETORNO_CF_NAO_ABERTO

  const std::string p = paper();
  EXPECT_NE(p.find("Bisc. Vitaminado"), std::string::npos) << p;
  EXPECT_NE(p.find("12,34"), std::string::npos) << p;
  EXPECT_NE(p.find("Obrigado!"), std::string::npos) << p;
}

INSTANTIATE_TEST_SUITE_P(Models, LinkSimE2e, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "mfd" : "older"; });

}  // namespace
