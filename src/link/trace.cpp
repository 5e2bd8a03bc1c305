#include "link/trace.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/cp850.h"
#include "protocol/decoder.h"

namespace comm {

namespace {

using Clock = std::chrono::system_clock;

// The file lives in the link's state; the state, not the link, is asked
// for it, so that a look at it never makes the link (and its device).
TraceFile& trace_file() { return link_state().trace; }

protocol::Micros micros(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}
Clock::time_point from_micros(protocol::Micros us) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(us)));
}

std::string stamp(Clock::time_point t, bool with_date) {
  const std::time_t secs = Clock::to_time_t(t);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()) % 1000;
  char buf[64];
  // Main thread only: std::localtime's static buffer is not shared.
  std::strftime(buf, sizeof buf, with_date ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S", std::localtime(&secs));
  char out[80];
  std::snprintf(out, sizeof out, "%s.%03d", buf, static_cast<int>(ms.count()));
  return out;
}

// 16 bytes a line: offset, hex, then the characters, with everything
// outside printable ASCII (control bytes, CP850 letters) shown as '.'.
void write_hex(Clock::time_point at, const char* dir, const uint8_t* p, size_t n) {
  std::fputs(protocol::hex_lines(stamp(at, false), dir, p, n).c_str(), trace_file().f);
}

// The records the decoder has closed: in the text format one line each,
// marked "==" after the time of its last byte (UTF-8, as the rest of the
// file: the line itself holds no control byte); in JSON lines one object.
void write_decoded(std::vector<protocol::Record>& recs) {
  TraceFile& tf = trace_file();
  for (const protocol::Record& r : recs) {
    const std::string when = stamp(from_micros(r.last_at), false);
    if (tf.format == trace::Format::Jsonl) {
      const std::string extra = "\"time\":\"" + when + "\",";
      std::fprintf(tf.f, "%s\n", protocol::json(r, extra).c_str());
    } else {
      std::fprintf(tf.f, "%s == %s\n", when.c_str(), cp850::to_utf8(protocol::line(r)).c_str());
    }
  }
  recs.clear();
}

// The hex lines (text format), then what the bytes complete, decoded.
void write_record(Clock::time_point at, const char* dir, const uint8_t* p, size_t n) {
  TraceFile& tf = trace_file();
  if (tf.format == trace::Format::Text) write_hex(at, dir, p, n);
  std::vector<protocol::Record> recs;
  const auto d = dir[0] == 'T' ? protocol::Dir::Tx : protocol::Dir::Rx;
  tf.decoder.feed(d, p, n, micros(at), recs);
  write_decoded(recs);
}

void flush_raw() {
  TraceFile& tf = trace_file();
  if (tf.raw.empty()) return;
  write_record(tf.raw_at, "TX", tf.raw.data(), tf.raw.size());
  tf.raw.clear();
}

void write_received() {
  TraceFile& tf = trace_file();
  std::vector<RxChunk> chunks;
  {
    Link& L = link();
    std::lock_guard<std::mutex> g(L.mu);
    chunks.swap(L.s.rx_trace);
  }
  // Probe bytes still waiting were sent before anything received after
  // them: keep the file in time order.
  for (const auto& c : chunks) {
    if (!tf.raw.empty() && tf.raw_at <= c.at) flush_raw();
    write_record(c.at, "RX", c.bytes.data(), c.bytes.size());
  }
}

}  // namespace

namespace trace {

bool enabled() { return trace_file().f != nullptr; }

void drain() {
  TraceFile& tf = trace_file();
  if (!tf.f) return;
  write_received();
  flush_raw();
  // A reply whose length only a silence tells is written once it has come.
  std::vector<protocol::Record> recs;
  tf.decoder.expire(micros(Clock::now()), recs);
  write_decoded(recs);
  std::fflush(tf.f);
}

void tx(const uint8_t* data, size_t n) {
  TraceFile& tf = trace_file();
  if (!tf.f) return;
  write_received();
  flush_raw();
  write_record(Clock::now(), "TX", data, n);
  std::fflush(tf.f);
}

void discarded(size_t n) {
  TraceFile& tf = trace_file();
  if (!tf.f) return;
  // After the records of the bytes it speaks of.
  write_received();
  flush_raw();
  // Every line of JSON lines is one object, this note too.
  if (tf.format == trace::Format::Jsonl)
    std::fprintf(tf.f, "{\"time\":\"%s\",\"dir\":\"rx\",\"type\":\"discarded\",\"count\":%zu}\n",
                 stamp(Clock::now(), false).c_str(), n);
  else
    std::fprintf(tf.f, "%s -- %zu bytes waiting before the frame discarded\n", stamp(Clock::now(), false).c_str(), n);
  std::fflush(tf.f);
}

void tx_raw(uint8_t b) {
  TraceFile& tf = trace_file();
  if (!tf.f) return;
  write_received();
  if (tf.raw.empty()) tf.raw_at = Clock::now();
  tf.raw.push_back(b);
}

void close() {
  TraceFile& tf = trace_file();
  if (!tf.f) return;
  drain();
  std::vector<protocol::Record> recs;
  tf.decoder.finish(recs);
  write_decoded(recs);
  std::fclose(tf.f);
  tf = TraceFile{};
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  L.s.tracing = false;
  L.s.rx_trace.clear();
}

}  // namespace trace

bool set_trace_file(const std::string& path, std::string& error, trace::Format format) {
  TraceFile& tf = trace_file();
  trace::close();
  if (path.empty()) return true;
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  tf.f = f;
  tf.format = format;
  if (format == trace::Format::Jsonl)
    std::fprintf(f, "{\"opened\":\"%s\",\"program\":\"ecf-console\"}\n", stamp(Clock::now(), true).c_str());
  else
    std::fprintf(f, "# ecf-console trace opened %s\n", stamp(Clock::now(), true).c_str());
  std::fflush(f);
  Link& L = link();
  std::lock_guard<std::mutex> g(L.mu);
  L.s.tracing = true;
  return true;
}

}  // namespace comm
