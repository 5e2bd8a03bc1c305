// The link's state, held in one object behind the system's free functions
// (serial.h, frame.h), so that a test can start from a fresh link on a fake
// device.
//
// Threading and memory ordering.  The fields under "shared" in LinkState
// are touched by the device's reader thread (through the SerialSink
// methods) and by the main thread; everything else belongs to the main
// thread.
// - The receive ring is single-producer, single-consumer.  The reader
//   (Link::deliver) copies bytes into the free positions without the lock,
//   then stores ptr_ins with `mu` held; that store releases the bytes.  The
//   main thread (take, serial_rx.cpp) loads ptr_ins with acquire, reads the
//   byte and stores ptr_ret with release, without the lock; the reader's
//   load of ptr_ret is sequentially consistent (so at least acquire), so it
//   never writes a position before the main thread has read it.  Taking a
//   byte costs no lock.
// - rts and reader_waiting change only with `mu` held.  The main thread's
//   look at them after each byte is relaxed and may miss a change the
//   reader has just made (RTS dropped, the reader gone to sleep on a full
//   ring); when it does see one, it settles both under `mu`
//   (settle_flow_locked).  Before it blocks for data (Link::wait_data) it
//   always settles them under `mu`, so neither outlasts a ring that the
//   main thread has drained: at worst RTS rises, or the reader wakes, when
//   the ring is empty rather than below the threshold.
// - Wake-ups are never lost: the reader publishes ptr_ins with `mu` held
//   and notifies data_cv after releasing it (so that the woken thread does
//   not block at once on the lock the reader still holds), and the main
//   thread tests for a byte with `mu` held before it waits.  The reader may
//   put the notification off while it reads on (deliver_more), never past
//   kWakeBatch bytes, the end of the awaited reply, or its own next sleep
//   (idle, or a full ring in wait_room).  room_cv is waited on and
//   notified under `mu`.
// - tracing is written by the main thread with `mu` held; the reader reads
//   it (and appends to rx_trace) under `mu`, the main thread without.
// Lock order: `mu`, then whatever the device locks inside
// set_rts/set_dtr; the device never calls the sink with its own lock held,
// and `mu` is never held while the device is opened or closed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/serial.h"
#include "link/trace.h"
#include "platform/serial_device.h"
#include "protocol/decoder.h"

namespace comm {

// Above this many unread bytes RTS drops; below the second it rises again.
// The gap keeps RTS from toggling on every byte.
constexpr unsigned kRtsOffAbove = 39950;
constexpr unsigned kRtsOnBelow = 39940;
// One position stays free so that a full ring is never mistaken for an
// empty one: at most 39999 bytes wait unread.
constexpr unsigned kRingCapacity = kRingSize - 1;
constexpr unsigned kBatch = 1024;
// A reader asleep on a full ring is woken once this much room is free, not
// at the first byte taken: it then reads a useful amount at a time (a
// block of the long receptions, which take 16 KiB at a go), and the main
// thread takes its bytes without a lock or a wake-up per byte.  The kernel
// holds well more than this below the ring (the tty's own buffers, 64 KiB),
// so the bytes that come while RTS is already up again are not lost.
constexpr unsigned kReaderWakeRoom = 16384;
static_assert(kReaderWakeRoom < kRtsOffAbove && kReaderWakeRoom <= kRingCapacity);
// While the reader keeps finding bytes in the kernel it wakes the main
// thread once this many have come (or the awaited reply is complete), not
// for every read: a long reception then costs a wake-up per block the main
// thread takes at a go, not per read of the tty's 4 KiB.
constexpr unsigned kWakeBatch = 16384;
static_assert(kWakeBatch < kRtsOffAbove);

struct RxChunk {
  std::chrono::system_clock::time_point at;
  std::vector<uint8_t> bytes;
};

// A value shared with the reader thread that the main thread may read
// without the lock: the ring positions (each written by one side only) and
// the flags the main thread checks on every byte taken.  Copyable so that
// the whole state can be replaced at once by reset_link.
//
// Reading or assigning it as a plain field is sequentially consistent:
// that is what every use under `mu` and off the per-byte path gets.  The
// per-byte path (take, serial_rx.cpp) uses `v` with the weaker orders
// stated at the top of this file; no correctness rests on a single order
// of all the loads and stores, only on the release/acquire pairs of the
// ring positions and on the settling under `mu` before the main thread
// blocks.
template <typename T>
struct Shared {
  std::atomic<T> v{};
  Shared() = default;
  Shared(T x) : v(x) {}  // NOLINT: reads like the plain field it stands for
  Shared(const Shared& o) : v(o.v.load()) {}
  Shared& operator=(const Shared& o) {
    v.store(o.v.load());
    return *this;
  }
  Shared& operator=(T x) {
    v.store(x);
    return *this;
  }
  operator T() const { return v.load(); }  // NOLINT
};

// The --trace file (trace.cpp): main thread only.
struct TraceFile {
  std::FILE* f = nullptr;
  std::vector<uint8_t> raw;  // probe bytes not yet written
  std::chrono::system_clock::time_point raw_at;
  trace::Format format = trace::Format::Text;
  // Both directions as they were traced, read as the protocol: a decoded
  // record is written once its last byte has been.
  protocol::Decoder decoder;
};

struct LinkState {
  // --- shared with the reader thread ---
  // The ring is single-producer, single-consumer: the reader writes the
  // positions from ptr_ins up to ptr_ret - 1 and then publishes ptr_ins;
  // the main thread reads up to ptr_ins and then publishes ptr_ret.  Taking
  // a byte therefore needs no lock; only the rarer steps (RTS, waking a
  // waiting side) take Link::mu.  A byte is waiting (tem_dado) whenever the
  // two positions differ.
  uint8_t bufin[kRingSize + 1] = {};
  Shared<uint16_t> ptr_ins{0};  // next write position, advanced by the reader only
  Shared<uint16_t> ptr_ret{0};  // next read position, advanced by getd only
  Shared<bool> rts{false};             // logical state of RTS (a pty has no line); mu to change
  Shared<bool> reader_waiting{false};  // the reader is blocked on a full ring; mu to change
  // Bytes the reply to the last frame still owes beyond those delivered,
  // -1 when its length is unknown.  Set by send (main thread) from
  // next_owed, counted down by deliver (reader).
  Shared<int32_t> owed{-1};
  // Bytes delivered whose waking of the main thread is put off
  // (deliver_more); the reader's own.
  uint32_t unannounced = 0;
  bool tracing = false;         // keep received chunks for the trace
  std::vector<RxChunk> rx_trace;

