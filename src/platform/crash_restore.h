// Terminal settings to put back if the program crashes.
//
// The fatal-signal handler may only make async-signal-safe calls, so the
// settings are kept in a fixed table written on the main thread and read by
// the handler with tcsetattr alone.  The terminal and each open serial port
// register here.
#pragma once

#include <termios.h>

namespace platform {

void crash_restore_add(int fd, const struct termios& saved);
void crash_restore_remove(int fd);
// Async-signal-safe: restores every registered fd.
void crash_restore_run() noexcept;

}  // namespace platform
