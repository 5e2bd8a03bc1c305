// The console's command line:
//   ecf-console [--simulate[=OPTIONS]] [--com1 PATH ... --com4 PATH]
//               [--trace FILE] [--trace-format=text|jsonl] [--new-protocol]
//               [--list-ports] [--help]
//               [--version] [MODE] [DEVICE]
// MODE's first character chooses the keystroke mode (0 records, 1 plays
// back); the options may come before it.  A plain argument with a "/" in it
// is COM1's device, as serial tools take one (`ecf-console /dev/ttyUSB0`).
//   ecf-console --monitor --printer PATH (--pos PATH | --pos-link LINK)
//               [--baud N] [--trace FILE]
//   ecf-console --monitor --tap-tx PATH --tap-rx PATH [--trace FILE]
// ECF_COM1..ECF_COM4 in the environment give the port paths that
// --com1..--com4 and DEVICE do not; ECF_NEW_PROTOCOL=1 is --new-protocol.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace shell {

struct Options {
  std::string mode;                             // MODE, empty when absent
  bool simulate = false;
  std::string simulate_options;                 // after "--simulate="
  std::array<std::optional<std::string>, 4> com;  // --com1..--com4
  std::string trace;                            // --trace FILE
  bool trace_jsonl = false;                     // --trace-format=jsonl
  bool new_protocol = false;                    // --new-protocol
  // --monitor and its ends (see monitor/monitor.h)
  bool monitor = false;
  std::string printer, pos, pos_link, tap_tx, tap_rx;
  unsigned baud = 9600;
  bool baud_given = false;
  bool list_ports = false;
  bool help = false;
  bool version = false;
};

// Parses argv[1..].  False with `error` set on an unknown option, a missing
// value, or COM1's device given twice (--com1 and DEVICE, or DEVICE with
// --simulate, whose printer is COM1).
bool parse_options(int argc, char** argv, Options& o, std::string& error);

// modo_getch for a MODE argument: only its first character counts, 0
// recording (1), 1 playback (2), anything else (or none) live (0).
short keystroke_mode(const std::string& mode);

// The port path for COMn (index 0..3): the option, else ECF_COMn, else none.
std::optional<std::string> port_path(const Options& o, int index);

// --new-protocol, or ECF_NEW_PROTOCOL=1 in the environment.
bool new_protocol_at_start(const Options& o);

const char* usage_text();

}  // namespace shell
