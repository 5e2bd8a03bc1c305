// The link's own POSIX serial code on a real pty, with a scripted peer on
// the other side, the headless console and real time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/serial.h"
#include "support/pty_peer.h"
#include "ui/console.h"

namespace link_test {

using Bytes = std::vector<uint8_t>;

class PtyTest : public ::testing::Test {
 protected:
  explicit PtyTest(testing_support::PtyPeer::Options options = {}) : peer(options) {}

  void SetUp() override {
    ASSERT_TRUE(peer.ok()) << peer.error();
    comm::reset_link(nullptr);
    comm::set_port_path(0, peer.path());
    comm::init_com();
  }
  void TearDown() override { comm::reset_link(nullptr); }

  // A key pressed `ms` from now: late enough that a wait window's
  // emptying of the keyboard cannot take it.
  void key_in(int word, uint64_t ms) { env.keys.push(word, env.clock.now_ms() + ms); }

  testing_support::RealTimeHeadless env;
  testing_support::PtyPeer peer;
};

}  // namespace link_test
