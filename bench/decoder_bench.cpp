// The protocol decoder alone: frames a second on a coupon day.
//
//   bench_decoder [coupons] [rounds]
//
// The day is recorded once from the printer simulator, answering the
// console's own payload builders: a status read, then `coupons` coupons
// (open, 1 to 15 items, every tenth with a cancelled item, the closing
// with a discount, one or two payments, the closing message), a reading
// X over the line and a reduction Z.  The frames go as the link writes
// them (one batch each) and the replies arrive in the pieces a reader
// thread takes at 9600 baud (1 to 16 bytes), each with its time.
//
// Each round decodes the whole day twice, interleaved in shuffled order:
// the records alone (what the monitor needs), and the records with their
// decoded line and JSON object (what the trace writes).  Reported as
// min / median / max over the rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "commands/cmdcfis_payloads.h"
#include "commands/cmdrel_payloads.h"
#include "protocol/decoder.h"
#include "sim/printer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Piece {
  protocol::Dir dir;
  std::vector<uint8_t> bytes;
  protocol::Micros at;
};

struct Day {
  std::vector<Piece> pieces;
  std::size_t frames = 0;
  std::size_t bytes = 0;
};

Day record_day(int coupons) {
  sim::Printer printer({false, false}, [] { return int64_t(1710496800); });
  Day day;
  std::mt19937 rng(26);
  protocol::Micros now = 0;
  constexpr protocol::Micros kByteUs = 1042;  // 10 bits at 9600 baud
  auto exchange = [&](const std::string& payload) {
    const std::vector<uint8_t> frame = protocol::frame_of(payload);
    day.pieces.push_back({protocol::Dir::Tx, frame, now});
    now += static_cast<protocol::Micros>(frame.size()) * kByteUs + 20'000;
    const sim::Bytes reply = printer.handle(sim::Bytes(payload.begin(), payload.end()));
    for (std::size_t at = 0; at < reply.size();) {
      const std::size_t n = std::min<std::size_t>(reply.size() - at, 1 + rng() % 16);
      day.pieces.push_back({protocol::Dir::Rx, std::vector<uint8_t>(reply.begin() + static_cast<long>(at),
                                                                    reply.begin() + static_cast<long>(at + n)),
                            now});
      now += static_cast<protocol::Micros>(n) * kByteUs;
      at += n;
    }
    now += 150'000;  // the operator, the next key
    ++day.frames;
    day.bytes += frame.size() + reply.size();
  };
  exchange(cmd::PayloadStatus());
  for (int c = 0; c < coupons; ++c) {
    exchange(cmd::PayloadAbreCupom());
    const int items = 1 + static_cast<int>(rng() % 15);
    for (int i = 1; i <= items; ++i) {
      char code[16], qty[8];
      std::snprintf(code, sizeof code, "%013d", 1000 + i);
      std::snprintf(qty, sizeof qty, "%04d", 1 + i % 3);
      exchange(cmd::PayloadItem(code, "Produto de teste", i % 2 ? "01" : "FF", qty, "00001250", "0000"));
    }
    if (c % 10 == 9) exchange(cmd::PayloadCancelaItem("0001"));
    exchange(cmd::PayloadIniciaFechamento('d', "00000000000010"));
    if (c % 3 == 0) exchange(cmd::PayloadForma("02", "00000000001000"));
    exchange(cmd::PayloadForma("01", "00000000100000", "TROCO"));
    exchange(cmd::PayloadEncerraFechamento("OBRIGADO PELA PREFERENCIA"));
  }
  exchange(std::string("\x1B" "E"));  // the reading X over the line
  exchange(cmd::PayloadReducao());
  return day;
}

// One pass over the day; the records' count, so nothing is optimized away.
std::size_t decode(const Day& day, bool render) {
  protocol::Decoder d;
  std::vector<protocol::Record> out;
  std::size_t records = 0, chars = 0;
  for (const Piece& p : day.pieces) {
    d.feed(p.dir, p.bytes.data(), p.bytes.size(), p.at, out);
    if (render)
      for (const protocol::Record& r : out) chars += protocol::line(r).size() + protocol::json(r).size();
    records += out.size();
    out.clear();
  }
  d.finish(out);
  records += out.size();
  return records + (chars == 1 ? 1 : 0);
}

void report(const char* what, std::vector<double> v, const char* unit) {
  std::sort(v.begin(), v.end());
  std::printf("  %-38s min %10.0f  median %10.0f  max %10.0f %s (%zu runs)\n", what, v.front(),
              v[v.size() / 2], v.back(), unit, v.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int coupons = argc > 1 ? std::atoi(argv[1]) : 300;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
  const Day day = record_day(coupons);
  std::printf("a coupon day: %d coupons, %zu frames and replies, %zu bytes in %zu pieces\n", coupons,
              day.frames, day.bytes, day.pieces.size());
  std::vector<double> fps[2], mbs[2];
  std::mt19937 rng(7);
  std::size_t check = 0;
  for (int r = 0; r < rounds; ++r) {
    int order[2] = {0, 1};
    std::shuffle(std::begin(order), std::end(order), rng);
    for (int variant : order) {
      const auto t0 = Clock::now();
      check += decode(day, variant == 1);
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      fps[variant].push_back(static_cast<double>(day.frames) / s);
      mbs[variant].push_back(static_cast<double>(day.bytes) / s / 1e6);
    }
  }
  report("records (frames a second)", fps[0], "frames/s");
  report("records (MB a second)", mbs[0], "MB/s");
  report("with line and JSON (frames a second)", fps[1], "frames/s");
  report("with line and JSON (MB a second)", mbs[1], "MB/s");
  // At 9600 baud the line brings at most 960 bytes a second.
  std::printf("  the line at 9600 baud carries at most 960 bytes/s (checksum %zu)\n", check % 1000);
  return 0;
}
