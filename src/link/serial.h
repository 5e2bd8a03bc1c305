// The printer link's transport: the port table, the receive ring filled by
// a reader thread (the "receive interrupt"), the two-phase waits with their
// time-out prompts, the transmit queue and the abort.
//
// Threading: one reader thread per open port appends to the ring (see
// link/link.h for what it shares with the main thread and how); everything
// else runs on the main thread.
//
// The globals below are references into the link's state (link/link.h),
// so that a test can give the whole link a fresh state.  They are bound
// during static initialisation to link_state(), which holds no device:
// the state is never replaced, only assigned in place (reset_link), and the
// Link with its device is made on first use, after main has begun (the
// rule is in ui/ui_state.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/trace.h"

namespace comm {

constexpr int kRingSize = 40000;   // positions 0..39999
constexpr int kOutSize = 1025;     // bufout; batches of 1024

// Port table: the device path of each of COM1..COM4 (empty = absent).
struct comm_obj {
  std::string path;
};
extern comm_obj (&com_info)[4];
extern uint8_t& which_com;

// Set by the abort; cleared at the start of every send and by Status.
extern uint8_t& flgabort;

// Replaces the default path of COM1..COM4 (index 0..3) before init_com:
// from --comN or ECF_COMN.
void set_port_path(int index, const std::string& path);

void init_com();
bool open_com();      // false (with a message shown) when the port is refused
void close_com();
void set_com(int com);

void RTS(int on);
void DTR(int on);
void OUT2(int on);

uint8_t getd();
// Takes at once what is waiting in the ring, as that many getdado calls
// that find their byte would, without waiting: at most `max` bytes, and
// none after `stop` (-1: no such byte).  0 when nothing is waiting or the
// link is giving 0 after an abort.  For the long readings, which would
// otherwise spend their time in a call per byte.
size_t take_waiting(uint8_t* out, size_t max, int stop);
uint16_t getdado(unsigned tout);
// Drops, unread and at once, the bytes waiting now (not those that come
// meanwhile: a line that keeps sending can not hold it), even after an
// abort; says how many in the trace.  Called as a frame is about to go:
// what was waiting came before the frame (a reply too late for its own
// command) and is not its reply.
size_t discard_waiting();
void trash_data_rx();
void poebufout(uint8_t dado);
void send();
// The next frame's reply is exactly n bytes (its first byte, data, status
// and return code): lets the receive path hand over its tail as soon as it
// lands.  Only for the frame sent next; without it a reply's length is
// unknown and the reader reads a line at its own pace in bunches.
void expect_reply(unsigned n);
void tout_rx();
void tout_tx();
void sai2();

// Sends one byte outside the transmit queue (the printer probe), as the
// port service does; false when the device did not take it in time.
bool send_raw_byte(uint8_t b);
// Whether a received byte is waiting (tem_dado).
bool tem_dado();
// Unread bytes in the ring, and a wait (on the platform clock) until at
// least n are there; false when ms passed first.
unsigned pending();
bool wait_pending(unsigned n, unsigned ms);

// Whether the last abort still holds: every read gives 0 at once until the
// next discard step or send (a reader of a long reply stops on it).
bool reads_aborted();

// Read access for the dump and the tests.
// Bytes taken from the ring since the last frame went out (64-bit: a long
// reading goes round the ring many times).
uint64_t taken_since_frame();
uint16_t ptr_ret();
uint16_t ptr_ins();
uint8_t bufin_at(uint16_t pos);
const uint8_t* bufout();
uint16_t old_ptr_tx();
bool rts_state();
bool dtr_state();

// --trace FILE: every frame sent and every byte received, appended, with
// the time and direction, in hex and as characters, each frame and reply
// with its decoded line (or, in JSON lines, one object each).  An empty
// path stops tracing.  False with `error` naming the file and the reason.
bool set_trace_file(const std::string& path, std::string& error,
                    trace::Format format = trace::Format::Text);

// --list-ports: the serial devices one can give to --com1 (by-id and
// by-path names with the device they point at, then ttyS*, ttyUSB*,
// ttyACM*), one a line, found without opening any of them.
void list_ports(std::string& out);
void list_ports(std::string& out, const std::string& dev_root);

}  // namespace comm
