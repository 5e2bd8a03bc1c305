// The state file as something found on disk: written by hand, replaced by
// something that is not a file, or wanted by two simulators at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "sim/simulator.h"
#include "sim/state_file.h"
#include "sim_test_util.h"
#include "support/scratch.h"

namespace {

using namespace simtest;
namespace fs = std::filesystem;

// A printer in use: a movement open, a reduction in its fiscal memory.
sim::PrinterData used_printer() {
  sim::PrinterData d = sim::default_printer(false);
  d.movement = {2023, 2, 15};
  d.z_done = {2023, 2, 14};
  d.last_z = {{2023, 2, 14}, 18, 30, 5};
  d.coo = 120;
  d.crz = 1;
  d.gt = 2468;
  sim::ZRecord z;
  z.crz = 1;
  z.coo = 119;
  z.when = d.last_z;
  z.movement = {2023, 2, 14};
  z.gt = 2468;
  z.rates = d.rates;
  d.fm.push_back(z);
  return d;
}

// The serialized state with tokens of the first line starting with `key`
// replaced (token 0 is the key itself).
std::string edited(const std::string& text, const std::string& key,
                   const std::vector<std::pair<int, std::string>>& tokens) {
  std::istringstream in(text);
  std::string out, line;
  bool done = false;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::vector<std::string> t;
    for (std::string w; l >> w;) t.push_back(w);
    if (!done && !t.empty() && t[0] == key) {
      for (const auto& [i, v] : tokens) t.at(size_t(i)) = v;
      line.clear();
      for (size_t i = 0; i < t.size(); ++i) line += (i ? " " : "") + t[i];
      done = true;
    }
    out += line + '\n';
  }
  EXPECT_TRUE(done) << "no line " << key;
  return out;
}

struct EditCase {
  const char* name;
  const char* key;
  std::vector<std::pair<int, std::string>> tokens;
  bool accepted;
};

class StateValues : public testing::TestWithParam<EditCase> {};

