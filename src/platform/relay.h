// The monitor's relay: two serial ends joined byte for byte, in a thread
// of their own, with a copy of every chunk handed to whoever watches.
//
// Interface summary
//   Relay r;  r.start(options, error)   opens both ends (or fails saying which)
//   r.wake_fd()                         readable while events wait to be taken
//   r.take(events)                      moves the waiting events out
//   r.counts()                          bytes each way, copies dropped, ends up
//   r.stop()                            joins the thread, restores the ports,
//                                       removes the link it made
//
// Forwarding is the relay's first duty: a chunk read on one end is written
// to the other before its copy is queued, and nothing the watcher does can
// hold it.  The queue is bounded: when the watcher falls behind, copies are
// dropped and counted, never the forwarding.  Every write has a deadline:
// an end that takes nothing for kStallMs loses what waits for it (counted,
// and said in an event), so a stuck printer cannot freeze the other way.
//
// An end is a serial device (a tty path; a pty's slave stands in for one in
// tests) opened in the console's known-good sequence at the options' speed,
// 8N1 raw, with DTR and RTS raised; or, for the point-of-sale side, a pty
// of the relay's own reached through a symbolic link that the relay makes
// (refused when the path exists and is not a stale link to a pty gone) and
// removes at the end if it still leads to its pty.  The relay holds the
// pty's other side open, so a program that closes and opens it again finds
// the same line.  A device end that vanishes (hang-up, EIO, a read of 0) is
// closed at once and opened again from the same path every kRetryMs; the
// other end stays open meanwhile.
//
// Passive mode: both ends are opened for reading only (a Y cable: one hears
// the point of sale, the other the printer); nothing is ever written, and
// their modem lines are left alone.
//
// Threading: start, take, counts and stop from one thread (the monitor's
// main thread); the relay's own thread does all the I/O.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Which end: the point of sale's (what it sends goes to the printer) or
// the printer's.
enum class RelaySide : uint8_t { Pos = 0, Printer = 1 };

struct RelayEnd {
  std::string path;
  // Pos only: `path` is the symbolic link to make, leading to a pty of the
  // relay's own.
  bool own_pty = false;
};

struct RelayOptions {
  RelayEnd pos, printer;
  unsigned baud = 9600;
  bool passive = false;
  // The copies that may wait for the watcher.
  std::size_t queue_bytes = 8u << 20;
};

struct RelayEvent {
  enum class Kind : uint8_t {
    Data,  // `bytes` were read on `side` (and forwarded, unless passive)
    Gone,  // the end vanished; `detail` says how
    Back,  // the end was opened again
    Lost,  // `lost` bytes could not be forwarded to `side` (gone, or stalled)
  };
  Kind kind = Kind::Data;
  RelaySide side = RelaySide::Pos;
  int64_t wall_us = 0;  // system clock, microseconds since the epoch
  std::vector<uint8_t> bytes;
  uint64_t lost = 0;
  std::string detail;
};

struct RelayCounts {
  uint64_t bytes[2] = {0, 0};  // read on each end (index: RelaySide)
  uint64_t lost[2] = {0, 0};   // meant for each end and not delivered
  uint64_t dropped_copies = 0;  // chunks the watcher never saw
  uint64_t dropped_bytes = 0;
  bool up[2] = {false, false};
};

// Whether the relay can set this line speed.
bool relay_baud_supported(unsigned baud);

class Relay {
 public:
  static constexpr int kRetryMs = 500;
  static constexpr int kStallMs = 2000;

  Relay();
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  bool start(const RelayOptions& o, std::string& error);
  void stop();
  int wake_fd() const { return wake_[0]; }
  void take(std::vector<RelayEvent>& out);
  RelayCounts counts() const;
  // The pty the point of sale's link leads to (own_pty), else empty.
  std::string pos_pty() const;

  struct End;  // relay_posix.cpp

 private:
  void run();
  void push(RelayEvent&& e, bool droppable);

  RelayOptions opt_;
  std::unique_ptr<End> ends_[2];
  std::thread thread_;
  int stop_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
  mutable std::mutex mu_;
  std::vector<RelayEvent> queue_;
  std::size_t queued_bytes_ = 0;
  RelayCounts counts_;
};

}  // namespace platform
