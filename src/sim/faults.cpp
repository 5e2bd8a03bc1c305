/*
 * Decides by seeded chance which frames are refused and which reply bytes are lost or altered.
 */
#include "sim/faults.h"

namespace sim {

FaultInjector::FaultInjector(const Options& o)
    : rng_(o.seed), nak_(o.nak), drop_(o.drop), garble_(o.garble) {}

bool FaultInjector::chance(double p) {
  // Certain outcomes draw nothing from the generator, so a fault switched off does not shift the
  // sequence the others see.
  if (p <= 0) return false;
  if (p >= 1) return true;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

bool FaultInjector::nak_frame() { return chance(nak_); }

void FaultInjector::mangle(Bytes& reply) {
  if (drop_ <= 0 && garble_ <= 0) return;
  Bytes out;
  out.reserve(reply.size());
  for (uint8_t b : reply) {
    if (chance(drop_)) continue;
    if (chance(garble_)) {
      // A zero mask would leave the byte unchanged.
      uint8_t mask = 0;
      while (mask == 0) mask = uint8_t(rng_() & 0xFF);
      b ^= mask;
    }
    out.push_back(b);
  }
  reply.swap(out);
}

}  // namespace sim
