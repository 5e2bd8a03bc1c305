// Signals, handled the only safe way: the handlers do next to nothing.
// Every signal whose default action ends the process is handled, so that
// the terminal and the ports are given back whatever ends it; one that was
// ignored when the program started (nohup, a background job) stays ignored.
//
// The requests to end — SIGINT, SIGTERM, SIGHUP, and SIGPIPE, SIGALRM,
// SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGIO, SIGPWR, SIGSTKFLT and the
// real-time signals, which nothing in the console sends itself — set a flag
// and write one byte to a self-pipe; SIGWINCH does the same with its own
// flag.  The key wait polls the pipe beside the terminal, so the main thread
// wakes at once, restores the terminal and the port through the exit
// handlers and leaves with status 128 + signal.  Waits that do not poll the
// pipe (the link's) look at termination_requested() between their steps,
// and the byte loops at every byte.  These handlers do not restart the call
// they interrupt: a call blocked in the kernel returns EINTR to a loop that
// then looks at the request.
//
// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS and
// SIGXCPU (a crash, a core dump asked for, the CPU limit) cannot wait for
// the main thread: their handler, on its own stack, puts back every terminal
// setting registered with crash_restore_add() (crash_restore.h: the
// terminal and each open serial port register there), removes the
// temporaries still tracked (temp_registry.h), writes the terminal's reset
// sequence, and re-raises the signal with the default
// action, so the process still dies of it and a core is still dumped.
//
// SIGXFSZ (a file written past the size limit) is caught and nothing more:
// the write fails with EFBIG and the file's user says so, as for a full
// disk, and the program goes on.
//
// Lifetime: install once at start-up, before the terminal is set up (so the
// curses library finds the handlers in place and adds none of its own);
// remove at the end, or never.  Main thread only, except for the handlers.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

bool install_signal_handlers(std::string& error);
void remove_signal_handlers();

// The self-pipe's read end (non-blocking), or -1 when not installed.
int signal_fd();

struct SignalEvents {
  bool resized = false;  // SIGWINCH came
  int terminate = 0;     // a request to end (SIGTERM, SIGHUP ...), or 0
};
// Empties the pipe and says what came since the last call.  The termination
// signal stays recorded: termination_requested() keeps answering true.
SignalEvents take_signal_events();

// Whether SIGWINCH came since the last take_signal_events(), without
// taking it: a look at a flag, no system call.
bool resize_signalled();

// The signal that asked the program to end, or 0.
int termination_signal();

// What the crash handler writes to the terminal after restoring its modes
// (show the cursor, leave the alternate screen, plain attributes).  Copied
// into a fixed buffer (at most 255 bytes kept); fd -1 writes nothing.
void set_crash_reset(int fd, const char* bytes, std::size_t n);

// Sequences that work on the terminals in use, for when terminfo has none.
extern const char kDefaultResetSequence[];

}  // namespace platform
