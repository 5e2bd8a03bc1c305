// The simulator on a real pty, as the console meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/faults.h"
#include "sim/line_client.h"
#include "sim/simulator.h"
#include "sim_test_util.h"
#include "support/scratch.h"

namespace {

using namespace simtest;
namespace fs = std::filesystem;

struct Line {
  sim::Simulator s;
  sim::LineClient c;
  explicit Line(sim::Options o = {}) : s(std::move(o)) {
    std::string err;
    EXPECT_TRUE(s.start(err)) << err;
    EXPECT_TRUE(c.open(s.slave_path(), err)) << err;
  }
  Bytes ask(const Bytes& payload, size_t n) {
    EXPECT_TRUE(c.send(sim::make_frame(payload)));
    return c.receive(n, 5000);
  }
};

TEST(SimPty, RoundTripStatusAndRegister) {
  Line l;
  EXPECT_EQ(l.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));
  Bytes reg = l.ask(Bytes{sim::kESC, '#', 0}, 1 + 15 + 2);
  ASSERT_EQ(reg.size(), 18u);
  EXPECT_EQ(reg[0], sim::kACK);
  EXPECT_EQ(std::string(reg.begin() + 1, reg.begin() + 16), "SO0210000065432");
  // Under FS the return code follows.
  EXPECT_EQ(l.ask(cmd(19, "", true), 5), (Bytes{sim::kACK, 0, 0, 0, 0}));
}

TEST(SimPty, BadChecksumIsAnsweredNak) {
  Line l;
  Bytes f = sim::make_frame(cmd(19));
  f.back() ^= 0x40;
  ASSERT_TRUE(l.c.send(f));
  EXPECT_EQ(l.c.receive(1, 5000), (Bytes{sim::kNAK}));
  EXPECT_EQ(l.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));
}

TEST(SimPty, LargeFiscalMemoryDumpArrivesWhole) {
  Line l;
  Bytes r = l.ask(cmd(11, "MF2"), 1 + 524288 + 2);
  ASSERT_EQ(r.size(), 1u + 524288 + 2);
  EXPECT_EQ(r[0], sim::kACK);
  EXPECT_EQ(l.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));  // still in step
}

TEST(SimPty, NakFaultAndVanish) {
  sim::Options o;
  o.nak = 1;
  o.vanish_after = 2;
  Line l(o);
  EXPECT_EQ(l.ask(cmd(19), 1), (Bytes{sim::kNAK}));
  EXPECT_EQ(l.ask(cmd(19), 1), (Bytes{sim::kNAK}));
  // After its second frame the device goes away.
  EXPECT_TRUE(l.s.wait(-1));
  EXPECT_FALSE(l.s.serving());
  EXPECT_TRUE(l.c.hung_up(5000));
}

// The faults that act on chosen frames and on the stream of a reply.
TEST(SimPty, NakChosenFramesOnly) {
  sim::Options o;
  o.nak_frames = {2, 3};
  Line l(o);
  EXPECT_EQ(l.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));
  EXPECT_EQ(l.ask(cmd(19), 1), (Bytes{sim::kNAK}));
  EXPECT_EQ(l.ask(cmd(19), 1), (Bytes{sim::kNAK}));
  EXPECT_EQ(l.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));
}

TEST(SimPty, ReplyPausesAfterTheChosenBytes) {
  sim::Options o;
  o.pause_after = {1000};
  o.pause_ms = 600000;
  Line l(o);
  ASSERT_TRUE(l.c.send(sim::make_frame(cmd(11, "MF"))));
  // The acknowledgement and 1000 bytes of the memory, then nothing (the
  // pause outlasts the case).
  EXPECT_EQ(l.c.receive(1001, 5000).size(), 1001u);
  EXPECT_TRUE(l.c.receive(1, 300).empty());
}

TEST(SimPty, FloodAfterAFrameAndEndlessChequeLine) {
  {
    sim::Options o;
    o.flood_after = 1;
    Line l(o);
    EXPECT_EQ(l.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));
    EXPECT_EQ(l.c.receive(100000, 5000), Bytes(100000, 'Z'));
  }
  {
    sim::Options o;
    o.endless_cmc7 = true;
    o.cmc7 = "<123>";
    Line l(o);
    const Bytes r = l.ask(Bytes{sim::kESC, 'L'}, 1 + 50000);
    ASSERT_EQ(r.size(), 50001u);
    EXPECT_EQ(r[0], sim::kACK);
    EXPECT_EQ(std::string(r.begin() + 1, r.begin() + 11), "<123><123>");
    EXPECT_EQ(std::count(r.begin(), r.end(), 0), 0) << "never the zero byte";
  }
}

TEST(SimPty, VanishAfterZeroFramesAnswersNothing) {
  // A device that is gone from the start: no frame is answered, and the
  // line hangs up by itself.
  sim::Options o;
  o.vanish_after = 0;
  sim::Simulator s(o);
  std::string err;
  ASSERT_TRUE(s.start(err)) << err;
  sim::LineClient c;
  // The device may already be gone when the console comes to open it.
  if (c.open(s.slave_path(), err)) {
    c.send(sim::make_frame(cmd(19)));
    ASSERT_TRUE(c.hung_up(5000));
    EXPECT_TRUE(c.receive(1, 200).empty());
  }
  EXPECT_TRUE(s.wait(-1));
  EXPECT_EQ(s.frames(), 0);
}

