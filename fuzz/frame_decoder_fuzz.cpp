// Arbitrary bytes into the frame decoder, and every payload it yields into
// the printer, in several read sizes and with silences between reads.
// Built as a libFuzzer target with clang, or as a replay program that runs
// the files named on its command line (a saved corpus or crash).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "sim/frame_decoder.h"
#include "sim/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the model and how the stream is cut into reads.
  const uint8_t knobs = data[0];
  ++data;
  --size;
  sim::Printer printer({(knobs & 1) != 0, (knobs & 2) != 0}, [] { return int64_t(1710496800); });
  sim::FrameDecoder decoder(500, 4096);
  std::vector<sim::DecodedEvent> events;
  const size_t step = 1 + (knobs >> 2);
  uint64_t now = 0;
  for (size_t at = 0; at < size; at += step) {
    size_t n = size - at < step ? size - at : step;
    now += (data[at] & 0x80) ? 600 : 1;  // now and then a silence long enough to drop a half frame
    events.clear();
    decoder.feed(data + at, n, now, events);
    decoder.expire(now, events);
    for (const sim::DecodedEvent& e : events) {
      if (e.kind != sim::DecodedEvent::Kind::frame) continue;
      sim::Bytes reply = printer.handle(e.payload);
      // Every answer starts with ACK and carries at least its status bytes.
      if (reply.size() < 3 || reply[0] != sim::kACK) __builtin_trap();
    }
  }
  // The payloads as whole frames too, so that commands are reached even
  // when the fuzzer has not learnt the checksum.
  size_t at = 0;
  while (at < size) {
    size_t n = data[at] % 96;
    ++at;
    if (n > size - at) n = size - at;
    sim::Bytes payload(data + at, data + at + n);
    at += n;
    sim::Bytes reply = printer.handle(payload);
    if (reply.size() < 3 || reply[0] != sim::kACK) __builtin_trap();
  }
  return 0;
}

#ifdef ECF_FUZZ_REPLAY
#include "replay_main.h"
#endif
