// The monitor's relay on real ptys: bytes forwarded whole both ways while
// nobody takes the copies (the copies are dropped and counted, never the
// forwarding), and the copies that were kept are the bytes, in order.
#include "platform/relay.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

// Owns only the master end, while `slave` is a path the relay opens for itself. If any set-up step
// fails, `slave` stays empty, which is the sign a test can check, and the destructor still closes
// a master that was opened.
struct Pty {
  int master = -1;
  std::string slave;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

std::string pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  // The i >> 8 term keeps neighbouring 256-byte blocks from being equal: with seed 1, byte 0 is 7
  // and byte 256 is 8. A lost or moved block therefore shows up in the comparison.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

// Writes `out` to `wfd` while reading `want.size()` bytes from `rfd`.
std::string pump(int wfd, const std::string& out, int rfd, size_t want) {
  std::string got;
  size_t sent = 0;
  char buf[8192];
  while (got.size() < want) {
    // Once all of `out` is sent, POLLOUT is no longer asked for; a writable descriptor would
    // otherwise make every poll return at once and the loop spin.
    pollfd p[2] = {{rfd, POLLIN, 0}, {wfd, static_cast<short>(sent < out.size() ? POLLOUT : 0), 0}};
    // Ten seconds with nothing ready ends the loop, so a stalled relay gives a short result and a
    // failed comparison, not a hang.
    if (poll(p, 2, 10000) <= 0) break;
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(rfd, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    if (p[1].revents & POLLOUT) {
      // A short write advances `sent` by what was taken; a refused one leaves it, and the same
      // bytes are tried again.
      const ssize_t w = ::write(wfd, out.data() + sent, std::min<size_t>(4096, out.size() - sent));
      if (w > 0) sent += static_cast<size_t>(w);
    }
  }
  return got;
}

TEST(Relay, ForwardsEverythingWholeWhileTheWatcherTakesNothingAndCountsTheCopiesItDropped) {
  char tmpl[] = "/tmp/ecf-relay-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string link = std::string(tmpl) + "/pos";
  Pty printer;
  ASSERT_FALSE(printer.slave.empty());
  {
    struct termios t {};
    ASSERT_EQ(tcgetattr(printer.master, &t), 0);
  }
  platform::Relay relay;
  platform::RelayOptions o;
  o.printer.path = printer.slave;
  o.pos.path = link;
  o.pos.own_pty = true;
  // 4096 bytes against 1 MiB of traffic, with take() not called until the end, so the queue must
  // overflow.
  o.queue_bytes = 4096;  // a watcher far behind
  std::string error;
  ASSERT_TRUE(relay.start(o, error)) << error;
  const int pos = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pos, 0);
  {
    struct termios t {};
    tcgetattr(pos, &t);
    // The pattern holds every byte value. Without raw mode the line discipline would echo,
    // translate line ends and act on control bytes such as 0x03.
    cfmakeraw(&t);
    tcsetattr(pos, TCSANOW, &t);
  }
  fcntl(printer.master, F_SETFL, fcntl(printer.master, F_GETFL) | O_NONBLOCK);

  const std::string to_printer = pattern(512 * 1024, 1);
  const std::string to_pos = pattern(512 * 1024, 2);
  std::string got_pos;
  // Both directions run at once, each thread writing one end and reading the other. `got_pos`
  // belongs to the thread until join().
  std::thread back([&] { got_pos = pump(printer.master, to_pos, pos, to_pos.size()); });
  const std::string got_printer = pump(pos, to_printer, printer.master, to_printer.size());
  back.join();
  EXPECT_TRUE(got_printer == to_printer) << got_printer.size() << " of " << to_printer.size();
  EXPECT_TRUE(got_pos == to_pos) << got_pos.size() << " of " << to_pos.size();

  const platform::RelayCounts c = relay.counts();
  EXPECT_EQ(c.bytes[0], to_printer.size());
  EXPECT_EQ(c.bytes[1], to_pos.size());
  EXPECT_GT(c.dropped_bytes, 0u) << "nobody took a copy: they must have been dropped";
  // What was kept is what came, in order, each way: a prefix run of chunks
  // of the stream, then gaps where copies were dropped, never a byte out
  // of place inside a chunk.
  std::vector<platform::RelayEvent> ev;
  relay.take(ev);
  uint64_t kept = 0;
  for (const auto& e : ev) {
    if (e.kind != platform::RelayEvent::Kind::Data) continue;
    kept += e.bytes.size();
    // `side` names the sender: what came from Pos is compared with the bytes meant for the
    // printer.
    const std::string& whole = e.side == platform::RelaySide::Pos ? to_printer : to_pos;
    EXPECT_NE(whole.find(std::string(e.bytes.begin(), e.bytes.end())), std::string::npos);
  }
  // Each forwarded byte is counted once, as kept or as dropped: together 1048576.
  EXPECT_EQ(kept + c.dropped_bytes, to_printer.size() + to_pos.size());
  ::close(pos);
  relay.stop();
  // symlink_status looks at the link itself; following it would report a dangling link as absent.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "the link is removed";
  std::filesystem::remove_all(tmpl);
}

TEST(Relay, RefusesAPathInTheWayAndAnUnknownSpeed) {
  char tmpl[] = "/tmp/ecf-relay-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  Pty printer;
  platform::RelayOptions o;
  o.printer.path = printer.slave;
  o.pos.path = std::string(tmpl) + "/pos";
  o.pos.own_pty = true;
  std::filesystem::create_directory(o.pos.path);
  platform::Relay relay;
  std::string error;
  EXPECT_FALSE(relay.start(o, error));
  EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(o.pos.path));
  // A free path, so that only the speed can be the reason for this refusal.
  o.pos.path = std::string(tmpl) + "/pos2";
  o.baud = 12345;
  EXPECT_FALSE(relay.start(o, error));
  EXPECT_NE(error.find("12345"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(o.pos.path)));
  std::filesystem::remove_all(tmpl);
}

}  // namespace
