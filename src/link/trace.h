// The --trace file: every batch sent and every chunk received, appended
// with the wall-clock time and the direction, in hex and as characters,
// and under each frame and each reply its decoded line ("TX 06 LeituraX",
// "RX ACK 00 00  ok  38 ms").  In the JSON-lines format each frame, reply
// or run of stray bytes is one JSON object instead, for tools.
//
// Received bytes are stamped by the reader thread as they arrive and kept
// (under the link's lock) until the main thread writes them, which it does
// before every record it sends and whenever it takes a byte; so the file
// stays in time order and the reader thread never does file I/O.
#pragma once

#include <cstddef>
#include <cstdint>

namespace comm::trace {

// The file's format: hex and decoded lines, or one JSON object a record.
enum class Format : uint8_t { Text, Jsonl };

bool enabled();
// A batch handed to the device.
void tx(const uint8_t* data, size_t n);
// One byte sent outside the queue (the printer probe); consecutive ones
// are written as one record.
void tx_raw(uint8_t b);
// Bytes that were waiting when a frame was about to go, dropped unread:
// they came before the frame and are not its reply.
void discarded(size_t n);
// Writes the received chunks waiting to be traced, and the decoded record
// of a reply that a silence has ended.
void drain();
void close();

}  // namespace comm::trace
