#include "monitor/exchanges.h"

#include <algorithm>

namespace monitor {

using protocol::Record;

bool Exchange::refused() const {
  if (!has_reply) return false;
  const protocol::DecodedReply& d = reply.reply;
  if (d.kind == protocol::ReplyKind::Nak) return true;
  return d.has_status && !d.executed();
}

bool Exchange::problem() const {
  if (!note.empty()) return note_problem;
  if (has_frame && (frame.type == Record::Type::Broken || frame.type == Record::Type::Stray ||
                    frame.error != protocol::FrameError::None))
    return true;
  if (has_reply && !reply.reply.complete) return true;
  return refused();
}

ExchangeList::ExchangeList(std::size_t keep, std::size_t keep_bytes)
    : keep_(std::max<std::size_t>(keep, 1)), keep_bytes_(keep_bytes) {}

Exchange* ExchangeList::by_id(uint64_t id) {
  if (id < base_ || id >= base_ + items_.size()) return nullptr;
  return &items_[static_cast<std::size_t>(id - base_)];
}

const Exchange* ExchangeList::find(uint64_t id) const {
  if (id < base_ || id >= base_ + items_.size()) return nullptr;
  return &items_[static_cast<std::size_t>(id - base_)];
}

void ExchangeList::note_problem(uint64_t id) {
  auto at = std::lower_bound(problems_.begin(), problems_.end(), id);
  if (at == problems_.end() || *at != id) problems_.insert(at, id);
}

void ExchangeList::add(Record r) {
  // A garbage stream can make one stray record of megabytes: the screen
  // shows its start and its length.
  std::string text = protocol::line(r);
  const std::size_t came = r.bytes.size();
  if (r.bytes.size() > keep_bytes_) r.bytes.resize(keep_bytes_);
  if (r.frame.payload.size() > keep_bytes_) r.frame.payload.resize(keep_bytes_);

  uint64_t id = 0;
  Exchange* x = nullptr;
  if (r.type == Record::Type::Reply) {
    ++counts_.replies;
    // The frame it answers is one of the last few entries (stray bytes or
    // a note may have come between).
    for (std::size_t k = 0; k < items_.size() && k < 8; ++k) {
      Exchange& c = items_[items_.size() - 1 - k];
      if (c.number == r.exchange && c.has_frame && !c.has_reply) {
        x = &c;
        id = base_ + (items_.size() - 1 - k);
        break;
      }
    }
  } else if (r.type == Record::Type::Frame || r.type == Record::Type::Broken) {
    ++counts_.frames;
  }
  if (r.type == Record::Type::Broken || r.type == Record::Type::Stray) ++counts_.errors;
  if (!x) {
    Exchange e;
    e.number = r.type == Record::Type::Stray ? 0 : r.exchange;
    e.at_us = r.first_at;
    items_.push_back(std::move(e));
    x = &items_.back();
    id = base_ + items_.size() - 1;
  }
  if (r.type == Record::Type::Reply) {
    x->has_reply = true;
    x->reply = std::move(r);
    x->reply_line = std::move(text);
    x->reply_bytes = came;
    if (!x->reply.reply.complete) ++counts_.errors;
    if (x->refused()) ++counts_.refusals;
  } else {
    x->has_frame = true;
    x->frame = std::move(r);
    x->frame_line = std::move(text);
    x->frame_bytes = came;
  }
  if (x->problem()) note_problem(id);

  while (items_.size() > keep_) {
    items_.pop_front();
    ++base_;
    while (!problems_.empty() && problems_.front() < base_) problems_.pop_front();
  }
}

void ExchangeList::add_note(int64_t at_us, std::string text, bool problem) {
  Exchange e;
  e.at_us = at_us;
  e.note = std::move(text);
  e.note_problem = problem;
  items_.push_back(std::move(e));
  if (problem) note_problem(base_ + items_.size() - 1);
  while (items_.size() > keep_) {
    items_.pop_front();
    ++base_;
    while (!problems_.empty() && problems_.front() < base_) problems_.pop_front();
  }
}

// ---- the view ----

uint64_t ExchangeList::end_id() const {
  const uint64_t live = base_ + items_.size();
  return paused_ ? std::min(frozen_end_, live) : live;
}

bool ExchangeList::visible(uint64_t id) const {
  if (id < base_ || id >= end_id()) return false;
  if (!problems_only_) return true;
  return std::binary_search(problems_.begin(), problems_.end(), id);
}

bool ExchangeList::first(uint64_t& out) const {
  if (problems_only_) {
    if (problems_.empty() || problems_.front() >= end_id()) return false;
    out = problems_.front();
    return true;
  }
  if (end_id() <= base_) return false;
  out = base_;
  return true;
}

bool ExchangeList::last(uint64_t& out) const {
  const uint64_t end = end_id();
  if (problems_only_) {
    auto at = std::lower_bound(problems_.begin(), problems_.end(), end);
    if (at == problems_.begin()) return false;
    out = *(at - 1);
    return true;
  }
  if (end <= base_) return false;
  out = end - 1;
  return true;
}

bool ExchangeList::prev(uint64_t id, uint64_t& out) const {
  if (problems_only_) {
    auto at = std::lower_bound(problems_.begin(), problems_.end(), id);
    if (at == problems_.begin()) return false;
    out = *(at - 1);
    return out < end_id();
  }
  if (id <= base_) return false;
  out = std::min(id, end_id()) - 1;
  return out >= base_;
}

bool ExchangeList::next(uint64_t id, uint64_t& out) const {
  if (problems_only_) {
    auto at = std::upper_bound(problems_.begin(), problems_.end(), id);
    if (at == problems_.end() || *at >= end_id()) return false;
    out = *at;
    return true;
  }
  if (id + 1 >= end_id()) return false;
  out = std::max(id + 1, base_);
  return true;
}

void ExchangeList::settle() const {
  uint64_t lo = 0, hi = 0;
  if (!first(lo) || !last(hi)) {
    has_sel_ = false;
    return;
  }
  if (follow_ || !has_sel_) {
    sel_ = hi;
    has_sel_ = true;
  }
  // A selection that left the view (dropped as the oldest, filtered out,
  // beyond a pause) goes to the nearest visible entry.
  if (sel_ < lo) sel_ = lo;
  if (sel_ > hi) sel_ = hi;
  if (!visible(sel_)) {
    uint64_t n = 0;
    if (next(sel_, n)) sel_ = n;
    else if (prev(sel_, n)) sel_ = n;
  }
  // The top row: the selection stays on the page.  The page ends with the
  // selection when it follows the newest entry, when the top row is no
  // longer in the view, or when the selection went below the page.
  bool anchor = follow_ || top_ < lo || top_ > sel_ || !visible(top_);
  if (!anchor) {
    int steps = 0;
    for (uint64_t k = top_; k != sel_;) {
      uint64_t n = 0;
      if (!next(k, n) || ++steps >= rows_) {
        anchor = true;
        break;
      }
      k = n;
    }
  }
  if (anchor) {
    uint64_t t = sel_;
    for (int k = 1; k < rows_; ++k) {
      uint64_t p = 0;
      if (!prev(t, p)) break;
      t = p;
    }
    top_ = t;
  }
}

void ExchangeList::set_rows(int rows) { rows_ = std::max(rows, 1); }

void ExchangeList::up() {
  settle();
  uint64_t p = 0;
  if (has_sel_ && prev(sel_, p)) {
    sel_ = p;
    follow_ = false;
    if (sel_ < top_) top_ = sel_;
  }
}

void ExchangeList::down() {
  settle();
  uint64_t n = 0;
  if (has_sel_ && next(sel_, n)) {
    sel_ = n;
    uint64_t l = 0;
    follow_ = last(l) && l == sel_;
  }
}

void ExchangeList::page_up() {
  settle();
  for (int k = 1; k < rows_; ++k) {
    uint64_t p = 0;
    if (!has_sel_ || !prev(sel_, p)) break;
    sel_ = p;
    follow_ = false;
  }
  if (sel_ < top_) top_ = sel_;
}

void ExchangeList::page_down() {
  settle();
  for (int k = 1; k < rows_; ++k) {
    uint64_t n = 0;
    if (!has_sel_ || !next(sel_, n)) break;
    sel_ = n;
  }
  uint64_t l = 0;
  follow_ = has_sel_ && last(l) && l == sel_;
}

void ExchangeList::home() {
  uint64_t f = 0;
  if (!first(f)) return;
  sel_ = top_ = f;
  has_sel_ = true;
  follow_ = false;
}

void ExchangeList::end() {
  follow_ = true;
  settle();
}

void ExchangeList::toggle_pause() {
  // While paused the view ends where it stood; a selection that followed
  // the newest entry goes on following it once the pause ends.
  paused_ = !paused_;
  frozen_end_ = base_ + items_.size();
}

std::size_t ExchangeList::unseen() const {
  if (!paused_) return 0;
  const uint64_t live = base_ + items_.size();
  return live > frozen_end_ ? static_cast<std::size_t>(live - frozen_end_) : 0;
}

void ExchangeList::toggle_problems_only() {
  problems_only_ = !problems_only_;
  // The filter changes what the rows hold: the page is laid out again,
  // ending with the selection (or the nearest entry left).
  top_ = base_ + items_.size();
}

std::vector<uint64_t> ExchangeList::page() const {
  settle();
  std::vector<uint64_t> out;
  if (!has_sel_) return out;
  uint64_t k = top_;
  out.push_back(k);
  while (static_cast<int>(out.size()) < rows_) {
    uint64_t n = 0;
    if (!next(k, n)) break;
    out.push_back(k = n);
  }
  return out;
}

bool ExchangeList::has_selection() const {
  settle();
  return has_sel_;
}

uint64_t ExchangeList::selected() const {
  settle();
  return sel_;
}

}  // namespace monitor
