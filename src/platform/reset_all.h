// One reset for the state of every subsystem in the program, for tests.
//
// Each subsystem keeps the system's state in one object (the screen and the
// keyboard layer, the link, the variable images, the detail-tape
// parameters, the local settings), made on first use, with its own reset.
// The object registers that reset when it is made; reset_all() runs every
// registered one, so that a test starts from the state the program starts
// with whatever ran before it in the same process, and a subsystem that the
// binary does not hold (a layer's own tests link nothing above it) is simply
// not there to reset.
//
// Main thread only.  Registration may happen during static initialisation
// (the objects' names are bound then, see ui/ui_state.h).
#pragma once

namespace platform {

// Adds a reset; registering the same one twice runs it once.
void on_reset_all(void (*reset)());
// Runs the registered resets, the latest registered first.
void reset_all();

}  // namespace platform
