// The machine, as the rest of the console sees it.
//
// Four small interfaces, each with a real backend (terminal, steady clock,
// fork/exec) and a test backend (headless screen, scripted keys, virtual
// time, recorded argv).  Nothing above src/platform includes a POSIX or
// ncurses header; it reaches the machine only through `platform::current()`.
//
// Threading: every interface is used from the main thread only, except
// Clock::wait_for, which the link uses with a mutex shared with its reader
// thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

constexpr int kCols = 80;
constexpr int kRows = 25;

// One cell of the text screen: a CP850 byte and a colour attribute
// (background in bits 4..6, foreground in bits 0..3).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};
using CellScreen = std::array<Cell, kCols * kRows>;

// Where the cell screen is shown.
class Display {
 public:
  virtual ~Display() = default;
  // Makes the user see `cells` with the caret at (col,row), 0-based.  The
  // console calls it whenever the program is about to wait.
  virtual void present(const CellScreen& cells, int col, int row) = 0;
  // The warning tone.
  virtual void beep() = 0;
  // Hands the terminal to a child program and takes it back.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

// Key words as the PC keyboard service gives them: scan code * 256 +
// character (Enter 0x1C0D, ESC 0x011B, F1 0x3B00, Up 0x4800 ...).
class Keyboard {
 public:
  static constexpr int kTimeout = -1;
  virtual ~Keyboard() = default;
  // Waits up to timeout_ms (negative: forever) for a key; kTimeout if none.
  virtual int read_key(int timeout_ms) = 0;
  // Whether a key is waiting, without taking it.
  virtual bool key_waiting() = 0;
  // Blocks until a key is waiting (negative: no limit) without taking it;
  // false when the time ran out.
  virtual bool wait_key(int timeout_ms) = 0;
  // Looks, without waiting and without taking a key, at what the key waits
  // watch: a termination signal or the end of the terminal ends the
  // program here, as it would there.  For the loops that read no key.
  virtual void watch() {}

  // What ended wait_key_or_writable.
  enum class Woken { key, writable, time };
  // Blocks until a key is waiting, the descriptor `fd` can take bytes, or
  // timeout_ms pass.  Only src/platform calls it, with a descriptor of its
  // own (a serial device's, see SerialDevice::wait_writable).  The default,
  // for keyboards that cannot watch a descriptor beside their keys, watches
  // the descriptor alone and looks for a key when it wakes.
  virtual Woken wait_key_or_writable(int fd, int timeout_ms);
  // The same, for a descriptor that has bytes to read (Woken::writable
  // then means that `fd` is readable): the monitor's relay hands its
  // copies over this way.
  virtual Woken wait_key_or_readable(int fd, int timeout_ms);
};

// Time.  Waits block; nothing polls.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t now_ms() = 0;
  // The same time, as of the system's last clock tick (a few ms behind at
  // most, never ahead): costs next to nothing, for code that asks often
  // and needs no finer grain than the screen's refresh.
  virtual uint64_t coarse_now_ms() { return now_ms(); }
  virtual void sleep_ms(unsigned ms) = 0;
  // Waits on cv (lock held on entry and on return) until pred() holds or
  // ms pass; returns pred().  The virtual clock runs scheduled events in
  // this window instead of sleeping.
  virtual bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                        unsigned ms, const std::function<bool()>& pred) = 0;
};

// Starting another program (the viewer of a saved reading).
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Runs argv[0] found on PATH with the given arguments, no shell, and waits
  // for it.  Returns its exit status, or -1 with `error` set when it could
  // not be started.
  virtual int run(const std::vector<std::string>& argv, std::string& error) = 0;
};

struct Platform {
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  Launcher* launcher = nullptr;
};

// The backends in use.  Set once at start-up by main, or by a test fixture.
Platform& current();
void install(const Platform& p);

// Thrown by the headless backend's exit: lets a test watch the program end
// (through `sai`, or a playback file running out) without losing the process.
struct ProgramExit {
  int status;
};

// Ends the program: removes the temporaries still tracked
// (temp_registry.h), runs the registered clean-up (terminal, port, keystroke
// files), then exits with `status`.  In tests it throws ProgramExit.
[[noreturn]] void exit_process(int status);

// The status a program ended by SIGINT reports (128 + SIGINT): Ctrl+C typed
// at a menu, where the raw terminal makes no signal of it, leaves with it.
int interrupt_exit_status();

// Clean-up to run on exit, on a termination signal and (the async-signal-safe
// part only) on a crash.  Later registrations run first.
void at_exit(std::function<void()> fn);
void run_exit_handlers();

// Whether SIGINT, SIGTERM or SIGHUP asked the program to end (only the
// real platform installs the handlers that record it).  The link's waits
// look at it between their 200 ms steps; the key waits notice it at once.
bool termination_requested();
// If so, ends the program now through exit_process(128 + signal), which
// restores the port and the terminal.
void exit_if_termination_requested();

// For the loops that take bytes from the printer and read no key, so that a
// line that never stops sending, fast or slow, cannot hold the program: a
// termination request ends it at once, and the terminal is looked at
// (Keyboard::watch: its hang-up, the signal pipe) when kWatchMs have passed
// since the last look.  Cheap enough to call for every byte.
constexpr unsigned kWatchMs = 50;
void watch_for_exit();
// The same look, now: for playback, which reads no key from the terminal
// but must end, before its next recorded key is used, when asked to.
void watch_now();

// Whether exit_process throws (headless) or really exits.
void set_exit_throws(bool throws);

}  // namespace platform
