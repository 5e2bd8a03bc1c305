// ecf-console --monitor: the live monitor between a point-of-sale program
// and its printer.
//
//   start(options, error)  opens both ends and the trace, while the
//                          terminal is still the user's (a refusal is told
//                          on stderr); registers the clean-up with
//                          platform::at_exit (ports restored, link removed)
//   run()                  the screen, until Escape or q (or a signal):
//                          ends the program through platform::exit_process
//
// The relay (platform/relay.h) forwards in a thread of its own; this side
// takes its copies, decodes them (protocol::Decoder), records them in the
// trace and draws the list.  Nothing here can hold a byte on its way.
#pragma once

#include <string>

namespace monitor {

struct Options {
  std::string printer;   // --printer PATH
  std::string pos;       // --pos PATH (a second serial port)
  std::string pos_link;  // --pos-link LINK (a pty of our own behind LINK)
  std::string tap_tx;    // --tap-tx PATH (passive: hears the point of sale)
  std::string tap_rx;    // --tap-rx PATH (passive: hears the printer)
  unsigned baud = 9600;
  std::string trace;
  bool trace_jsonl = false;
};

// Whether the options name a monitor's ends, and which mode: an empty
// text when they are sound, else what is wrong.
std::string check_options(const Options& o);

bool start(const Options& o, std::string& error);
[[noreturn]] void run();

}  // namespace monitor