// "dates": movement y m d (1-3), last reduction's date (4-6), the last Z's
// date and time (7-12), clock offset (13).  "z": counters (1-8), then the
// reduction's date (9-11) and time.
TEST_P(StateValues, ImpossibleValuesRefuseTheFile) {
  const EditCase& c = GetParam();
  const std::string text = edited(sim::serialize_state(used_printer()), c.key, c.tokens);
  sim::PrinterData d;
  std::string err;
  EXPECT_EQ(sim::parse_state(text, d, err), c.accepted) << err;
  if (!c.accepted) {
    EXPECT_FALSE(err.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, StateValues,
    testing::Values(EditCase{"AsWritten", "dates", {}, true},
                    EditCase{"YearOfSevenDigits", "dates", {{1, "9999999"}}, false},
                    EditCase{"YearPastAnInt", "dates", {{1, "99999999999"}}, false},
                    EditCase{"MonthThirteen", "dates", {{2, "13"}}, false},
                    EditCase{"MonthZero", "dates", {{2, "0"}}, false},
                    EditCase{"February30", "dates", {{3, "30"}}, false},
                    EditCase{"February29OfACommonYear", "dates", {{3, "29"}}, false},
                    EditCase{"February29OfALeapYear", "dates", {{1, "2024"}, {3, "29"}}, true},
                    EditCase{"NoDateAtAll", "dates", {{1, "0"}, {2, "0"}, {3, "0"}}, true},
                    EditCase{"YearWithoutMonthAndDay", "dates", {{1, "2023"}, {2, "0"}, {3, "0"}}, false},
                    EditCase{"Hour24", "dates", {{10, "24"}}, false},
                    EditCase{"Second60", "dates", {{12, "60"}}, false},
                    EditCase{"ClockCenturiesAway", "dates", {{13, "99999999999"}}, false},
                    EditCase{"ClockAnHourBack", "dates", {{13, "-3600"}}, true},
                    EditCase{"NegativeCounter", "counters", {{1, "-1"}}, false},
                    EditCase{"CounterWithLetters", "counters", {{1, "12x"}}, false},
                    EditCase{"CounterPastItsWidth", "counters", {{1, "100000000"}}, false},
                    EditCase{"GrandTotalOfNineteenDigits", "gt", {{1, "1000000000000000000"}}, false},
                    EditCase{"GrandTotalPastSixtyFourBits", "gt", {{1, "99999999999999999999"}}, false},
                    EditCase{"FlagTwo", "rate", {{2, "2"}}, false},
                    EditCase{"RateOver100Percent", "rate", {{1, "10000"}}, false},
                    EditCase{"ReductionOnDay32", "z", {{11, "32"}}, false},
                    EditCase{"ReductionYearOfSevenDigits", "z", {{9, "9999999"}}, false},
                    EditCase{"NegativeReductionCounter", "z", {{2, "-119"}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

class StateFileOnDisk : public testing::Test {
 protected:
  testing_support::ScratchDir scratch_{"ecfsim-test-"};
  fs::path dir_ = scratch_.path();
};

// Each of these in place of the state file is refused at once (a FIFO
// would hold open() or read() for ever, /dev/zero never ends), with the
// path and the reason.
TEST_F(StateFileOnDisk, WhatIsNotARegularFileOrIsTooLargeIsRefused) {
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* reason;
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"huge",
       [](const fs::path& p) {
         std::ofstream(p) << "ecf-sim-state 1\n";
         fs::resize_file(p, sim::kMaxStateBytes + 1);
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir_ / c.name;
    c.make(p);
    std::string text, err;
    bool exists = false;
    EXPECT_FALSE(sim::read_file(p, text, exists, err));
    EXPECT_NE(err.find(p.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_TRUE(text.empty());

    // The simulator refuses to start on it, and leaves it as it was.
    sim::Options o;
    o.state_file = p;
    sim::Simulator s(o);
    EXPECT_FALSE(s.start(err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_directory(dir_ / "directory"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "zero"));
}

// Links planted under the names the save's temporary could take (the old
// fixed one and the next ones of this process) are passed over, never
// followed: what they point to is untouched, the state is saved, and no
// temporary is left.
TEST_F(StateFileOnDisk, APlantedTemporaryNameIsNeverFollowed) {
  const fs::path target = dir_ / "alvo";
  std::ofstream(target) << "intocado";
  const std::string state = (dir_ / "printer.state").string();
  const std::string pid = std::to_string(getpid());
  fs::create_symlink(target, state + ".tmp." + pid);
  for (int n = 0; n < 50; ++n) fs::create_symlink(target, state + ".tmp." + pid + "." + std::to_string(n));
  std::string err;
  ASSERT_TRUE(sim::write_file_atomic(state, "ecf-sim-state 1\n", err)) << err;
  std::ifstream t(target);
  std::stringstream ts;
  ts << t.rdbuf();
  EXPECT_EQ(ts.str(), "intocado");
  std::ifstream f(state);
  std::stringstream fsb;
  fsb << f.rdbuf();
  EXPECT_EQ(fsb.str(), "ecf-sim-state 1\n");
  size_t regular = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    if (!fs::is_symlink(e.path())) ++regular;
  EXPECT_EQ(regular, 2u) << "the target and the state only";
}

// Two simulators on one state file would each save over the other's
// reductions: the second is refused, naming the file, until the first ends.
TEST_F(StateFileOnDisk, ASecondSimulatorOnTheSameStateIsRefused) {
  sim::Options o;
  o.state_file = dir_ / "printer.state";
  auto first = std::make_unique<sim::Simulator>(o);
  std::string err;
  ASSERT_TRUE(first->start(err)) << err;

  sim::Simulator second(o);
  EXPECT_FALSE(second.start(err));
  EXPECT_NE(err.find(o.state_file + ": in use by another simulator"), std::string::npos) << err;

  // Another state file beside it is another printer.
  sim::Options other = o;
  other.state_file = dir_ / "other.state";
  sim::Simulator third(other);
  EXPECT_TRUE(third.start(err)) << err;

  first.reset();
  sim::Simulator again(o);
  EXPECT_TRUE(again.start(err)) << err;
}

}  // namespace
