// An in-memory serial peer for the link, driven by the virtual clock.
//
// The test schedules bytes to arrive at virtual times, reads back what the
// link wrote, and can make the device take no bytes (the transmit time-out),
// refuse to open a path, or vanish.  Bytes arrive on the waiting thread,
// inside the link's clock waits, exactly as the reader thread would hand
// them over; what a full ring cannot take stays here ("in the kernel") and
// is handed over as the ring gets room.
//
// Typical use:
//   testing_support::Headless env;
//   auto& fake = testing_support::FakePrinter::install(env.clock);
//   comm::init_com();
//   fake.on_frame = [&](const auto&) { fake.arrive_after(5, {0x06, 0, 0}); };
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial_device.h"
#include "platform/virtual_clock.h"

namespace testing_support {

class FakePrinter : public platform::SerialDevice {
 public:
  using Bytes = std::vector<uint8_t>;

  explicit FakePrinter(platform::VirtualClock& clock) : clock_(clock) {}
  ~FakePrinter() override;

  // Gives the link a fresh state on a new fake (owned by the link) and
  // returns it.  The paths of COM1..COM4 stay the defaults.
  static FakePrinter& install(platform::VirtualClock& clock);

  // --- SerialDevice ---
  bool open(const std::string& path, platform::SerialSink& sink,
            platform::SerialError& error) override;
  void close() override;
  bool is_open() const override { return open_; }
  int write(const uint8_t* data, size_t n, unsigned timeout_ms) override;
  // Writable whenever accept_writes is set, looked at every 10 ms of
  // virtual time (which costs nothing) while the keys are watched.
  TxWoken wait_writable(platform::Keyboard& keys, unsigned timeout_ms) override;
  unsigned writable_waits = 0;  // how many times the link waited here
  void set_rts(bool on) override;
  void set_dtr(bool on) override { dtr = on; }
  void room_freed() override { pump(); }

  // --- the script ---
  // Bytes that reach the port at a virtual time (or after a delay, or now).
  void arrive_at(uint64_t at_ms, Bytes bytes);
  void arrive_after(uint64_t delay_ms, Bytes bytes) { arrive_at(clock_.now_ms() + delay_ms, std::move(bytes)); }
  void arrive_now(Bytes bytes);
  // The device disappears (USB adapter pulled), now or at a virtual time.
  void vanish_now();
  void vanish_at(uint64_t at_ms);
  // Opening `path` fails with `fault` (until cleared with fault::none).
  void refuse(const std::string& path, platform::SerialFault fault);

  // false: the device takes no bytes; each write waits its whole time-out.
  bool accept_writes = true;
  // Called after every write with the bytes taken by that call.
  std::function<void(const Bytes&)> on_frame;

  // --- what happened ---
  Bytes written;                       // everything the device took
  std::vector<Bytes> writes;           // one entry per write call that took bytes
  std::vector<std::string> opened;     // every successful open, in order
  std::vector<std::pair<uint64_t, bool>> rts_changes;  // (virtual time, on)
  bool rts = false;
  bool dtr = false;
  std::string path;                    // the path open now (or last)
  size_t held() const { return held_.size(); }  // bytes a full ring could not take

 private:
  void pump();

  platform::VirtualClock& clock_;
  platform::SerialSink* sink_ = nullptr;
  bool open_ = false;
  Bytes held_;
  std::map<std::string, platform::SerialFault> refused_;
  // Scheduled events check this so that they do nothing once the fake is
  // gone (the clock may outlive it).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace testing_support
