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

#include "platform/platform.h"

namespace platform {

// False with `error` set when there is no usable terminal (stdin or stdout
// redirected, an unknown TERM) or the signals cannot be set up.
bool start_real_platform(std::string& error);
// Gives the terminal back and removes the signal handlers.  Safe to call
// twice, and when start failed.
void stop_real_platform();

}  // namespace platform
