// term.h defines a macro for every capability name; it is kept to this file.
#include "platform/terminal_type.h"

#include <cstdlib>

#include "platform/terminal_curses.h"
#include <term.h>

namespace platform {

std::string terminal_type_problem(const char* name, int fd) {
  const char* shown = name ? name : std::getenv("TERM");
  const std::string type = std::string("the terminal type \"") + (shown ? shown : "") + "\"";
  int err = 0;
  // Passing &err makes setupterm return on failure; with a null pointer there it would print a
  // message and exit the program.
  if (setupterm(name, fd, &err) != OK)
    return type + " is unknown (set TERM to the terminal in use, e.g. xterm-256color)";
  // tigetstr has two failure values: null for a capability the entry lacks, and -1 for a name that
  // is no string capability.
  const bool usable = tigetflag("gn") <= 0 && tigetflag("hc") <= 0 && tigetstr("cup") != nullptr &&
                      tigetstr("cup") != reinterpret_cast<char*>(-1);
  // Frees the entry setupterm loaded, so it must follow the last lookup.
  del_curterm(cur_term);
  if (!usable) return type + " cannot place the cursor (set TERM to the terminal in use, e.g. xterm-256color)";
  return "";
}

}  // namespace platform
