// The POSIX serial device over real ptys: the settings it sets and puts
// back, the ports it refuses, a full ring, a peer that vanishes, and a
// peer that stops reading.
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/cp850.h"
#include "platform/keys.h"
#include "pty_fixture.h"

namespace link_test {
namespace {

namespace fs = std::filesystem;

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

Bytes pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 251);
  return b;
}

class CookedPtyTest : public PtyTest {
 protected:
  CookedPtyTest() : PtyTest(testing_support::PtyPeer::Options{.raw = false}) {}
};

TEST_F(CookedPtyTest, OpensRaw9600And8N1AndPutsTheSettingsBackOnClose) {
  const testing_support::LineSettings on = peer.settings();
  EXPECT_EQ(on.speed, 9600u);
  EXPECT_TRUE(on.cs8);
  EXPECT_FALSE(on.parenb);
  EXPECT_FALSE(on.cstopb);
  EXPECT_FALSE(on.crtscts);
  EXPECT_TRUE(on.clocal);
  EXPECT_TRUE(on.cread);
  EXPECT_FALSE(on.ixon);
  EXPECT_FALSE(on.ixoff);
  EXPECT_FALSE(on.icanon);
  EXPECT_FALSE(on.echo);
  EXPECT_FALSE(on.opost);

  comm::close_com();
  const testing_support::LineSettings off = peer.settings();
  EXPECT_EQ(off.speed, 38400u);
  EXPECT_TRUE(off.icanon);
  EXPECT_TRUE(off.echo);
}

using PtyDeviceTest = PtyTest;

TEST_F(PtyDeviceTest, ModemLinesKeepTheirLogicalStateOnAPty) {
  EXPECT_TRUE(comm::rts_state());
  EXPECT_TRUE(comm::dtr_state());
  comm::RTS(0);
  comm::DTR(0);
  EXPECT_FALSE(comm::rts_state());
  EXPECT_FALSE(comm::dtr_state());
  comm::RTS(1);
  EXPECT_TRUE(comm::rts_state());
  // The port still works after the ioctls failed.
  peer.write({0x5A});
  EXPECT_EQ(comm::getdado(5), 0x5A);
}

// A sink for a second device in a test: takes everything, and blocks its
// reader until told to stop, as the link does with a full ring.
struct NullSink : platform::SerialSink {
  size_t wait_room(const std::atomic<bool>& stop) override {
    std::unique_lock<std::mutex> lk(mu);
    cv.wait(lk, [&] { return stop.load(); });
    return 0;
  }
  void wake_reader() override {
    std::lock_guard<std::mutex> g(mu);
    cv.notify_all();
  }
  size_t deliver(const uint8_t*, size_t n) override { return n; }
  void gone() override {}
  std::mutex mu;
  std::condition_variable cv;
};

TEST_F(PtyDeviceTest, RefusesWhatIsNotAUsablePortAndSaysWhy) {
  const fs::path dir = fs::path(peer.path()).parent_path();
  const fs::path plain = dir / "plain";
  std::ofstream(plain) << "x";
  const fs::path locked = dir / "locked";
  std::ofstream(locked) << "x";
  fs::permissions(locked, fs::perms::none);
  // Permissions mean nothing to a privileged user.
  const bool privileged = std::ifstream(locked).is_open();

  struct Row {
    std::string path;
    platform::SerialFault fault;
    std::string reason;
  };
  using F = platform::SerialFault;
  std::vector<Row> rows = {
      {(dir / "missing").string(), F::no_device, "dispositivo inexistente"},
      {plain.string(), F::not_a_tty, "não é uma porta serial"_cp},
      {"", F::absent, "porta sem dispositivo"},
  };
  if (!privileged) rows.push_back({locked.string(), F::no_permission, "sem permissão de acesso"_cp});

  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    auto other = platform::make_posix_serial();
    NullSink sink;
    platform::SerialError err;
    EXPECT_FALSE(other->open(r.path, sink, err));
    EXPECT_EQ(err.fault, r.fault);

    ui::reset_console();
    comm::set_port_path(1, r.path);
    env.keys.push(keys::kEnter);
    comm::set_com(1);
    EXPECT_TRUE(env.shows(r.reason)) << env.screen();
    EXPECT_TRUE(env.shows("COM2 ")) << env.screen();
    EXPECT_EQ(env.keys.pending(), 0u);
    comm::set_port_path(1, "/dev/ttyS1");
    comm::set_com(0);
  }
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(PtyDeviceTest, PortHeldByAnotherProgramIsRefusedUntilItIsLetGo) {
  comm::close_com();
  auto holder = platform::make_posix_serial();
  NullSink sink;
  platform::SerialError err;
  ASSERT_TRUE(holder->open(peer.path(), sink, err)) << err.detail;
  env.keys.push(keys::kEnter);
  EXPECT_FALSE(comm::open_com());
  EXPECT_TRUE(env.shows("em uso por outro programa")) << env.screen();
  holder->close();
  EXPECT_TRUE(comm::open_com());
}

