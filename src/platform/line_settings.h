// The printer's line in termios terms, for every port the program opens
// (the console's own port and the monitor's two): raw 8N1 at one speed, the
// receiver on, modem control ignored, neither software nor hardware flow
// control (RTS is driven by the program itself).  Only src/platform
// includes it.
#pragma once

#include <termios.h>

namespace platform {

// `found` made into the printer's line at `speed` (a B... code).
struct termios line_settings(const struct termios& found, speed_t speed);

// Whether the driver kept what matters of `want` (drivers may round or
// ignore bits they do not support; these must stick), its speed included.
bool settings_hold(const struct termios& want, const struct termios& got);

}  // namespace platform
