// Faults injected on request, from one seeded generator so that a faulty
// run is repeatable: the same seed and the same input give the same faults.
#pragma once

#include <random>

#include "sim/sim_codec.h"
#include "sim/simulator.h"

namespace sim {

class FaultInjector {
 public:
  explicit FaultInjector(const Options& o);

  // Per frame: answer NAK instead of handling it.
  bool nak_frame();
  // Per reply byte: lose it (drop) or flip some of its bits, at least one
  // (garble).
  void mangle(Bytes& reply);
  bool active() const { return nak_ > 0 || drop_ > 0 || garble_ > 0; }

 private:
  bool chance(double p);

  std::mt19937_64 rng_;
  double nak_, drop_, garble_;
};

}  // namespace sim
