/*
 * Checks how the simulator's settings are read from text: a comma-separated list, a command line,
 * and a date with time. Each parse fills a fresh sim::Options and either succeeds with the
 * expected values or fails with a message. The same options are tried in both forms, so a change
 * to one parser has to be matched in the other.
 */
#include <gtest/gtest.h>

#include "sim/simulator.h"

namespace {

// The fields after ok are compared just for lists that are accepted; in the refused rows they are
// fillers. The accepted rows also pin the defaults: vanish is -1 and seed is 1 when the list does
// not set them.
struct ListCase {
  const char* list;
  bool ok;
  bool mfd, ticket;
  double nak, drop;
  unsigned delay, baud;
  long vanish;
  uint64_t seed;
  const char* paper;
};

TEST(SimOptions, CommaListTable) {
  // Rates must lie between 0 and 1, so 1.5 and -0.1 are refused. A switch such as mfd takes no
  // value, while paper must have one. Options may follow fault= in the same list and land in the
  // same Options.
  const ListCase table[] = {
      {"", true, false, false, 0, 0, 0, 0, -1, 1, ""},
      {"mfd,ticket", true, true, true, 0, 0, 0, 0, -1, 1, ""},
      {"mfd,paper=/tmp/p.txt,state=/tmp/s", true, true, false, 0, 0, 0, 0, -1, 1, "/tmp/p.txt"},
      {"fault=nak=0.1,seed=7", true, false, false, 0.1, 0, 0, 0, -1, 7, ""},
      {"fault=nak=0.1,drop=0.25,delay=20,baud=9600", true, false, false, 0.1, 0.25, 20, 9600, -1, 1, ""},
      {"vanish-after=3,ignore-rts", true, false, false, 0, 0, 0, 0, 3, 1, ""},
      {"nak=1.5", false, false, false, 0, 0, 0, 0, -1, 1, ""},
      {"drop=-0.1", false, false, false, 0, 0, 0, 0, -1, 1, ""},
      {"seed=x", false, false, false, 0, 0, 0, 0, -1, 1, ""},
      {"colour", false, false, false, 0, 0, 0, 0, -1, 1, ""},
      {"paper=", false, false, false, 0, 0, 0, 0, -1, 1, ""},
      {"mfd=1", false, false, false, 0, 0, 0, 0, -1, 1, ""},
  };
  for (const ListCase& c : table) {
    SCOPED_TRACE(c.list);
    sim::Options o;
    std::string err;
    EXPECT_EQ(sim::parse_option_list(c.list, o, err), c.ok) << err;
    if (!c.ok) {
      EXPECT_FALSE(err.empty());
      continue;
    }
    EXPECT_EQ(o.mfd, c.mfd);
    EXPECT_EQ(o.ticket, c.ticket);
    EXPECT_DOUBLE_EQ(o.nak, c.nak);
    EXPECT_DOUBLE_EQ(o.drop, c.drop);
    EXPECT_EQ(o.delay_ms, c.delay);
    EXPECT_EQ(o.baud, c.baud);
    EXPECT_EQ(o.vanish_after, c.vanish);
    EXPECT_EQ(o.seed, c.seed);
    EXPECT_EQ(o.paper_file, c.paper);
  }
}

TEST(SimOptions, FaultsOnChosenFramesAndBytes) {
  sim::Options o;
  std::string err;
  // Colons separate the numbers inside one option because the comma already ends it. The positions
  // are given out of order on purpose, to show that they come back sorted.
  ASSERT_TRUE(sim::parse_option_list("nak-frames=7:8,pause-after=65600:1000,pause-ms=500,flood-after=3,endless-cmc7",
                                     o, err))
      << err;
  EXPECT_EQ(o.nak_frames, (std::vector<long>{7, 8}));
  EXPECT_EQ(o.pause_after, (std::vector<uint64_t>{1000, 65600})) << "in the order of the stream";
  EXPECT_EQ(o.pause_ms, 500u);
  EXPECT_EQ(o.flood_after, 3);
  EXPECT_TRUE(o.endless_cmc7);
  // Frames count from 1, so 0 is refused. In 1,,2 the commas leave an empty entry and a bare 2,
  // neither of which is an option.
  for (const char* bad : {"nak-frames=", "nak-frames=0", "nak-frames=2:x", "pause-after=1,,2", "pause-ms=-1",
                          "flood-after=x", "endless-cmc7=1"}) {
    sim::Options b;
    EXPECT_FALSE(sim::parse_option_list(bad, b, err)) << bad;
  }
}

TEST(SimOptions, ArgvForm) {
  // Values are given both as a following argument and after an equals sign. The second --fault
  // adds to the first: nak and garble must still hold when ignore-rts is read. The count passed
  // below, 13, includes the program name.
  const char* argv[] = {"ecf-sim", "--mfd", "--state", "s.txt", "--paper=p.txt", "--fault", "nak=0.5,garble=0.01",
                        "--fault", "ignore-rts", "--seed", "42", "--link", "/tmp/ecf"};
  sim::Options o;
  std::string err;
  ASSERT_TRUE(sim::parse_args(13, const_cast<char**>(argv), o, err)) << err;
  EXPECT_TRUE(o.mfd);
  EXPECT_EQ(o.state_file, "s.txt");
  EXPECT_EQ(o.paper_file, "p.txt");
  EXPECT_DOUBLE_EQ(o.nak, 0.5);
  EXPECT_DOUBLE_EQ(o.garble, 0.01);
  EXPECT_TRUE(o.ignore_rts);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.link_path, "/tmp/ecf");

