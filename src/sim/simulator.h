// The printer simulator as the console and the ecf-sim program see it.
//
// A Simulator owns a pseudo-terminal and one serving thread.  The console
// opens the slave side exactly as it would open a serial port, so the
// console's own link code is what talks to the simulated printer.
//
// The simulator is a program of its own (ecf-sim), not a layer of the
// console: it keeps its own POSIX code (the pty, its serving thread, its
// files) instead of going through src/platform, and links none of the
// console's layers.  The console's shell links it only to serve
// --simulate in-process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Options {
  bool mfd = false;          // printer with a detail-tape memory
  bool ticket = false;       // passenger-ticket printer instead of coupons
  std::string state_file;    // empty: a fresh printer every run
  std::string paper_file;    // empty: nothing printed anywhere
  std::string link_path;     // symlink to the slave (ecf-sim only)
  // The printer's clock is set to this wall-clock time (seconds since the
  // epoch, read as the printer's local time) at start and runs on from it;
  // with a state file the setting is kept, as a clock set by a reduction is.
  std::optional<int64_t> clock_s;
  std::string cmc7;          // the CMC-7 line of the cheque a reading finds
  // The state the printer starts in (over what the state file holds).
  bool z_today = false;         // a reduction Z was already made today
  bool intervention = false;    // in technical intervention
  bool movement_today = false;  // documents already issued today

  // Faults, for the reliability tests.
  double nak = 0;            // per frame: answer NAK instead of the reply
  double drop = 0;           // per reply byte: lose it
  double garble = 0;         // per reply byte: flip bits in it
  unsigned delay_ms = 0;     // before every reply
  unsigned baud = 0;         // 0: unpaced; N: N/10 bytes per second
  bool ignore_rts = false;   // accepted; a pty has no modem lines (see sim_pty.cpp)
  long vanish_after = -1;    // close the pty after this many frames
  // Frames (counted from 1) answered with NAK, whatever nak= draws.
  std::vector<long> nak_frames;
  // A reply pauses pause_ms after each of these many of its bytes that
  // follow its acknowledgement (in increasing order), as a printer busy
  // with its memory does.
  std::vector<uint64_t> pause_after;
  unsigned pause_ms = 3000;
  // After the reply to this frame (counted from 1) the line sends without
  // end: a printer that keeps sending.
  long flood_after = -1;
  // A cheque reading's line never ends: the CMC-7 text over and over,
  // never its zero byte.
  bool endless_cmc7 = false;
  uint64_t seed = 1;         // makes a faulty run repeatable
  // Where complaints met while serving go (a state file that can no longer
  // be written).  Called on the serving thread.  Empty: standard error,
  // which is right for ecf-sim but would be drawn over a console's screen.
  std::function<void(const std::string&)> report;
};

// Comma list for `ecf-console --simulate=...`, for example
// "mfd,ticket,paper=FILE,state=FILE,fault=nak=0.1,seed=7".  Keys: mfd,
// ticket, paper=, state=, link=, cmc7=, seed=, clock=, fault=SPEC and the fault keys
// themselves (nak=, drop=, garble=, delay=, baud=, ignore-rts,
// vanish-after=, nak-frames=, pause-after=, pause-ms=, flood-after=,
// endless-cmc7).  On failure `err` names the offending item.
bool parse_option_list(const std::string& list, Options& o, std::string& err);

// One fault SPEC, itself a comma list: nak=P,drop=P,garble=P,delay=MS,
// baud=N,ignore-rts,vanish-after=N,nak-frames=N:N...,pause-after=N:N...,
// pause-ms=MS,flood-after=N,endless-cmc7.
bool parse_fault_spec(const std::string& spec, Options& o, std::string& err);

// argv-style, for ecf-sim: --mfd --ticket --state F --paper F --link P
// --cmc7 TEXT
// --fault SPEC (repeatable) --seed N; "--opt=value" is accepted too.
// --help is not handled here (the program checks for it first).
bool parse_args(int argc, char** argv, Options& o, std::string& err);

// "YYYY-MM-DD HH:MM" as wall-clock seconds; false for any other text or a
// date that does not exist.
bool parse_clock(const std::string& text, int64_t& wall_s);

// The option summary printed by `ecf-sim --help`.
const char* usage_text();

class Simulator {
 public:
  explicit Simulator(Options o);
  ~Simulator();  // stops and joins
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Creates the pty (raw) and starts serving; false with `err` set when the
  // pty or the state file cannot be set up.
  bool start(std::string& err);
  // The path the console opens, valid after a successful start().
  const std::string& slave_path() const;
  // Idempotent; joins the serving thread and saves nothing more.
  void stop();
  // True while the serving thread runs (false after vanish-after fired).
  bool serving() const;
  // Blocks until the serving thread has ended (true) or `fd` became
  // readable (false); for a program that also waits on a signal pipe.
  bool wait(int fd) const;
  // Frames taken from the line so far.
  long frames() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
