// What the detail-tape script needs of the simulated printer beyond the
// single commands: the states a run can start in, the "#n" totalizer
// codes, and the two-digit years of a date range.
#include "sim/printer.h"
#include "sim/sim_codec.h"

namespace sim {

bool totalizer_code(std::string_view s, uint64_t& out) {
  if (s.size() == 2 && s[0] == '#') return parse_digits(s.substr(1), out);
  return s.size() == 2 && parse_digits(s, out);
}

int full_year(unsigned yy) { return int(yy >= 80 ? 1900 + yy : 2000 + yy); }

void Printer::set_start_state(const StartState& s) {
  if (s.movement_today) start_movement();
  if (s.z_today) {
    // The day's reduction is made: the day is closed until midnight.
    d_.z_done = today();
    d_.movement = Date{};
  }
  intervention_ = s.intervention;
}

}  // namespace sim
