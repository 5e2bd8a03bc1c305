// A scripted peer on a real pty, for tests that run the link's own POSIX
// serial code: the link opens the pty's slave side by path, the peer holds
// the master side in a thread that records every byte the link sends and
// writes what the test told it to.
//
// These tests run on real time, so the file also gives a headless console
// on the steady clock (keys scripted against real milliseconds).
//
// Typical use:
//   testing_support::RealTimeHeadless env;
//   testing_support::PtyPeer peer;
//   comm::reset_link(nullptr);
//   comm::set_port_path(0, peer.path());
//   comm::init_com();
//   peer.answer_after(7, {0x06, 0x00, 0x00});   // once the probe is in
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/steady_clock.h"

namespace testing_support {

// The headless backends on real time; exit throws platform::ProgramExit.
class RealTimeHeadless {
 public:
  RealTimeHeadless();
  ~RealTimeHeadless();
  RealTimeHeadless(const RealTimeHeadless&) = delete;
  RealTimeHeadless& operator=(const RealTimeHeadless&) = delete;

  platform::SteadyClock clock;
  platform::ScriptedKeyboard keys{clock};
  platform::HeadlessDisplay display;
  platform::RecordingLauncher launcher;

  bool shows(const std::string& cp850_text) const;
  std::string screen() const;
};

// What the link set on the line, read from the pty.
struct LineSettings {
  unsigned speed = 0;  // baud
  bool cs8 = false, parenb = false, cstopb = false, crtscts = false;
  bool clocal = false, cread = false, ixon = false, ixoff = false;
  bool icanon = false, echo = false, opost = false;
};

class PtyPeer {
 public:
  using Bytes = std::vector<uint8_t>;

  struct Options {
    // true: the pty starts raw, so bytes written before the link opens
    // reach it unchanged.  false: it starts as a terminal does (canonical,
    // echo, 38400), to see the link change and restore it.
    bool raw = true;
  };

  PtyPeer() : PtyPeer(Options{}) {}
  explicit PtyPeer(Options options);
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The path to give the link: a symlink to the slave device, so that a
  // peer that comes back on a new pty is found under the same name.
  const std::string& path() const { return link_path_; }

  // Once `count` more bytes have come in (counted from this call), writes
  // `reply`.  Rules run in the order given.
  void answer_after(size_t count, Bytes reply);
  // Writes now, as fast as the pty takes it (a long stream is fine).
  void write(Bytes bytes);
  // false: the peer stops reading, so what the link sends piles up in the
  // pty until its writes can no longer make progress.
  void set_reading(bool on);

  Bytes received() const;
  // Blocks until at least n bytes have come in; false after timeout_ms.
  bool wait_received(size_t n, int timeout_ms) const;
  // Blocks until everything given to write() has gone into the pty.
  bool wait_written(int timeout_ms) const;

  // Closes the pty (the device "vanishes" under the link) and removes the
  // path.
  void vanish();
  // A new pty behind the same path, with `preload` already waiting in it.
  bool reappear(Bytes preload = {});

  LineSettings settings() const;

 private:
  void loop();
  void run_in_thread(std::function<void()> fn);
  bool open_pty();
  void close_pty();
  void check_rules();  // mu_ held

  Options options_;
  bool ok_ = false;
  std::string error_;
  std::string dir_;
  std::string link_path_;
  int master_ = -1;
  int slave_ = -1;  // held so the pty lives until the link opens it
  int wake_[2] = {-1, -1};

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  Bytes received_;
  Bytes out_;
  struct Rule {
    size_t at_total;
    Bytes reply;
  };
  std::vector<Rule> rules_;
  bool reading_ = true;
  bool stop_ = false;
  std::function<void()> task_;
  bool task_done_ = false;
  std::thread thread_;
};

}  // namespace testing_support
