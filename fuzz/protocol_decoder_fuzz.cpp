// Arbitrary bytes into the protocol decoder, both directions interleaved,
// in reads of several sizes with silences between them.  Whatever comes,
// every byte fed is in exactly one record, no record outgrows its bound,
// and no decoded line or JSON object carries a raw control byte (nor, for
// JSON, a malformed UTF-8 sequence).  Built as a libFuzzer target with
// clang, or as a replay program that runs the files named on its command
// line (a saved corpus or crash).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "protocol/decoder.h"

namespace {

void check_text(const std::string& s) {
  for (char c : s) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) __builtin_trap();
  }
}

void check_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || i + n > s.size()) __builtin_trap();
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) __builtin_trap();
    i += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the stream is cut into reads.
  const uint8_t knobs = data[0];
  ++data;
  --size;
  protocol::Decoder d;
  std::vector<protocol::Record> out;
  std::string fed[2];
  const size_t step = 1 + (knobs & 0x3F);
  protocol::Micros now = 0;
  for (size_t at = 0; at < size; at += step) {
    const size_t n = size - at < step ? size - at : step;
    // A read's first byte picks its direction and now and then a silence.
    const auto dir = (data[at] & 0x40) ? protocol::Dir::Rx : protocol::Dir::Tx;
    now += (data[at] & 0x80) ? 600'000 : 1'000;
    d.expire(now, out);
    d.feed(dir, data + at, n, now, out);
    fed[dir == protocol::Dir::Rx].append(reinterpret_cast<const char*>(data + at), n);
  }
  d.finish(out);
  std::string got[2];
  for (const protocol::Record& r : out) {
    if (r.bytes.empty()) __builtin_trap();
    if (r.dir == protocol::Dir::Tx && r.bytes.size() > 4096 + 5) __builtin_trap();
    got[r.dir == protocol::Dir::Rx].append(r.bytes.begin(), r.bytes.end());
    check_text(protocol::line(r));
    const std::string j = protocol::json(r);
    check_text(j);
    check_utf8(j);
    if (j.front() != '{' || j.back() != '}') __builtin_trap();
  }
  if (got[0] != fed[0] || got[1] != fed[1]) __builtin_trap();
  // The bytes as one payload, so that every table row is reached even when
  // the fuzzer has not learnt the checksum.
  const protocol::DecodedFrame f = protocol::decode_payload(data, size);
  size_t covered = size < 2 ? size : 2;
  for (const protocol::Field& x : f.fields) {
    if (x.offset != covered) __builtin_trap();
    covered += x.width;
    check_text(x.value);
  }
  if (covered != size) __builtin_trap();
  return 0;
}

#ifdef ECF_FUZZ_REPLAY
#include "replay_main.h"
#endif
