// The console's command line:
//   ecf-console [--simulate[=OPTIONS]] [--com1 PATH ... --com4 PATH]
//               [--trace FILE] [--list-ports] [--help] [--version] [MODE]
// MODE's first character chooses the keystroke mode (0 records, 1 plays
// back); the options may come before it.  ECF_COM1..ECF_COM4 in the
// environment give the port paths that --com1..--com4 do not.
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
  bool list_ports = false;
  bool help = false;
  bool version = false;
};

// Parses argv[1..].  False with `error` set on an unknown option, a missing
// value or a second MODE.
bool parse_options(int argc, char** argv, Options& o, std::string& error);

// modo_getch for a MODE argument: only its first character counts, 0
// recording (1), 1 playback (2), anything else (or none) live (0).
short keystroke_mode(const std::string& mode);

// The port path for COMn (index 0..3): the option, else ECF_COMn, else none.
std::optional<std::string> port_path(const Options& o, int index);

const char* usage_text();

}  // namespace shell
