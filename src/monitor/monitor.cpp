#include "monitor/monitor.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "monitor/exchanges.h"
#include "monitor/screen.h"
#include "monitor/trace.h"
#include "platform/platform.h"
#include "platform/relay.h"
#include "protocol/decoder.h"
#include "ui/console.h"

namespace monitor {

namespace {

int64_t wall_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

struct State {
  Options opt;
  platform::Relay relay;
  protocol::Decoder decoder;
  ExchangeList list;
  Trace trace;
  bool detail = false;
  uint64_t detail_id = 0;
  int detail_top = 0;
};
std::unique_ptr<State> g;

const char* side_name(platform::RelaySide s) { return s == platform::RelaySide::Pos ? "PDV" : "impressora"; }
const char* side_word(platform::RelaySide s) { return s == platform::RelaySide::Pos ? "pos" : "printer"; }

// Takes what the relay handed over: each copy decoded, traced, listed.
void take_events(std::vector<platform::RelayEvent>& events, std::vector<protocol::Record>& recs) {
  events.clear();
  g->relay.take(events);
  for (platform::RelayEvent& ev : events) {
    using K = platform::RelayEvent::Kind;
    switch (ev.kind) {
      case K::Data: {
        const auto dir = ev.side == platform::RelaySide::Pos ? protocol::Dir::Tx : protocol::Dir::Rx;
        g->trace.chunk(dir, ev.bytes.data(), ev.bytes.size(), ev.wall_us);
        g->decoder.feed(dir, ev.bytes.data(), ev.bytes.size(), ev.wall_us, recs);
        break;
      }
      case K::Gone:
      case K::Back: {
        const bool gone = ev.kind == K::Gone;
        // What was half read on that end will not be finished.
        g->decoder.finish(recs);
        for (protocol::Record& r : recs) {
          g->trace.record(r);
          g->list.add(std::move(r));
        }
        recs.clear();
        std::string text = std::string(side_name(ev.side)) + (gone ? " desconectado" : " de volta");
        if (gone && !ev.detail.empty()) text += " (" + ev.detail + ")";
        if (gone) text += "; procurando de novo";
        g->trace.note(ev.wall_us, text, gone ? "gone" : "back", side_word(ev.side));
        g->list.add_note(ev.wall_us, text, gone);
        break;
      }
      case K::Lost: break;  // counted in the foot line
    }
    for (protocol::Record& r : recs) {
      g->trace.record(r);
      g->list.add(std::move(r));
    }
    recs.clear();
  }
}

LineState line_state() {
  LineState s;
  const Options& o = g->opt;
  s.passive = !o.tap_tx.empty();
  s.pos_path = s.passive ? o.tap_tx : (o.pos_link.empty() ? o.pos : o.pos_link);
  s.printer_path = s.passive ? o.tap_rx : o.printer;
  const platform::RelayCounts c = g->relay.counts();
  for (int i = 0; i < 2; ++i) {
    s.up[i] = c.up[i];
    s.bytes[i] = c.bytes[i];
  }
  s.lost = c.lost[0] + c.lost[1];
  s.dropped = c.dropped_bytes;
  return s;
}

void draw() {
  if (g->detail) {
    const Exchange* x = g->list.find(g->detail_id);
    if (!x) {
      g->detail = false;
    } else {
      draw_detail(detail_lines(*x), g->detail_top);
      return;
    }
  }
  draw_list(g->list, line_state());
}

bool is_char(int key, char c) {
  const int ch = key & 0xFF;
  return ch == c || ch == c - 'a' + 'A';
}

// False when the key leaves the monitor.
bool on_key(int key) {
  constexpr int kEsc = 0x011B;
  const int ch = key & 0xFF;
  const int scan = (key >> 8) & 0xFF;
  if (is_char(key, 'q')) return false;
  if (g->detail) {
    if (key == kEsc || ch == '\r') {
      g->detail = false;
    } else if (ch == 0) {
      switch (scan) {
        case 0x48: --g->detail_top; break;
        case 0x50: ++g->detail_top; break;
        case 0x49: g->detail_top -= kDetailRows - 1; break;
        case 0x51: g->detail_top += kDetailRows - 1; break;
        case 0x47: g->detail_top = 0; break;
        case 0x4F: g->detail_top = 1 << 20; break;
        default: break;
      }
    }
    return true;
  }
  ExchangeList& l = g->list;
  if (key == kEsc) return false;
  if (ch == '\r') {
    if (l.has_selection()) {
      g->detail = true;
      g->detail_id = l.selected();
      g->detail_top = 0;
    }
  } else if (is_char(key, 'p')) {
    l.toggle_pause();
  } else if (is_char(key, 'e')) {
    l.toggle_problems_only();
  } else if (ch == 0) {
    switch (scan) {
      case 0x48: l.up(); break;
      case 0x50: l.down(); break;
      case 0x49: l.page_up(); break;
      case 0x51: l.page_down(); break;
      case 0x47: l.home(); break;
      case 0x4F: l.end(); break;
      default: break;
    }
  }
  return true;
}

}  // namespace

std::string check_options(const Options& o) {
  if (!platform::relay_baud_supported(o.baud)) return "--baud " + std::to_string(o.baud) + " is not a line speed";
  const bool passive = !o.tap_tx.empty() || !o.tap_rx.empty();
  if (passive) {
    if (o.tap_tx.empty() || o.tap_rx.empty()) return "--monitor's passive mode needs --tap-tx and --tap-rx";
    if (!o.printer.empty() || !o.pos.empty() || !o.pos_link.empty())
      return "--tap-tx and --tap-rx listen only: --printer, --pos and --pos-link do not go with them";
    return {};
  }
  if (o.printer.empty()) return "--monitor needs --printer PATH (or --tap-tx and --tap-rx)";
  if (o.pos.empty() == o.pos_link.empty()) return "--monitor needs one of --pos PATH and --pos-link LINK";
  return {};
}

bool start(const Options& o, std::string& error) {
  error = check_options(o);
  if (!error.empty()) return false;
  g = std::make_unique<State>();
  g->opt = o;
  g->list.set_rows(kListRows);
  if (!o.trace.empty() && !g->trace.open(o.trace, o.trace_jsonl, error)) {
    error = "--trace: " + error;
    g.reset();
    return false;
  }
  platform::RelayOptions ro;
  ro.baud = o.baud;
  if (!o.tap_tx.empty()) {
    ro.passive = true;
    ro.pos.path = o.tap_tx;
    ro.printer.path = o.tap_rx;
  } else {
    ro.pos.path = o.pos_link.empty() ? o.pos : o.pos_link;
    ro.pos.own_pty = !o.pos_link.empty();
    ro.printer.path = o.printer;
  }
  if (!g->relay.start(ro, error)) {
    g.reset();
    return false;
  }
  platform::at_exit([] {
    if (!g) return;
    g->relay.stop();
    std::vector<protocol::Record> recs;
    g->decoder.finish(recs);
    for (const protocol::Record& r : recs) g->trace.record(r);
    g->trace.close();
  });
  return true;
}

void run() {
  platform::Keyboard& keys = *platform::current().keyboard;
  std::vector<platform::RelayEvent> events;
  std::vector<protocol::Record> recs;
  constexpr int64_t kDrawUs = 100'000;  // the screen follows a flood at 10 frames a second
  int64_t drawn_at = 0;
  bool dirty = true;
  for (;;) {
    const int64_t now = wall_now_us();
    int timeout = -1;
    auto until = [&](int64_t at) {
      const int ms = static_cast<int>(std::clamp<int64_t>((at - now + 999) / 1000, 0, 1 << 30));
      if (timeout < 0 || ms < timeout) timeout = ms;
    };
    if (auto dl = g->decoder.deadline()) until(*dl);
    if (dirty) until(drawn_at + kDrawUs);
    // Right after a drawing the copies are left to gather until the next
    // one is due (keys are still read at once): on a line at its own pace
    // this side then wakes ten times a second, not once a chunk.
    const bool gather = now - drawn_at < kDrawUs;
    if (gather) until(drawn_at + kDrawUs);
    // Counts move while an end is absent and retried: looked at again.
    const platform::RelayCounts c = g->relay.counts();
    if (!c.up[0] || !c.up[1]) until(now + 1'000'000);
    const platform::Keyboard::Woken w = keys.wait_key_or_readable(gather ? -1 : g->relay.wake_fd(), timeout);
    take_events(events, recs);
    if (!events.empty()) dirty = true;
    g->decoder.expire(wall_now_us(), recs);
    for (protocol::Record& r : recs) {
      g->trace.record(r);
      g->list.add(std::move(r));
      dirty = true;
    }
    recs.clear();
    g->trace.flush();
    bool now_draw = false;
    if (w == platform::Keyboard::Woken::key) {
      while (keys.key_waiting()) {
        const int key = keys.read_key(0);
        if (key == platform::Keyboard::kTimeout) break;
        if (!on_key(key)) platform::exit_process(0);
      }
      dirty = true;
      now_draw = true;
    }
    if (!c.up[0] || !c.up[1]) dirty = true;
    const int64_t t = wall_now_us();
    if (dirty && (now_draw || t - drawn_at >= kDrawUs)) {
      draw();
      ui::flush();
      drawn_at = t;
      dirty = false;
    }
  }
}

}  // namespace monitor
