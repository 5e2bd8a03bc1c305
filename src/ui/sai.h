// The one orderly way out of the console.
#pragma once

namespace ui {

// Closes the keystroke files, clears the screen and ends the process with
// `status` (0: the exit entry) through the platform, which runs every exit
// registration: the port (registered by the link when it starts), then the
// terminal.
[[noreturn]] void sai(int status = 0);

}  // namespace ui

using ui::sai;