  // The first list is spelled out as a vector so that the element type can be deduced; the nested
  // braces after it could not supply it.
  for (std::vector<const char*> bad : {std::vector<const char*>{"ecf-sim", "--state"},
                                       {"ecf-sim", "--fault", "nak"},
                                       {"ecf-sim", "--bogus"},
                                       {"ecf-sim", "--seed", "-1"}}) {
    sim::Options b;
    EXPECT_FALSE(sim::parse_args(int(bad.size()), const_cast<char**>(bad.data()), b, err)) << bad.back();
  }
}

// What a user who left out a value, or gave a wrong one, is told.
TEST(SimOptions, MistakesAreNamed) {
  struct Case {
    const char* list;
    const char* said;
  };
  // The message names the option at fault even when a valid one comes before it, as in mfd,state.
  // A date that does not exist is quoted back whole.
  for (const Case& c : {Case{"paper", "paper needs =FILE"}, Case{"paper=", "paper needs =FILE"},
                        Case{"mfd,state", "state needs =FILE"}, Case{"link=", "link needs =FILE"},
                        Case{"clock", "clock needs =YYYY-MM-DD HH:MM"},
                        Case{"clock=2027-02-30 10:00", "clock wants \"YYYY-MM-DD HH:MM\": 2027-02-30 10:00"},
                        Case{"colour", "unknown simulator option: colour"}}) {
    sim::Options o;
    std::string err;
    EXPECT_FALSE(sim::parse_option_list(c.list, o, err)) << c.list;
    EXPECT_EQ(err, c.said) << c.list;
  }
}

TEST(SimOptions, ClockTable) {
  struct Case {
    const char* text;
    bool ok;
    int64_t wall_s;  // seconds since the epoch, when ok
  };
  // The text must have exactly this shape, with two-digit months and no seconds, and name a real
  // date: 29 February passes in 2028 and fails in 2027. No time zone is applied: 2027-01-02 is day
  // 20820 from the epoch, and 20820 x 86400 + 30600 for 08:30 gives 1798878600.
  for (const Case& c : {Case{"2027-01-02 08:30", true, 1798878600}, Case{"1970-01-01 00:00", true, 0},
                        Case{"2028-02-29 23:59", true, 1835481540}, Case{"2027-02-29 10:00", false, 0},
                        Case{"2027-13-01 10:00", false, 0}, Case{"2027-01-01 24:00", false, 0},
                        Case{"2027-01-01 10:60", false, 0}, Case{"2027-1-01 10:00", false, 0},
                        Case{"2027-01-01T10:00", false, 0}, Case{"2027-01-01 10:00:00", false, 0},
                        Case{"1969-12-31 23:59", false, 0}, Case{"", false, 0}}) {
    // Starts at -1 so that the epoch's own result, 0, has to be written by the parser.
    int64_t s = -1;
    EXPECT_EQ(sim::parse_clock(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s, c.wall_s) << c.text;
    }
  }
  sim::Options o;
  std::string err;
  ASSERT_TRUE(sim::parse_option_list("mfd,clock=2027-01-02 08:30", o, err)) << err;
  EXPECT_EQ(o.clock_s, 1798878600);
  // The date and time hold a space but travel as one argument.
  const char* argv[] = {"ecf-sim", "--clock", "2027-01-02 08:30"};
  sim::Options a;
  ASSERT_TRUE(sim::parse_args(3, const_cast<char**>(argv), a, err)) << err;
  EXPECT_EQ(a.clock_s, 1798878600);
}

}  // namespace