TEST(SimPty, PacedLineStillDeliversEveryByte) {
  sim::Options o;
  o.baud = 96000;  // 9600 bytes/s: the reply below takes a fraction of a second
  o.delay_ms = 5;
  Line l(o);
  Bytes r = l.ask(cmd(27), 1 + 219 + 2);
  EXPECT_EQ(r.size(), 222u);
}

TEST(SimPty, PaperAndStateFilesAcrossRuns) {
  const testing_support::ScratchDir scratch("ecfsim-test-");
  const fs::path dir = scratch.path();
  sim::Options o;
  o.paper_file = dir / "paper.txt";
  o.state_file = dir / "state";
  o.link_path = dir / "ttyECF";
  {
    Line l(o);
    EXPECT_TRUE(fs::is_symlink(o.link_path));
    for (const Bytes& c : {cmd(0), cmd(9, item9()), cmd(32, "A0000"), cmd(72, "0100000000001234"), cmd(34),
                           cmd(5)}) {
      Bytes r = l.ask(c, 3);
      ASSERT_EQ(r.size(), 3u);
      EXPECT_EQ(r[0], sim::kACK);
      EXPECT_EQ(r[2], 0) << "refused: command " << int(c[1]);
    }
    l.s.stop();
    EXPECT_FALSE(fs::exists(o.link_path));
  }
  const std::string paper = testing_support::read_file(o.paper_file);
  EXPECT_NE(paper.find("Bisc. Vitaminado"), std::string::npos);
  EXPECT_NE(paper.find("REDUÇÃO Z"), std::string::npos);
  {
    Line again(o);
    Bytes crz = again.ask(Bytes{sim::kESC, '#', 9}, 5);
    ASSERT_EQ(crz.size(), 5u);
    EXPECT_EQ(crz[2], 0x01);  // the reduction of the first run is remembered
  }
}

TEST(SimProgram, PrintsItsPathLinksItAndLeavesCleanlyOnEachSignal) {
  const std::string bin = ECF_SIM_BIN;
  if (bin.empty()) GTEST_SKIP() << "ecf-sim is not built";
  const testing_support::ScratchDir scratch("ecfsim-test-");
  const fs::path dir = scratch.path();
  // The program's first line arrives through a fifo, so the script blocks
  // until the simulator is serving instead of sleeping and looking; the
  // trap ends the simulator whatever step fails.
  fs::path script = dir / "run.sh";
  for (const char* sig : {"TERM", "INT", "HUP"}) {
    std::ofstream s(script);
    s << "set -e\n"
      << "d='" << dir.string() << "'\n"
      << "mkfifo \"$d/o\"\n"
      << "'" << bin << "' --link \"$d/tty\" --mfd > \"$d/o\" 2>/dev/null < /dev/null &\n"
      << "p=$!\n"
      << "trap 'kill $p 2>/dev/null || true' EXIT\n"
      << "exec 3<\"$d/o\"\n"
      << "read -t 20 path <&3\n"
      << "[ -L \"$d/tty\" ]\n"
      << "[ \"$(readlink \"$d/tty\")\" = \"$path\" ]\n"
      << "rm -f \"$d/o\"\n"
      << "kill -" << sig << " $p\n"
      << "wait $p\n"
      << "[ ! -e \"$d/tty\" ]\n";
    s.close();
    EXPECT_EQ(std::system(("bash '" + script.string() + "' > /dev/null 2>&1").c_str()), 0) << sig;
  }
  EXPECT_EQ(std::system(("'" + bin + "' --help > /dev/null").c_str()), 0);
  EXPECT_EQ(std::system(("[ \"$('" + bin + "' --version)\" = 'ecf-sim " ECF_VERSION "' ]").c_str()), 0);
  EXPECT_NE(std::system(("'" + bin + "' --bogus 2> /dev/null").c_str()), 0);
}

TEST(SimPty, StateFileThatCannotBeWrittenFailsTheStart) {
  sim::Options o;
  const testing_support::ScratchDir scratch("ecfsim-test-");
  o.state_file = (scratch.path() / "no" / "such" / "dir" / "state").string();
  sim::Simulator s(o);
  std::string err;
  EXPECT_FALSE(s.start(err));
  // The user is told about the file they named, not about our temporary.
  EXPECT_EQ(err.rfind(o.state_file + ": ", 0), 0u) << err;
  EXPECT_EQ(err.find(".tmp"), std::string::npos) << err;
}

