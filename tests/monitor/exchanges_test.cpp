// The monitor's list and its view: what the rows hold, what the filter
// keeps, where the keys and a pause leave the selection.
#include "monitor/exchanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/screen.h"
#include "protocol/decoder.h"

namespace {

using monitor::ExchangeList;
using protocol::Dir;

// Feeds a decoder with frames and replies as a line would carry them and
// puts what it gives out into the list.
struct Line {
  protocol::Decoder dec;
  ExchangeList list{1000};
  // Each chunk moves this on by 10'000 before the decoder sees it, so the first is stamped
  // 1'010'000 and no two share a time.
  int64_t t = 1'000'000;
  void tx(const std::string& payload) { feed(Dir::Tx, frame(payload)); }
  void rx(const std::string& bytes) { feed(Dir::Rx, bytes); }
  void raw(Dir d, const std::string& bytes) { feed(d, bytes); }
  static std::string frame(const std::string& payload) {
    // Copied by iterators, not through a C string, because a frame can hold zero bytes.
    const auto f = protocol::frame_of(payload);
    return std::string(f.begin(), f.end());
  }
  void feed(Dir d, const std::string& bytes) {
    std::vector<protocol::Record> out;
    t += 10'000;
    dec.feed(d, bytes, t, out);
    for (auto& r : out) list.add(std::move(r));
  }
  // Takes what the decoder still holds back when no further bytes will come to complete it.
  void finish() {
    std::vector<protocol::Record> out;
    dec.finish(out);
    for (auto& r : out) list.add(std::move(r));
  }
  // n status reads, each acknowledged; those in `refused` answered NAK.
  void exchanges(int n, const std::vector<int>& refused = {}) {
    // The index starts at 0 in every call, so `refused` counts within the batch and not by list
    // id: after ten exchanges, exchanges(2, {1}) refuses id 11.
    for (int i = 0; i < n; ++i) {
      tx("\x1b\x13");
      bool nak = false;
      for (int k : refused) nak |= k == i;
      // The explicit length keeps the two zero status bytes; without it the string would end after
      // 0x06.
      rx(nak ? std::string("\x15") : std::string("\x06\x00\x00", 3));
    }
  }
};

// The call's parentheses also shield the commas, which a bare braced list would pass to EXPECT_EQ
// as extra arguments.
std::vector<uint64_t> ids(std::initializer_list<uint64_t> v) { return v; }

TEST(MonitorList, AFrameAndItsReplyAreOneRowThatNamesTheCommandAndTheRefusal) {
  Line l;
  l.tx("\x1b\x0e");
  // An acknowledged frame can still be a refusal: here the 04 in the second status byte makes it
  // one, while 06 00 00 counts as success.
  l.rx(std::string("\x06\x00\x04", 3));
  ASSERT_EQ(l.list.size(), 1u);
  const monitor::Exchange& x = *l.list.find(0);
  EXPECT_TRUE(x.has_frame && x.has_reply);
  EXPECT_TRUE(x.refused());
  EXPECT_TRUE(x.problem());
  const std::string row = monitor::list_row(x);
  EXPECT_EQ(row.size(), 80u);
  EXPECT_NE(row.find("CancelaCupomFiscal"), std::string::npos) << row;
  EXPECT_NE(row.find("ACK 00 04"), std::string::npos) << row;
  EXPECT_EQ(l.list.counts().frames, 1u);
  EXPECT_EQ(l.list.counts().refusals, 1u);
}

TEST(MonitorList, GarbageIsARowOfStrayBytesThatStandsOutAndKeepsItsLength) {
  Line l;
  // The second argument caps the bytes kept per side; the row must still tell the full length,
  // 300, so the count can't come from the cut copy.
  l.list = ExchangeList(1000, 8);
  std::string junk(300, '\xAA');
  l.raw(Dir::Rx, junk);
  l.finish();
  ASSERT_GE(l.list.size(), 1u);
  const monitor::Exchange& x = *l.list.find(0);
  EXPECT_TRUE(x.problem());
  EXPECT_LE(x.frame.bytes.size(), 8u) << "the bytes kept are cut";
  EXPECT_NE(x.frame_line.find("[300]"), std::string::npos) << x.frame_line;
  EXPECT_GE(l.list.counts().errors, 1u);
}

TEST(MonitorList, TheViewFollowsTheNewestUntilMovedAndPagesThroughTheHistory) {
  Line l;
  l.list.set_rows(3);
  l.exchanges(10);
  EXPECT_EQ(l.list.page(), ids({7, 8, 9}));
  EXPECT_EQ(l.list.selected(), 9u);
  l.list.up();
  l.exchanges(1);  // a new one does not move a selection the user moved
  EXPECT_EQ(l.list.selected(), 8u);
  EXPECT_EQ(l.list.page(), ids({7, 8, 9}));
  // A page step is one row less than the view, so one row stays in sight: with 3 rows the
  // selection goes from 8 to 6.
  l.list.page_up();
  EXPECT_EQ(l.list.selected(), 6u);
  EXPECT_EQ(l.list.page(), ids({6, 7, 8}));
  l.list.home();
  EXPECT_EQ(l.list.page(), ids({0, 1, 2}));
  l.list.page_down();
  EXPECT_EQ(l.list.selected(), 2u);
  l.list.page_down();
  EXPECT_EQ(l.list.selected(), 4u);
  EXPECT_EQ(l.list.page(), ids({2, 3, 4}));
  l.list.end();
  EXPECT_EQ(l.list.selected(), 10u);
  l.exchanges(1);
  EXPECT_EQ(l.list.selected(), 11u) << "End follows the newest again";
  // Down to the newest follows too.
  l.list.up();
  l.list.down();
  l.exchanges(1);
  EXPECT_EQ(l.list.selected(), 12u);
}

TEST(MonitorList, TheFilterKeepsOnlyRefusalsAndErrorsAndGivesTheWholeListBack) {
  Line l;
  l.list.set_rows(5);
  l.exchanges(10, {2, 5, 9});
  // Ids are not renumbered by the filter; the page just skips the exchanges that went well.
  l.list.toggle_problems_only();
  EXPECT_EQ(l.list.page(), ids({2, 5, 9}));
  EXPECT_EQ(l.list.selected(), 9u);
  l.list.up();
  EXPECT_EQ(l.list.selected(), 5u);
  l.exchanges(2, {1});  // ids 10 (ok) and 11 (refused)
  EXPECT_EQ(l.list.page(), ids({2, 5, 9, 11}));
  l.list.toggle_problems_only();
  EXPECT_EQ(l.list.selected(), 5u) << "the selection stays on its exchange";
  // Where the window lies is left open: only that it is full, 5 of the 12 exchanges, and holds the
  // selection.
  const auto page = l.list.page();
  EXPECT_NE(std::find(page.begin(), page.end(), 5u), page.end());
  EXPECT_EQ(page.size(), 5u);
}

TEST(MonitorList, APauseFreezesTheViewWhileTheListFillsAndCountsWhatIsUnseen) {
  Line l;
  l.list.set_rows(4);
  l.exchanges(4);
  l.list.toggle_pause();
  // These get ids 4 to 6, stored at once but kept out of the page until the pause ends.
  l.exchanges(3);
  EXPECT_EQ(l.list.size(), 7u);
  EXPECT_EQ(l.list.unseen(), 3u);
  EXPECT_EQ(l.list.page(), ids({0, 1, 2, 3}));
  l.list.down();
  EXPECT_EQ(l.list.selected(), 3u) << "nothing past the pause";
  l.list.toggle_pause();
  EXPECT_EQ(l.list.unseen(), 0u);
  EXPECT_EQ(l.list.page(), ids({3, 4, 5, 6}));
  EXPECT_EQ(l.list.selected(), 6u) << "a selection that followed goes on following";
}

TEST(MonitorList, TheOldestGoAndTheSelectionOnThemMovesToTheOldestLeft) {
  Line l;
  l.list = ExchangeList(5);
  // Set after the list is replaced, since the new list would not have the row count given to the
  // old one.
  l.list.set_rows(2);
  l.exchanges(5);
  l.list.home();
  EXPECT_EQ(l.list.selected(), 0u);
  // Eight exchanges into room for five drop ids 0 to 2, so the selection on 0 lands on 3.
  l.exchanges(3);
  EXPECT_EQ(l.list.size(), 5u);
  EXPECT_EQ(l.list.find(0), nullptr);
  EXPECT_EQ(l.list.selected(), 3u);
  EXPECT_EQ(l.list.page(), ids({3, 4}));
}

TEST(MonitorList, NotesOfTheLineAreRowsAndAnEndGoneStandsOut) {
  Line l;
  l.list.add_note(5'000'000, "impressora desconectada", true);
  l.list.add_note(6'000'000, "impressora de volta", false);
  EXPECT_TRUE(l.list.find(0)->problem());
  EXPECT_FALSE(l.list.find(1)->problem());
  EXPECT_NE(monitor::list_row(*l.list.find(0)).find("impressora desconectada"), std::string::npos);
}

TEST(MonitorDetail, AnExchangeOpenedShowsEveryFieldAndBothSidesInHex) {
  Line l;
  // The literal is split because a hex escape takes every hex digit after it, so \x0e followed by
  // 123 would be read as one number. The payload is 2 + 11 + 30 = 43 bytes, and the 2D 00 expected
  // below is 45, two more, low byte first.
  l.tx(std::string("\x1b\x0e") + "12345678901" + std::string(30, ' '));
  l.rx(std::string("\x06\x00\x00", 3));
  std::string all;
  for (const auto& s : monitor::detail_lines(*l.list.find(0))) all += s + "\n";
  EXPECT_NE(all.find("CancelaCupomFiscal"), std::string::npos) << all;
  EXPECT_NE(all.find("12345678901"), std::string::npos) << all;
  EXPECT_NE(all.find("02 2D 00 1B 0E 31 32"), std::string::npos) << all;
  EXPECT_NE(all.find("06 00 00"), std::string::npos) << all;
  EXPECT_NE(all.find("ST1 00  ST2 00"), std::string::npos) << all;
}

}  // namespace
