/*
 * Turns the argument list into an Options record and answers, from that record, what start-up asks
 * later. parse_options walks the arguments once, then checks the combinations that only the whole
 * line can show; at the first error it returns false with a message in `error`, and the record may
 * be half filled. new_protocol_at_start and port_path consult the environment only after the
 * record, so they need one already parsed. Nothing here prints or opens a port: run() does so with
 * the results.
 */
#include "shell/options.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace shell {

namespace {

// "--name VALUE" or "--name=VALUE".  `i` moves past what was used.
bool take_value(int argc, char** argv, int& i, std::string_view name, std::string& value,
                std::string& error, bool allow_empty = false) {
  // The caller has already matched argv[i] against `name`, so only the character after the name is
  // examined.
  std::string_view arg = argv[i];
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
  } else if (i + 1 < argc) {
    // The next argument is taken whatever it looks like: "--trace --monitor" names a file
    // "--monitor" and leaves the monitor off. Advancing `i` keeps the loop from reading the value
    // again as an argument.
    value = argv[++i];
  } else {
    error = "option " + std::string(name) + " needs a value";
    return false;
  }
  if (value.empty() && !allow_empty) {
    error = "option " + std::string(name) + " needs a value";
    return false;
  }
  return true;
}

// The "=" test keeps a name from matching a longer one: in "--pos-link" a "-" follows "--pos", so
// the two stay distinct whatever the order of the branches.
bool is_option(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

}  // namespace

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
  bool have_mode = false;
  bool have_device = false;
  std::string device;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    // A lone "-" and an empty argument fail this test and are handled as positional, like
    // everything after "--".
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--help" || arg == "-h") {
        o.help = true;
      } else if (arg == "--version") {
        o.version = true;
      } else if (arg == "--new-protocol") {
        o.new_protocol = true;
      } else if (arg == "--list-ports") {
        o.list_ports = true;
      } else if (arg == "--simulate") {
        // The simulator's options come only after a "=": in "--simulate mfd" the word mfd is a
        // separate argument and becomes the mode.
        o.simulate = true;
      } else if (arg.substr(0, 11) == "--simulate=") {
        o.simulate = true;
        o.simulate_options = std::string(arg.substr(11));
      } else if (is_option(arg, "--trace-format")) {
        std::string format;
        if (!take_value(argc, argv, i, "--trace-format", format, error)) return false;
        if (format != "text" && format != "jsonl") {
          error = "--trace-format is text or jsonl, not " + format;
          return false;
        }
        o.trace_jsonl = format == "jsonl";
      } else if (arg == "--monitor") {
        o.monitor = true;
      } else if (is_option(arg, "--printer") || is_option(arg, "--pos") ||
                 is_option(arg, "--pos-link") || is_option(arg, "--tap-tx") ||
                 is_option(arg, "--tap-rx")) {
        // Without a "=" find gives npos, and substr then keeps the whole argument as the name.
        const std::string name(arg.substr(0, arg.find('=')));
        // The last choice needs no test because the condition above admits just these five names;
        // a new one must be added in both places.
        std::string& to = name == "--printer" ? o.printer
                          : name == "--pos"   ? o.pos
                          : name == "--pos-link" ? o.pos_link
                          : name == "--tap-tx"   ? o.tap_tx
                                                 : o.tap_rx;
        if (!take_value(argc, argv, i, name, to, error)) return false;
      } else if (is_option(arg, "--baud")) {
        std::string v;
        if (!take_value(argc, argv, i, "--baud", v, error)) return false;
        // Seven digits at most, so the largest value is 9999999 and stoul can neither throw nor
        // overflow; take_value has already refused an empty one.
        if (v.size() > 7 || v.find_first_not_of("0123456789") != std::string::npos) {
          error = "--baud wants a line speed in bits a second, not " + v;
          return false;
        }
        o.baud = static_cast<unsigned>(std::stoul(v));
        // Recorded apart from the number, so that naming the default speed still counts as using
        // the option in the check after the loop.
        o.baud_given = true;
      } else if (is_option(arg, "--trace")) {
        if (!take_value(argc, argv, i, "--trace", o.trace, error)) return false;
      } else if (arg.size() >= 6 && arg.substr(0, 5) == "--com" && arg[5] >= '1' &&
                 arg[5] <= '4' && (arg.size() == 6 || arg[6] == '=')) {
        const std::string name(arg.substr(0, 6));
        std::string value;
        // An empty path is allowed: it marks the port absent.
        if (!take_value(argc, argv, i, name, value, error, true)) return false;
        // The digit gives the index, so --com3 fills com[2]; a repeated option replaces the
        // earlier value. An empty value still sets the entry, which stops port_path from turning
        // to the environment.
        o.com[arg[5] - '1'] = value;
      } else {
        error = "unknown option " + std::string(arg);
        return false;
      }
      continue;
    }
    // A path is COM1's device, wherever it stands: no keystroke mode starts
    // with a "/" in it, and serial tools are started this way.
    if (arg.find('/') != std::string_view::npos) {
      if (have_device) {
        error = "two devices given for COM1: " + device + " and " + std::string(arg);
        return false;
      }
      device = std::string(arg);
      have_device = true;
      continue;
    }
    // Only the first argument chooses the keystroke mode; later ones are
    // ignored, as they always were.
    if (have_mode) continue;
    o.mode = std::string(arg);
    have_mode = true;
  }
  // Checked after the loop so that --monitor may stand before or after the options that depend on
  // it.
  const bool monitor_ends = !o.printer.empty() || !o.pos.empty() || !o.pos_link.empty() ||
                            !o.tap_tx.empty() || !o.tap_rx.empty() || o.baud_given;
  if (monitor_ends && !o.monitor) {
    error = "--printer, --pos, --pos-link, --tap-tx, --tap-rx and --baud go with --monitor";
    return false;
  }
  if (o.monitor && (have_device || o.simulate)) {
    error = "--monitor takes its ports from --printer and --pos (or --tap-tx and --tap-rx)";
    return false;
  }
  if (have_device) {
    // Tests whether --com1 was given, not whether its path is empty: "--com1=" together with a
    // device is refused too.
    if (o.com[0]) {
      error = "COM1 given twice: --com1 " + *o.com[0] + " and " + device;
      return false;
    }
    if (o.simulate) {
      error = "--simulate is COM1's printer; " + device + " cannot be COM1 too";
      return false;
    }
    // Stored as if --com1 had named it, so it also wins over ECF_COM1.
    o.com[0] = device;
  }
  return true;
}

