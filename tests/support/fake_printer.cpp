/*
 * Plays a serial device in memory, with the virtual clock as its source of time. Incoming bytes
 * queue in held_, and pump() hands them to the sink given to open(), keeping what the sink does
 * not take until room_freed() pumps again. Outgoing bytes are logged in written and writes, then
 * passed to on_frame, which may schedule the reply. Scheduled events hold a weak reference to
 * alive_, so they do nothing once the fake is destroyed.
 */
#include "support/fake_printer.h"

#include <algorithm>

#include "link/link.h"

namespace testing_support {

FakePrinter::~FakePrinter() = default;

FakePrinter& FakePrinter::install(platform::VirtualClock& clock) {
  auto fake = std::make_unique<FakePrinter>(clock);
  FakePrinter& ref = *fake;
  // Moving the pointer does not move the object, so ref stays valid for as long as the link keeps
  // this device.
  comm::reset_link(std::move(fake));
  return ref;
}

bool FakePrinter::open(const std::string& p, platform::SerialSink& sink,
                       platform::SerialError& error) {
  // Drops bytes held from an earlier opening, and leaves the port closed if the path is refused
  // below.
  close();
  auto it = refused_.find(p);
  if (it != refused_.end()) {
    error.fault = it->second;
    error.err = 0;
    error.detail.clear();
    return false;
  }
  sink_ = &sink;
  open_ = true;
  path = p;
  opened.push_back(p);
  // Opening raises both lines.
  set_rts(true);
  dtr = true;
  return true;
}

void FakePrinter::close() {
  open_ = false;
  held_.clear();
}

int FakePrinter::write(const uint8_t* data, size_t n, unsigned timeout_ms) {
  if (!open_) return kGone;
  if (!accept_writes || n == 0) {
    clock_.sleep_ms(timeout_ms);
    return 0;
  }
  Bytes taken(data, data + n);
  written.insert(written.end(), taken.begin(), taken.end());
  writes.push_back(taken);
  // Runs after the logging, so the handler already finds this frame in written and writes.
  if (on_frame) on_frame(taken);
  return static_cast<int>(n);
}

platform::SerialDevice::TxWoken FakePrinter::wait_writable(platform::Keyboard& keys,
                                                           unsigned timeout_ms) {
  ++writable_waits;
  if (!open_) return TxWoken::gone;
  const uint64_t end = clock_.now_ms() + timeout_ms;
  for (;;) {
    if (accept_writes) return TxWoken::writable;
    if (keys.key_waiting()) return TxWoken::key;
    const uint64_t now = clock_.now_ms();
    if (now >= end) return TxWoken::time;
    // Waits in steps of at most 10 ms, cut short at the deadline: with 4 ms left it waits 4.
    if (keys.wait_key(static_cast<int>(std::min<uint64_t>(10, end - now)))) return TxWoken::key;
  }
}

void FakePrinter::set_rts(bool on) {
  rts = on;
  rts_changes.emplace_back(clock_.now_ms(), on);
}

void FakePrinter::arrive_at(uint64_t at_ms, Bytes bytes) {
  std::weak_ptr<bool> alive = alive_;
  clock_.at(at_ms, [this, alive, bytes = std::move(bytes)]() mutable {
    if (alive.expired()) return;
    if (!open_) return;  // nobody listening: the bytes are lost
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    pump();
  });
}

void FakePrinter::arrive_now(Bytes bytes) {
  if (!open_) return;
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  pump();
}

void FakePrinter::vanish_now() {
  if (!open_) return;
  open_ = false;
  held_.clear();
  // Told last, so that a call from the sink back into the fake finds the port closed.
  sink_->gone();
}

void FakePrinter::vanish_at(uint64_t at_ms) {
  std::weak_ptr<bool> alive = alive_;
  clock_.at(at_ms, [this, alive] {
    if (!alive.expired()) vanish_now();
  });
}

void FakePrinter::refuse(const std::string& p, platform::SerialFault fault) {
  if (fault == platform::SerialFault::none)
    refused_.erase(p);
  else
    refused_[p] = fault;
}

void FakePrinter::pump() {
  if (!open_ || !sink_ || held_.empty()) return;
  // The sink may take fewer bytes than offered: of 10 held with 6 taken, the last 4 stay, in
  // order.
  const size_t took = sink_->deliver(held_.data(), held_.size());
  held_.erase(held_.begin(), held_.begin() + static_cast<long>(took));
}

}  // namespace testing_support
