// The monitor's screens, drawn on the console's cell screen (ui/console.h)
// in its own colours: the list of exchanges with a title, a foot line of
// the line's state and the keys; and an exchange opened, every field and
// both sides' bytes in hex.  Every text drawn is CP850 with no raw control
// byte (the decoded lines escape them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/exchanges.h"

namespace monitor {

// What the foot line says about the line.
struct LineState {
  bool passive = false;
  std::string pos_path, printer_path;  // as given (a link, a device)
  bool up[2] = {true, true};           // point of sale, printer
  uint64_t bytes[2] = {0, 0};          // read from each
  uint64_t lost = 0;                   // not delivered (an end absent or stalled)
  uint64_t dropped = 0;                // copies the screen never saw
};

// The rows of the list start at this screen row; kListRows of them.
constexpr int kListTop = 3;
constexpr int kListRows = 19;

// One row of the list, CP850, exactly 80 characters.
std::string list_row(const Exchange& x);
// The foot's lines (80 characters each): both ports, then the counts.
std::string ports_line(const LineState& s);
std::string foot_line(const ExchangeList& list, const LineState& s);
// The lines of an exchange opened.
std::vector<std::string> detail_lines(const Exchange& x);
// hh:mm:ss.mmm of a wall time in microseconds (local time).
std::string clock_text(int64_t wall_us, bool with_ms);

void draw_list(const ExchangeList& list, const LineState& s);
// `top`: the first line shown; it is kept within the lines.
void draw_detail(const std::vector<std::string>& lines, int& top);
// How many lines of an exchange one screen shows.
constexpr int kDetailRows = 21;

}  // namespace monitor