// The variable counts only when it is exactly "1"; "true" or "01" leaves the older protocol on.
bool new_protocol_at_start(const Options& o) {
  if (o.new_protocol) return true;
  const char* env = std::getenv("ECF_NEW_PROTOCOL");
  return env != nullptr && std::strcmp(env, "1") == 0;
}

// Only the first character matters, and the result is one more than the digit: "0" gives 1
// (record), "1" gives 2 (play back), and anything else gives 0 (live keys).
short keystroke_mode(const std::string& mode) {
  if (mode.empty()) return 0;
  if (mode[0] == '0') return 1;
  if (mode[0] == '1') return 2;
  return 0;
}

// `index` runs from 0 to 3 and is not checked; index 2 reads ECF_COM3. A variable set to nothing
// yields an empty path, while nullopt means neither source spoke, and run() then leaves that
// port's path alone.
std::optional<std::string> port_path(const Options& o, int index) {
  if (o.com[index]) return o.com[index];
  const std::string var = "ECF_COM" + std::to_string(index + 1);
  if (const char* env = std::getenv(var.c_str()); env != nullptr) return std::string(env);
  return std::nullopt;
}

// The defaults quoted here are plain text, so a change to one, or a new branch in parse_options,
// has to be repeated by hand.
const char* usage_text() {
  return "usage: ecf-console [--simulate[=OPTIONS]] [--com1 PATH ... --com4 PATH]\n"
         "                   [--trace FILE] [--trace-format=text|jsonl] [--new-protocol]\n"
         "                   [--list-ports] [--help] [--version] [MODE] [DEVICE]\n"
         "       ecf-console --monitor --printer PATH (--pos PATH | --pos-link LINK)\n"
         "                   [--baud N] [--trace FILE] [--trace-format=text|jsonl]\n"
         "       ecf-console --monitor --tap-tx PATH --tap-rx PATH [--trace FILE]\n"
         "\n"
         "  MODE                 first character 0 records the keystrokes to teclas.kbd\n"
         "                       and teclas2.kbd, 1 plays them back; otherwise live keys\n"
         "  DEVICE               an argument with a \"/\" is COM1's device\n"
         "                       (ecf-console /dev/ttyUSB0), the same as --com1 DEVICE\n"
         "  --com1 .. --com4 PATH  device of COM1..COM4 (default /dev/ttyS0..3);\n"
         "                       ECF_COM1 .. ECF_COM4 in the environment do the same,\n"
         "                       the options win\n"
         "  --simulate[=OPTIONS] run against the built-in simulated printer on COM1;\n"
         "                       OPTIONS is a comma list: mfd, ticket, paper=FILE,\n"
         "                       state=FILE, cmc7=TEXT, clock=YYYY-MM-DD HH:MM, seed=N,\n"
         "                       fault=FAULTS, nak=P, drop=P, garble=P, delay=MS,\n"
         "                       baud=N, ignore-rts, vanish-after=N, z-today,\n"
         "                       intervention, movement (the state it starts in)\n"
         "  --trace FILE         append every frame sent and byte received to FILE, in\n"
         "                       hex, each frame and reply with its decoded line\n"
         "  --trace-format=jsonl write the trace as one JSON object a frame or reply\n"
         "                       (text, the default: hex lines and decoded lines)\n"
         "  --new-protocol       start with the new protocol on (the printer's return\n"
         "                       codes shown); ECF_NEW_PROTOCOL=1 does the same\n"
         "  --monitor            stand between a point-of-sale program and its printer:\n"
         "                       every byte forwarded both ways at once, the\n"
         "                       conversation shown decoded (Esc or q leaves)\n"
         "  --printer PATH       the printer's port\n"
         "  --pos PATH           the port where the point of sale's cable comes in\n"
         "  --pos-link LINK      or a pty of the monitor's own, reached through the\n"
         "                       symbolic link LINK (made at start, removed at the end)\n"
         "  --baud N             the line speed of both ports (9600)\n"
         "  --tap-tx PATH, --tap-rx PATH\n"
         "                       listen only, on a Y cable: the port hearing the point\n"
         "                       of sale and the one hearing the printer; nothing is sent\n"
         "  --list-ports         list the serial devices found and exit\n"
         "  --help               show this text and exit\n"
         "  --version            show the version and exit\n";
}

}  // namespace shell
