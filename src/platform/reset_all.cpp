#include "platform/reset_all.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Made on first use: a registration during static initialisation may come
// before this file's own globals are made.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> the_resets;
  return the_resets;
}

}  // namespace

void on_reset_all(void (*reset)()) {
  auto& r = resets();
  if (std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
}

void reset_all() {
  const auto r = resets();  // a reset that makes another object adds to the list
  for (auto it = r.rbegin(); it != r.rend(); ++it) (*it)();
}

}  // namespace platform
