// The machine for a real run: the user's terminal, the steady clock, the
// fork/exec launcher and the signal handling, picked in this one place.
//
// main calls start_real_platform() once, first thing; it installs the
// backends (platform::install) and registers the terminal's restore with
// platform::at_exit, so every way out (sai, a termination signal, the
// terminal hanging up) gives the terminal back as it was found.  A crash
// does so too, from the fatal-signal handler (signals.h).
#pragma once

#include <string>

namespace platform {

// False with `error` set when there is no usable terminal (stdin or stdout
// redirected, an unknown TERM) or the signals cannot be set up.
bool start_real_platform(std::string& error);
// Gives the terminal back and removes the signal handlers.  Safe to call
// twice, and when start failed.
void stop_real_platform();

// Whether SIGINT, SIGTERM or SIGHUP asked the program to end.  The link's
// waits look at it between their 200 ms steps; the key waits notice it at
// once.
bool termination_requested();
// If so, ends the program now through exit_process(128 + signal), which
// restores the port and the terminal.
void exit_if_termination_requested();

}  // namespace platform
