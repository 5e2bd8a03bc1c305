// A serial device as the printer link sees it.
//
// Interface summary:
//   open(path, sink, error)  the known-good opening sequence; false with
//                            `error` saying why the port was refused
//   close()                  discards pending output, restores the settings
//                            found at open, closes; never waits on the kernel
//   write(data, n, ms)       takes what the device accepts within `ms`
//   wait_writable(keys, ms)  the transmit wait: writable, a key, or the time
//   set_rts / set_dtr        the modem lines (TIOCMBIS/TIOCMBIC on a tty)
//
// Threading: the device delivers what it receives to a SerialSink from its
// own reader thread (the POSIX device) or from the waiting thread (the test
// fake, driven by the virtual clock).  Every other call is made from the
// main thread.  The sink's methods may be called with no lock of the
// device held, so the sink may call set_rts from inside deliver.
//
// Lifetime: the sink passed to open must outlive the device's open period;
// close (or the destructor) joins the reader thread before returning.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Where received bytes go: the link's receive ring.
class SerialSink {
 public:
  virtual ~SerialSink() = default;
  // Reader thread: returns how many bytes the ring can take; on a full ring
  // it first blocks until a useful amount of room is free.  Returns 0 once
  // `stop` is set (after wake_reader).
  // Reading no more than this keeps unread bytes in the kernel, never
  // overwritten in the ring.
  virtual size_t wait_room(const std::atomic<bool>& stop) = 0;
  // Makes a reader blocked in wait_room look at its stop flag again.
  virtual void wake_reader() = 0;
  // Appends received bytes, at most the room there is; returns how many it
  // took.
  virtual size_t deliver(const uint8_t* data, size_t n) = 0;
  // Reader thread: as deliver, from a device that reads again at once.  The
  // sink may put off waking whoever waits for the bytes until a useful
  // amount has come or the awaited reply is complete, so that a stream
  // costs a wake-up a block rather than one a read; the device calls idle()
  // before it sleeps, so no byte waits for the next read's.
  virtual size_t deliver_more(const uint8_t* data, size_t n) { return deliver(data, n); }
  // Reader thread: the device has nothing more for now and goes to sleep;
  // whoever waits for bytes that deliver_more held back is woken.
  virtual void idle() {}
  // The device disappeared and has already been closed.
  virtual void gone() = 0;
  // Reader thread: how many bytes the reply now awaited still owes beyond
  // those delivered, when the caller said how long it is; -1 when nobody
  // knows (a reading of unknown length, a command's free-form answer).
  // Lets the reader wait for a fixed-length reply's tail no longer than
  // the line takes to bring it.
  virtual long still_owed() const { return -1; }
};

enum class SerialFault {
  none,
  absent,         // empty path: no device configured for the port
  no_device,      // no such file or device
  not_a_tty,      // exists but is not a terminal device
  no_permission,  // EACCES / EPERM
  busy,           // held by another program (lock or exclusive mode)
  bad_settings,   // 9600 8N1 raw did not stick when read back
  other,
};

struct SerialError {
  SerialFault fault = SerialFault::none;
  int err = 0;         // errno, when there was one
  std::string detail;  // the system's text for err
};

class SerialDevice {
 public:
  // write(): the device is not open or has vanished (returned at once).
  static constexpr int kGone = -1;

  virtual ~SerialDevice() = default;
  virtual bool open(const std::string& path, SerialSink& sink, SerialError& error) = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // Returns the number of bytes taken (> 0), 0 when the device took none
  // within timeout_ms, or kGone.
  virtual int write(const uint8_t* data, size_t n, unsigned timeout_ms) = 0;
  // The transmit wait: blocks until the device can take bytes, a key is
  // waiting on `keys`, or timeout_ms pass, without spending the time in
  // attempts.  A device that is not open says so at once (TxWoken::gone).
  enum class TxWoken { writable, key, time, gone };
  virtual TxWoken wait_writable(Keyboard& keys, unsigned timeout_ms) = 0;
  // On a pty these fail with ENOTTY; the caller keeps the logical state.
  virtual void set_rts(bool on) = 0;
  virtual void set_dtr(bool on) = 0;
  // Called by the link on the main thread, with no lock held, when the
  // ring's free room reaches the amount at which a reader asleep on a full
  // ring is woken (a few KiB, not one byte).  The POSIX reader is woken
  // through the sink instead; the fake uses this to hand over what it held
  // back, as the kernel would.
  virtual void room_freed() {}
};

// The termios device on a tty path.
std::unique_ptr<SerialDevice> make_posix_serial();

// The serial devices under dev_root, without opening any of them:
// dev_root/serial/by-id and by-path entries (with the device each one
// points at), then ttyS*, ttyUSB*, ttyACM*, each group sorted.
struct SerialPortEntry {
  std::string path;
  std::string target;  // empty for the plain device nodes
};
std::vector<SerialPortEntry> list_serial_ports(const std::string& dev_root = "/dev");

}  // namespace platform
