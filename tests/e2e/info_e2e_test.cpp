// The information screens against the simulated printer, over the link's
// own serial code on a pty: after a coupon at two rates paid by card, a
// supply and a withdrawal, the image read back shows what the paper shows.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "info/cmdinfo.h"
#include "info/cmdinfo_mfd.h"
#include "info/cmdinfo_records.h"
#include "info/cmdinfo_screens.h"
#include "link/frame.h"
#include "link/serial.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "sim/simulator.h"
#include "sim_session.h"
#include "support/patient_keyboard.h"
#include "support/pty_peer.h"
#include "ui/console.h"

namespace {

class InfoE2e : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    platform::install({&env.display, &keys, &env.clock, &env.launcher});
    sim::Options o;
    o.mfd = GetParam();
    session_.emplace(o);
    ASSERT_TRUE(session_->ok()) << session_->error();
    comm::protocolFull = 1;
    info::reset_info();
  }
  void TearDown() override { session_.reset(); }

  void send(uint8_t cmd, const std::string& args = "") {
    std::string p = {'\x1B', static_cast<char>(cmd)};
    p += args;
    comm::Transmite(p.data(), 1, static_cast<int16_t>(p.size()));
    const comm::StatusReply r = comm::take_status(1000);
    EXPECT_TRUE(r.executed()) << "command " << int(cmd) << ": " << comm::describe(r);
  }
  static std::string item(const std::string& rate, int qty, const std::string& price) {
    std::string q = std::to_string(qty);
    q.insert(0, 4 - q.size(), '0');
    return "0000000001234" + std::string("Produto de teste             ") + rate + q + price + "0000";
  }
  // A coupon of 2 x 10,00 at rate 01 and 1 x 5,50 at rate 02, paid with
  // the card form (04); 100,00 supplied and 5,00 withdrawn in cash.
  void sell_and_move() {
    send(0);
    send(9, item("01", 2, "00001000"));
    send(9, item("02", 1, "00000550"));
    send(32, "A0000");
    send(72, "04" + std::string("00000000002550"));
    send(34);
    send(25, "SU00000000010000");
    send(25, "SA00000000000500");
  }
  // The screen text at a place inside the pages' window.
  static std::string at(int col, int row, size_t len) {
    return ui::row_text(row + 1).substr(static_cast<size_t>(col), len);
  }
  void go(int pages) {
    for (int i = 0; i < pages; ++i) keys.push(keys::kPgDn);
    keys.push(keys::kEsc);
  }

  testing_support::RealTimeHeadless env;
  testing_support::PatientKeyboard keys;
  std::optional<e2e::SimSession> session_;
};

TEST_P(InfoE2e, PagesShowTheTotalsThePaperShows) {
  sell_and_move();
  const std::string paper = session_->paper();
  for (const char* v : {"20,00", "5,50", "25,50", "100,00", "5,00"})
    EXPECT_NE(paper.find(v), std::string::npos) << v << " is not on the paper:\n" << paper;

  if (GetParam()) {
    go(3);  // fiscal totals
    ASSERT_EQ(info::Rec_info_MFD(), 27) << env.screen();
    ASSERT_TRUE(info::infoMFD_completa);
    EXPECT_EQ(at(6, 6, 5), "18,00");
    EXPECT_EQ(at(12, 6, 4), "ICMS");
    EXPECT_EQ(at(18, 6, 15), "000000000020,00");
    EXPECT_EQ(at(6, 7, 5), "12,00");
    EXPECT_EQ(at(18, 7, 15), "000000000005,50");
    EXPECT_EQ(at(54, 21, 19), "0000000000000025,50");
    go(5);  // non-fiscal 21 to 30: 29 withdrawals, 30 supplies
    info::show_info_MFD();
    EXPECT_EQ(at(1, 11, 2), "29");
    EXPECT_EQ(at(31, 11, 15), "000000000005,00");
    EXPECT_EQ(at(31, 12, 15), "000000000100,00");
    go(8);  // payment means: the card took the coupon, cash the movements
    info::show_info_MFD();
    EXPECT_EQ(at(12, 3, 16), "Dinheiro        ");
    EXPECT_EQ(at(28, 3, 15), "000000000095,00");
    EXPECT_EQ(at(12, 6, 16), "Cartao          ");
    EXPECT_EQ(at(28, 6, 15), "000000000025,50");
    EXPECT_EQ(at(49, 6, 3), "SIM");
    EXPECT_EQ(at(49, 3, 3), "NAO");
    go(2);  // counters: one coupon, two non-fiscal operations
    info::show_info_MFD();
    EXPECT_EQ(at(55, 8, 6), "000001");  // CCF
  } else {
    go(2);
    ASSERT_EQ(info::Rec_info(), 27) << env.screen();
    ASSERT_TRUE(info::info_completa);
    EXPECT_EQ(at(6, 6, 5), "18,00");
    EXPECT_EQ(at(18, 6, 15), "000000000020,00");
    EXPECT_EQ(at(18, 7, 15), "000000000005,50");
    EXPECT_EQ(at(57, 14, 19), "0000000000000025,50");
    go(3);
    info::show_info();
    EXPECT_EQ(at(13, 14, 15), "000000000005,00");
    EXPECT_EQ(at(13, 15, 15), "000000000100,00");
    go(5);
    info::show_info();
    EXPECT_EQ(at(12, 3, 16), "Dinheiro        ");
    EXPECT_EQ(at(28, 3, 19), "0000000000000095,00");
    EXPECT_EQ(at(12, 6, 16), "Cartao          ");
    EXPECT_EQ(at(28, 6, 19), "0000000000000025,50");
  }
}

// The reduction Z closes the day: its counter moves on, the day's totals
// start again from zero, the grand total stays.
TEST_P(InfoE2e, AfterTheReductionTheDayStartsAgain) {
  sell_and_move();
  send(5);
  EXPECT_NE(session_->paper().find("REDU"), std::string::npos);
  if (GetParam()) {
    go(2);
    ASSERT_EQ(info::Rec_info_MFD(), 27) << env.screen();
    EXPECT_EQ(at(55, 2, 4), "0001");        // CRZ
    EXPECT_NE(at(37, 18, 9), "00/00/00 ");  // date of the last reduction
    go(3);
    info::show_info_MFD();
    EXPECT_EQ(at(18, 6, 15), "000000000000,00");
    EXPECT_EQ(at(54, 21, 19), "0000000000000025,50");
    go(8);
    info::show_info_MFD();
    EXPECT_EQ(at(28, 6, 15), "000000000000,00");
  } else {
    go(1);
    ASSERT_EQ(info::Rec_info(), 27) << env.screen();
    EXPECT_EQ(at(29, 7, 4), "0001");  // reductions
    go(2);
    info::show_info();
    EXPECT_EQ(at(18, 6, 15), "000000000000,00");
    EXPECT_EQ(at(57, 14, 19), "0000000000000025,50");
  }
}

INSTANTIATE_TEST_SUITE_P(Models, InfoE2e, ::testing::Values(false, true),
                         [](const auto& row) { return std::string(row.param ? "Mfd" : "Older"); });

}  // namespace
