// Whether curses can drive a terminal type, asked before newterm: newterm
// itself only says no (and keeps memory it never frees).
#pragma once

#include <string>

namespace platform {

// Empty when `name` (null: $TERM) is a terminfo entry with cursor
// addressing; otherwise why not, for the user.
std::string terminal_type_problem(const char* name, int fd);

}  // namespace platform
