// The monitor's list: every exchange decoded so far (a frame and its
// reply), stray bytes and the relay's own notes, newest last, and the view
// of it that the screen shows: a selection moved by the keys, a page of
// rows around it, a pause that freezes the list while it keeps filling,
// and a filter that keeps only refusals and errors.
//
// No I/O and no drawing: the screen (screen.h) reads it; tests drive it.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "protocol/decoder.h"

namespace monitor {

struct Exchange {
  uint64_t number = 0;  // the decoder's exchange (0: stray bytes or a note)
  int64_t at_us = 0;    // wall time of its first byte
  bool has_frame = false;
  bool has_reply = false;
  protocol::Record frame;  // a Frame, a Broken frame, or Stray bytes
  protocol::Record reply;
  // The decoded lines (protocol::line), taken before the bytes were cut.
  std::string frame_line, reply_line;
  std::size_t frame_bytes = 0, reply_bytes = 0;  // how many came
  std::string note;  // a line of the relay's own (an end gone or back), CP850
  bool note_problem = false;

  // What stands out on the screen: a broken frame, stray bytes, a NAK, a
  // reply that says the command was not carried out or that came short,
  // an end of the line gone.
  bool problem() const;
  bool refused() const;  // the printer refused it (NAK, or ST2 / return code set)
};

struct ListCounts {
  uint64_t frames = 0;    // frames whole or broken, from the point of sale
  uint64_t replies = 0;
  uint64_t refusals = 0;  // NAK, or an acknowledged reply saying not done
  uint64_t errors = 0;    // broken frames, stray bytes, short replies
};

class ExchangeList {
 public:
  // At most `keep` entries are kept; the oldest go first.  Each record's
  // bytes are kept up to `keep_bytes` (the count of what came is kept).
  explicit ExchangeList(std::size_t keep = 20000, std::size_t keep_bytes = 4096);

  void add(protocol::Record r);
  void add_note(int64_t at_us, std::string text, bool problem);

  std::size_t size() const { return items_.size(); }
  const ListCounts& counts() const { return counts_; }
  // The entry with this id, or nullptr when it is gone (ids grow from 0).
  const Exchange* find(uint64_t id) const;

  // The view.
  void set_rows(int rows);
  int rows() const { return rows_; }
  void up();
  void down();
  void page_up();
  void page_down();
  void home();
  void end();  // back to following the newest
  void toggle_pause();
  bool paused() const { return paused_; }
  // Entries added since the pause (not yet in the view).
  std::size_t unseen() const;
  void toggle_problems_only();
  bool problems_only() const { return problems_only_; }
  bool following() const { return follow_; }

  // The ids shown, top to bottom (at most rows()), and the selected one
  // (none when the view is empty).
  std::vector<uint64_t> page() const;
  bool has_selection() const;
  uint64_t selected() const;

 private:
  bool visible(uint64_t id) const;
  uint64_t end_id() const;  // one past the last id the view may show
  // The visible id before / after `id` within the view, if any.
  bool prev(uint64_t id, uint64_t& out) const;
  bool next(uint64_t id, uint64_t& out) const;
  bool first(uint64_t& out) const;
  bool last(uint64_t& out) const;
  void settle() const;  // selection and top made valid for the view
  void note_problem(uint64_t id);
  Exchange* by_id(uint64_t id);

  std::size_t keep_, keep_bytes_;
  std::deque<Exchange> items_;
  uint64_t base_ = 0;               // id of items_.front()
  std::deque<uint64_t> problems_;   // ids of the entries that stand out, ascending
  ListCounts counts_;

  int rows_ = 20;
  bool paused_ = false;
  uint64_t frozen_end_ = 0;
  bool problems_only_ = false;
  mutable bool follow_ = true;
  mutable bool has_sel_ = false;
  mutable uint64_t sel_ = 0;
  mutable uint64_t top_ = 0;
};

}  // namespace monitor
