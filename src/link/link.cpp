// The link object and the receive side of the reader thread: the "receive
// interrupt" appends to the ring, publishes the new write position under
// the lock and wakes the main thread.
#include "link/link.h"

#include <algorithm>

#include "link/frame.h"
#include "link/trace.h"
#include "platform/platform.h"
#include "platform/reset_all.h"

namespace comm {

LinkState::LinkState() {
  for (int i = 0; i < 4; ++i) com_info[i].path = configured[i];
}

LinkState& link_state() {
  static LinkState the_state;
  static const bool registered = (platform::on_reset_all([] { reset_link(nullptr); }), true);
  (void)registered;
  return the_state;
}

namespace {
bool g_link_made = false;
}  // namespace

Link::Link() : device(platform::make_posix_serial()), s(link_state()) { g_link_made = true; }

bool link_made() { return g_link_made; }

Link::~Link() {
  if (device) device->close();
}

Link& link() {
  static Link the_link;
  return the_link;
}

// The system's globals, as names for fields of the link's state (bound to
// link_state(), which holds no device: the Link is not made here).
comm_obj (&com_info)[4] = link_state().com_info;
uint8_t& which_com = link_state().which_com;
uint8_t& flgabort = link_state().flgabort;
uint8_t& protocolFull = link_state().protocolFull;
uint8_t& Answ = link_state().Answ;
uint16_t& old_ptr_rx = link_state().old_ptr_rx;

void reset_link(std::unique_ptr<platform::SerialDevice> dev) {
  Link& L = link();
  // Closing joins the old reader thread, so nothing touches the state
  // while it is replaced.
  if (L.device) L.device->close();
  trace::close();
  L.device = dev ? std::move(dev) : platform::make_posix_serial();
  std::lock_guard<std::mutex> g(L.mu);
  L.s = LinkState{};
}

size_t Link::wait_room(const std::atomic<bool>& stop) {
  std::unique_lock<std::mutex> lk(mu);
  s.reader_waiting = true;
  // getd moves ptr_ret without the lock and may miss this flag; it wakes
  // this wait when it sees it, and Link::wait_data does so under the lock
  // before the main thread blocks, so a ring with room never keeps the
  // reader asleep past the moment the main thread has drained it.
  // A ring with some room is read into at once (it must fill up for RTS to
  // drop); a full one waits until kReaderWakeRoom is free.
  if (pending_locked() >= kRingCapacity) {
    // The reader sleeps here: bytes whose announcement it put off must not
    // wait for its next read.
    if (s.unannounced > 0) {
      s.unannounced = 0;
      data_cv.notify_all();
    }
    room_cv.wait(lk, [&] { return stop.load() || kRingCapacity - pending_locked() >= kReaderWakeRoom; });
  }
  s.reader_waiting = false;
  if (stop) return 0;
  return kRingCapacity - pending_locked();
}

void Link::wake_reader() {
  std::lock_guard<std::mutex> g(mu);
  room_cv.notify_all();
}

size_t Link::deliver(const uint8_t* data, size_t n, bool hold) {
  // The free positions belong to this side until ptr_ins is published, so
  // the bytes are copied without the lock; publishing happens under it so
  // that a main thread about to wait cannot miss the wake-up.
  const uint16_t ins = s.ptr_ins;
  const size_t take = std::min<size_t>(n, kRingCapacity - pending_between(ins, s.ptr_ret));
  if (take == 0) return 0;
  const size_t first = std::min<size_t>(take, kRingSize - ins);
  std::copy(data, data + first, s.bufin + ins);
  std::copy(data + first, data + take, s.bufin);
  bool complete = false;
  {
    std::lock_guard<std::mutex> g(mu);
    s.ptr_ins = static_cast<uint16_t>((ins + take) % kRingSize);
    if (s.rts && pending_locked() > kRtsOffAbove) {
      // getd takes bytes without the lock, so the fill level read here may
      // be out of date: RTS is marked off, the level read again, and the
      // line dropped only if it still holds.  Should getd drain the ring
      // around this anyway, Link::wait_data raises RTS under the lock
      // before the main thread blocks, so the printer is never left paused
      // on an empty ring.
      s.rts = false;
      if (pending_locked() > kRtsOffAbove)
        device->set_rts(false);
      else
        s.rts = true;
    }
    // The reader alone counts down; a new frame's send may set a new count
    // meanwhile, which the exchange then keeps.
    int32_t o = s.owed.v.load();
    while (o > 0 && !s.owed.v.compare_exchange_weak(o, std::max<int32_t>(0, o - static_cast<int32_t>(take)))) {
    }
    complete = o > 0 && o <= static_cast<int32_t>(take);
    if (s.tracing) s.rx_trace.push_back({std::chrono::system_clock::now(), {data, data + take}});
  }
  s.unannounced += static_cast<uint32_t>(take);
  if (!hold || complete || s.unannounced >= kWakeBatch) announce();
  return take;
}

void Link::announce() {
  s.unannounced = 0;
  data_cv.notify_all();
}

void Link::idle() {
  if (s.unannounced > 0) announce();
}

void Link::gone() {
  s.unannounced = 0;
  std::lock_guard<std::mutex> g(mu);
  data_cv.notify_all();
}

void Link::settle_flow_locked() {
  if (!s.rts && pending_locked() < kRtsOnBelow) {
    s.rts = true;
    device->set_rts(true);
  }
  if (s.reader_waiting && kRingCapacity - pending_locked() >= kReaderWakeRoom) room_cv.notify_all();
}

bool Link::wait_data(unsigned ms) {
  std::unique_lock<std::mutex> lk(mu);
  settle_flow_locked();
  return platform::current().clock->wait_for(lk, data_cv, ms, [this] { return tem_dado_now(); });
}

}  // namespace comm