// The reader stops reading when the ring is full, so the printer's bytes
// wait in the kernel instead of overwriting unread ones.
TEST_F(PtyDeviceTest, FullRingLeavesTheRestInTheKernelAndLosesNothing) {
  const Bytes stream = pattern(60000);
  peer.write(stream);
  ASSERT_TRUE(comm::wait_pending(39999, 20000));
  EXPECT_EQ(comm::pending(), 39999u);
  EXPECT_FALSE(comm::rts_state());
  Bytes got;
  got.reserve(stream.size());
  for (size_t i = 0; i < stream.size(); ++i) got.push_back(static_cast<uint8_t>(comm::getdado(50)));
  EXPECT_EQ(got, stream);
  EXPECT_TRUE(comm::rts_state());
}

// A line at its own pace: bytes one at a time, the way a printer sends a
// long reading.  The reader takes such a stream in bunches; every byte
// still comes, in order, and the last one without a wait of its own.
TEST_F(PtyDeviceTest, BytesComingOneAtATimeAllArriveInOrder) {
  const Bytes stream = pattern(300);
  std::thread slow([&] {
    for (uint8_t b : stream) {
      peer.write({b});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  Bytes got;
  for (size_t i = 0; i < stream.size(); ++i) got.push_back(static_cast<uint8_t>(comm::getdado(1000)));
  slow.join();
  EXPECT_EQ(got, stream);
  EXPECT_EQ(comm::flgabort, 0);
  EXPECT_FALSE(comm::tem_dado());
}

// While the kernel keeps bytes coming the reader wakes the main thread a
// block at a time, not per read; whatever came is still announced before
// the reader sleeps.  A wake-up held back would leave each wait below to
// run its whole minute, so each must end long before.
TEST_F(PtyDeviceTest, WhatCameIsAnnouncedBeforeTheReaderSleepsWhateverItsSize) {
  using Steady = std::chrono::steady_clock;
  for (const size_t n : {size_t{1}, size_t{7}, size_t{4095}, size_t{5000}, size_t{16384}, size_t{20000}}) {
    const Bytes sent = pattern(n);
    peer.write(sent);
    const auto t0 = Steady::now();
    ASSERT_TRUE(comm::wait_pending(static_cast<unsigned>(n), 60000)) << n;
    EXPECT_LT(Steady::now() - t0, std::chrono::seconds(30)) << n << " bytes waited for a later read";
    Bytes got(n);
    ASSERT_EQ(comm::take_waiting(got.data(), n, -1), n);
    EXPECT_EQ(got, sent) << n;
  }
}

// The far end vanishes after ACK and ST1 (a USB adapter pulled in the
// middle of a reply): the wait shows its window, and S at its prompt
// opens the same path again, where the device is back with ST2.
TEST_F(PtyDeviceTest, PeerThatVanishesMidReplyIsReopenedAtS) {
  peer.answer_after(7, {0x06, 0x24});
  char payload[] = "\x1B\x13";
  comm::Transmite(payload, 0, 0);
  ASSERT_EQ(comm::Answ, 0x06);
  ASSERT_EQ(comm::getdado(1000), 0x24);
  peer.vanish();
  ASSERT_TRUE(peer.reappear({0x00}));
  key_in(key('S'), 1500);
  EXPECT_EQ(comm::getdado(2), 0x00);
  EXPECT_EQ(comm::flgabort, 0);
  EXPECT_TRUE(comm::rts_state());
  EXPECT_TRUE(comm::dtr_state());

  // And the link goes on over the new device.
  const size_t before = peer.received().size();
  peer.answer_after(7, {0x06});
  comm::Transmite(payload, 0, 0);
  EXPECT_TRUE(peer.wait_received(before + 7, 5000));
  EXPECT_EQ(comm::Answ, 0x06);
}

TEST_F(PtyDeviceTest, PeerThatVanishesForGoodGivesTheReasonAndNAborts) {
  peer.answer_after(7, {0x06});
  char payload[] = "\x1B\x13";
  comm::Transmite(payload, 0, 0);
  ASSERT_EQ(comm::Answ, 0x06);
  peer.vanish();
  key_in(key('S'), 1000);
  key_in(key('N'), 1800);
  key_in(keys::kEnter, 2000);  // the abort's own refusal of COM1
  EXPECT_EQ(comm::getdado(2), 0);
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_EQ(env.keys.pending(), 0u);
  // The path has gone with the device.
  env.keys.push(keys::kEnter);
  EXPECT_FALSE(comm::open_com());
  EXPECT_TRUE(env.shows("dispositivo inexistente")) << env.screen();
}

// A peer that reads nothing: the writes stop making progress, the wait
// window comes, a key brings the prompt, and N closes the port with
// output still queued (close throws it away instead of waiting).
TEST_F(PtyDeviceTest, PeerThatStopsReadingBringsTheTransmitPrompt) {
  peer.set_reading(false);
  key_in(key('x'), 1000);
  key_in(key('N'), 1200);
  for (size_t i = 0; i < (1u << 24) && !comm::flgabort; ++i) comm::poebufout(static_cast<uint8_t>(i));
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_EQ(env.keys.pending(), 0u);
  EXPECT_EQ(comm::which_com, 0);
}

}  // namespace
}  // namespace link_test