TEST(SimPty, LinkOfALiveSimulatorIsRefusedAndEachRemovesOnlyItsOwn) {
  const testing_support::ScratchDir scratch("ecfsim-test-");
  const fs::path dir = scratch.path();
  sim::Options o;
  o.link_path = dir / "ttyECF";
  auto target = [&] { return fs::read_symlink(o.link_path).string(); };
  {
    Line first(o);
    const std::string first_pty = first.s.slave_path();
    ASSERT_EQ(target(), first_pty);
    // A second simulator on the same name would cut the first one's
    // console off; it is refused and the link stays as it was.
    sim::Simulator second(o);
    std::string err;
    EXPECT_FALSE(second.start(err));
    EXPECT_NE(err.find(o.link_path + ": in use"), std::string::npos) << err;
    EXPECT_NE(err.find(first_pty), std::string::npos) << err;
    second.stop();
    EXPECT_EQ(target(), first_pty);
    EXPECT_EQ(first.ask(cmd(19), 3), (Bytes{sim::kACK, 0, 0}));
  }
  EXPECT_FALSE(fs::is_symlink(o.link_path));

  // A stale link, left by a simulator that was killed, is taken over.
  fs::create_symlink(dir / "gone", o.link_path);
  {
    Line l(o);
    EXPECT_EQ(target(), l.s.slave_path());
    // The link was pointed elsewhere meanwhile: it is not ours to remove.
    fs::remove(o.link_path);
    fs::create_symlink(dir / "someone-else", o.link_path);
  }
  ASSERT_TRUE(fs::is_symlink(o.link_path));
  EXPECT_EQ(target(), (dir / "someone-else").string());
}

TEST(SimPty, ClockOptionPassesADayClosedByItsReduction) {
  const testing_support::ScratchDir scratch("ecfsim-test-");
  const fs::path dir = scratch.path();
  sim::Options o;
  o.state_file = dir / "state";
  int64_t day1 = 0, day2 = 0;
  ASSERT_TRUE(sim::parse_clock("2027-01-02 10:00", day1));
  ASSERT_TRUE(sim::parse_clock("2027-01-03 08:00", day2));
  auto date_of = [](Line& l) {
    Bytes r = l.ask(Bytes{sim::kESC, '#', 23}, 1 + 6 + 2);
    EXPECT_EQ(r.size(), 9u);
    return r.size() == 9u ? Bytes(r.begin() + 1, r.begin() + 4) : Bytes{};
  };
  const Bytes refused_st = {sim::kACK, 0x08, 0x01};
  o.clock_s = day1;
  {
    Line l(o);
    EXPECT_EQ(date_of(l), (Bytes{0x02, 0x01, 0x27}));
    for (const Bytes& c : {cmd(0), cmd(9, item9()), cmd(32, "A0000"), cmd(72, "0100000000001234"), cmd(34),
                           cmd(5)}) {
      const Bytes r = l.ask(c, 3);
      ASSERT_EQ(r.size(), 3u);
      EXPECT_EQ(r[2], 0) << "refused: command " << int(c[1]);
    }
    EXPECT_EQ(l.ask(cmd(0), 3), refused_st);  // the day is over after its Z
  }
  o.clock_s.reset();
  {
    // The setting is the printer's: without the option it still reads the
    // day that was set, so the day is still closed.
    Line l(o);
    EXPECT_EQ(date_of(l), (Bytes{0x02, 0x01, 0x27}));
    EXPECT_EQ(l.ask(cmd(0), 3), refused_st);
  }
  o.clock_s = day2;
  {
    Line l(o);
    EXPECT_EQ(date_of(l), (Bytes{0x03, 0x01, 0x27}));
    // A new day, same fiscal memory: the coupon opens.
    EXPECT_EQ(l.ask(cmd(0), 3), (Bytes{sim::kACK, 0x02, 0}));
    Bytes crz = l.ask(Bytes{sim::kESC, '#', 9}, 5);
    ASSERT_EQ(crz.size(), 5u);
    EXPECT_EQ(crz[2], 0x01);
  }
}

TEST(SimFaults, SameSeedSameBytesOnTheLine) {
  // The seed reaches the serving thread: two runs with the same faults and
  // seed put the same garbled replies on the line, another seed does not.
  auto run = [](uint64_t seed) {
    sim::Options o;
    o.garble = 0.5;
    o.seed = seed;
    Line l(o);
    Bytes all;
    for (int i = 0; i < 3; ++i) {
      Bytes r = l.ask(Bytes{sim::kESC, '#', 13}, 1 + 186 + 2);
      all.insert(all.end(), r.begin(), r.end());
    }
    return all;
  };
  Bytes a = run(11), b = run(11), c = run(12);
  EXPECT_EQ(a.size(), 3u * 189);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(SimFaults, SameSeedSameFaults) {
  sim::Options o;
  o.garble = 0.3;
  o.drop = 0.1;
  o.seed = 7;
  sim::FaultInjector a(o), b(o);
  Bytes x(500, 0x41), y(500, 0x41);
  a.mangle(x);
  b.mangle(y);
  EXPECT_EQ(x, y);
  EXPECT_NE(x, Bytes(500, 0x41));
  o.seed = 8;
  sim::FaultInjector c(o);
  Bytes z(500, 0x41);
  c.mangle(z);
  EXPECT_NE(x, z);
}

}  // namespace