  // --- main thread ---
  comm_obj com_info[4];
  // The paths the port table is rebuilt from (defaults, --comN, ECF_COMN).
  std::string configured[4] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  uint8_t which_com = 0;
  uint8_t bufout[kOutSize] = {};
  uint16_t ptr_tx = 0;
  uint16_t old_ptr_tx = 0;
  int16_t ii = 0;  // byte being sent; the abort moves it to the end
  uint16_t c = 0;  // last attempt: bit 15 set when the device took nothing
  // The reply length the next frame announces (expect_reply), taken by
  // its send; -1: unknown.
  int32_t next_owed = -1;
  uint8_t flgabort = 0;
  // After an abort every read gives 0 at once, until the next discard
  // step or send, so that bytes of an old reply are never taken as new.
  bool reads_aborted = false;
  unsigned aborts = 0;  // counts sai2 calls: lets a frame stop mid-queue
  bool dtr = false;
  bool exit_registered = false;
  // Bytes taken by getdado since it last looked at the terminal for a
  // request to leave (serial_rx.cpp).
  unsigned taken_since_look = 0;
  // Open while --trace is on; a reset closes it first (reset_link).
  TraceFile trace;

  // Frame and reply.
  uint8_t protocolFull = 0;
  uint8_t Answ = 0;
  uint16_t old_ptr_rx = 0;
  // Bytes taken since the last frame went out (since old_ptr_rx), however
  // many times the ring went round meanwhile: the dump says how many of
  // them the ring no longer holds.
  uint64_t taken_since_frame = 0;

  // The port table starts from the configured paths.
  LinkState();
};

// The link's state, made on first use (during static initialisation, when
// the system's names are bound to its fields) and never replaced: reset_link
// assigns it in place.  It holds no device; registered with
// platform::reset_all.
LinkState& link_state();

class Link final : public platform::SerialSink {
 public:
  Link();
  ~Link() override;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // SerialSink: called by the reader thread (or the fake, on the main
  // thread with no lock held).
  size_t wait_room(const std::atomic<bool>& stop) override;
  void wake_reader() override;
  size_t deliver(const uint8_t* data, size_t n) override { return deliver(data, n, false); }
  size_t deliver_more(const uint8_t* data, size_t n) override { return deliver(data, n, true); }
  void idle() override;
  void gone() override;
  long still_owed() const override { return s.owed; }

  // Unread bytes; mu held.
  unsigned pending_locked() const { return pending_between(s.ptr_ins, s.ptr_ret); }
  static unsigned pending_between(uint16_t ins, uint16_t ret) {
    return ins >= ret ? ins - ret : kRingSize - ret + ins;
  }
  bool tem_dado_now() const { return s.ptr_ins != s.ptr_ret; }
  // Blocks (on the platform clock) until a byte is waiting or ms pass.
  // Before it blocks it settles the flow control (below), so a ring that
  // the main thread drained never waits with RTS low or the reader asleep.
  bool wait_data(unsigned ms);
  // Raises RTS when few enough bytes are unread and wakes a reader that
  // sleeps on a full ring once kReaderWakeRoom is free; mu held.
  void settle_flow_locked();

  std::unique_ptr<platform::SerialDevice> device;
  std::mutex mu;
 private:
  // hold: the reader reads again at once; the wake-up may wait until
  // kWakeBatch bytes are unannounced, the reply is complete, or idle().
  size_t deliver(const uint8_t* data, size_t n, bool hold);
  void announce();

 public:
  std::condition_variable data_cv;  // a byte came in, or the device went away
  std::condition_variable room_cv;  // a full ring has room again
  LinkState& s;  // link_state(): it outlives the Link
};

// The link in use; created on first use with the POSIX device, which
// nothing does before main (the names of its state are bound to
// link_state(), not to this).
Link& link();
// Whether link() has made the Link yet (a check that nothing made before
// main makes it).
bool link_made();

// Closes the current device and gives the link a fresh state on `device`
// (the POSIX device when null).  The system's globals (flgabort, which_com,
// com_info, protocolFull, Answ, old_ptr_rx) are part of the state and
// start over too.
void reset_link(std::unique_ptr<platform::SerialDevice> device);

// Opens com_info[which_com] on the device.  reset: empty both buffers
// first, as opening the port does; a reopen after the device vanished
// keeps them.  On refusal `why` names the path and the reason.
bool open_port(bool reset, std::string& why);

// After S at a time-out prompt: a port that is not open (it vanished, or
// was refused) is opened again on the same path; if that fails the reason
// is written on the fourth row of the wait window.
void reopen_after_retry();

}  // namespace comm
