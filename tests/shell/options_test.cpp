/*
 * Checks how command-line words become an Options value, how environment variables fill in what
 * the words leave open, and how shell::run ends when it stops before drawing a screen. The parser
 * tests build an argv through parse(); the RunTest cases do the same through run(), which also
 * keeps what went to stdout and stderr. The ECF_ variables belong to the whole process, so the
 * tests that set them unset them again before ending.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/factory.h"
#include "shell/options.h"
#include "shell/shell_fixture.h"

namespace {

using shell::Options;

// The pointers in argv lead into the strings of args, so args must be complete before the first
// data() is taken: a later insertion could move them. The closing nullptr is not part of the count
// passed. The strings are gone on return, so callers reading o afterwards rely on Options not
// pointing into argv.
bool parse(const std::vector<std::string>& words, Options& o, std::string& error) {
  std::vector<std::string> args{"ecf-console"};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return shell::parse_options(static_cast<int>(args.size()), argv.data(), o, error);
}

TEST(KeystrokeMode, OnlyTheFirstCharacterOfTheArgumentCounts) {
  struct Case {
    const char* arg;
    short mode;
  };
  // A leading '0' gives 1 and a leading '1' gives 2; anything else, the empty string included,
  // gives 0. Blanks are not skipped, so " 0" is 0.
  for (const Case& c : {Case{"", 0}, Case{"0", 1}, Case{"0x", 1}, Case{"01", 1}, Case{"1", 2},
                        Case{"1abc", 2}, Case{"9", 0}, Case{"x0", 0}, Case{" 0", 0}}) {
    EXPECT_EQ(shell::keystroke_mode(c.arg), c.mode) << '"' << c.arg << '"';
  }
}

TEST(ParseOptions, AcceptsEveryOptionInBothFormsAndBeforeTheMode) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"--simulate=mfd,ticket", "--com2", "/dev/x2", "--com4=/dev/x4", "--trace",
                     "t.log", "0"},
                    o, error))
      << error;
  EXPECT_TRUE(o.simulate);
  EXPECT_EQ(o.simulate_options, "mfd,ticket");
  // Ports count from 0 here: --com2 fills com[1] and --com4 fills com[3]. A port not named holds
  // no value, which differs from holding an empty path.
  EXPECT_FALSE(o.com[0]);
  EXPECT_EQ(o.com[1].value_or(""), "/dev/x2");
  EXPECT_FALSE(o.com[2]);
  EXPECT_EQ(o.com[3].value_or(""), "/dev/x4");
  EXPECT_EQ(o.trace, "t.log");
  EXPECT_EQ(o.mode, "0");

  Options p;
  // A bare --simulate does not take the next word as its value: --list-ports still counts as an
  // option.
  ASSERT_TRUE(parse({"--trace=x", "--simulate", "--list-ports", "--help", "--version"}, p, error));
  EXPECT_TRUE(p.simulate);
  EXPECT_EQ(p.simulate_options, "");
  EXPECT_TRUE(p.list_ports && p.help && p.version);
  EXPECT_EQ(p.mode, "");
  EXPECT_FALSE(p.trace_jsonl);

  // The format can be given without a trace file, and does not make one up.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--trace-format=jsonl"}, {"--trace-format", "jsonl"}}) {
    Options q;
    ASSERT_TRUE(parse(args, q, error)) << error;
    EXPECT_TRUE(q.trace_jsonl);
    EXPECT_EQ(q.trace, "");
  }
  Options t;
  // When the format is repeated, the last one holds.
  ASSERT_TRUE(parse({"--trace-format=jsonl", "--trace-format=text"}, t, error)) << error;
  EXPECT_FALSE(t.trace_jsonl);
}

TEST(ParseOptions, RefusesWhatItDoesNotKnow) {
  // The rows cover an unknown name, a port past COM4, values missing at the end of the line, a
  // known name with a letter added, and an unknown format.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frobnicate"}, {"--com5", "/dev/x"}, {"--com1"},
        {"--trace"}, {"--simulatex"}, {"--trace-format=xml"}, {"--trace-format"}}) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(ParseOptions, AnEmptyPortPathMarksThePortAbsent) {
  Options o;
  std::string error;
  // An empty word after --com2 is a value, not a missing one, unlike --com1 at the end of the
  // line.
  ASSERT_TRUE(parse({"--com1=", "--com2", ""}, o, error)) << error;
  ASSERT_TRUE(o.com[0] && o.com[1]);
  EXPECT_EQ(*o.com[0], "");
  EXPECT_EQ(*o.com[1], "");
}

TEST(ParseOptions, OnlyTheFirstArgumentChoosesTheMode) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"0", "1"}, o, error)) << error;
  EXPECT_EQ(shell::keystroke_mode(o.mode), 1);
}

TEST(ParseOptions, ADoubleDashMakesTheRestTheMode) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"--", "-1"}, o, error));
  EXPECT_EQ(o.mode, "-1");
  EXPECT_EQ(shell::keystroke_mode(o.mode), 0);
}

// A plain argument with a "/" is COM1's device, as serial tools take one;
// the mode argument keeps its meaning beside it, in either order.
TEST(ParseOptions, APathArgumentIsCom1sDevice) {
  struct Case {
    std::vector<std::string> args;
    const char* com1;
    const char* mode;
  };
  // In the --trace row, "a/b.log" is used up as the option's value, so its slash does not make it
  // a port. After "--" a path is still the device and leaves the mode empty.
  for (const Case& c : {Case{{"/dev/ttyUSB0"}, "/dev/ttyUSB0", ""},
                        Case{{"0", "/dev/ttyUSB0"}, "/dev/ttyUSB0", "0"},
                        Case{{"./pty1", "1"}, "./pty1", "1"},
                        Case{{"--trace", "a/b.log", "1"}, nullptr, "1"},
                        Case{{"--", "/dev/x"}, "/dev/x", ""}}) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << c.args[0] << ": " << error;
    if (c.com1) {
      EXPECT_EQ(o.com[0].value_or("(none)"), c.com1) << c.args[0];
    } else {
      EXPECT_FALSE(o.com[0]) << c.args[0];
    }
    EXPECT_EQ(o.mode, c.mode) << c.args[0];
  }
}

TEST(ParseOptions, Com1CannotBeGivenTwice) {
  // In the last row /dev/a is a plain path, not the value of --simulate, and a simulator together
  // with a COM1 device is refused too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--com1", "/dev/a", "/dev/b"}, {"/dev/a", "/dev/b"},
        {"--simulate", "/dev/a"}}) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(args, o, error)) << args[0] << " " << args[1];
    EXPECT_NE(error.find("/dev/"), std::string::npos) << error;
  }
}

TEST(ParseOptions, TheNewProtocolFromTheOptionOrTheEnvironment) {
  // Cleared first, since the environment the tests are started from may already set it.
  unsetenv("ECF_NEW_PROTOCOL");
  Options off;
  std::string error;
  ASSERT_TRUE(parse({}, off, error));
  EXPECT_FALSE(shell::new_protocol_at_start(off));
  Options on;
  ASSERT_TRUE(parse({"--new-protocol"}, on, error));
  EXPECT_TRUE(shell::new_protocol_at_start(on));
  setenv("ECF_NEW_PROTOCOL", "1", 1);
  // The same Options now gives another answer, so the variable is read at this call, not during
  // parsing. Being set is not enough: "0" means off.
  EXPECT_TRUE(shell::new_protocol_at_start(off));
  setenv("ECF_NEW_PROTOCOL", "0", 1);
  EXPECT_FALSE(shell::new_protocol_at_start(off));
  unsetenv("ECF_NEW_PROTOCOL");
}

TEST(PortPath, TheOptionWinsOverTheEnvironment) {
  setenv("ECF_COM1", "/dev/env1", 1);
  setenv("ECF_COM3", "/dev/env3", 1);
  unsetenv("ECF_COM2");
  Options o;
  o.com[0] = "/dev/opt1";
  EXPECT_EQ(shell::port_path(o, 0).value_or(""), "/dev/opt1");
  // With neither option nor variable the result holds no value. Index 2 reads ECF_COM3.
  EXPECT_FALSE(shell::port_path(o, 1));
  EXPECT_EQ(shell::port_path(o, 2).value_or(""), "/dev/env3");
  unsetenv("ECF_COM1");
  unsetenv("ECF_COM3");
}

// run() for the ways that end before the terminal is taken over.
class RunTest : public shell_test::TempDirTest {
 protected:
  // GoogleTest allows one capture per stream at a time, so both are ended before returning and a
  // test may call this in a loop. Each call replaces out and err.
  int run(const std::vector<std::string>& words) {
    std::vector<std::string> args{"ecf-console"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = shell::run(static_cast<int>(args.size()), argv.data());
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
  }
  std::string out, err;
};

TEST_F(RunTest, HelpPrintsTheUsageAndEndsWell) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out.find("usage: ecf-console"), std::string::npos);
  EXPECT_NE(out.find("--simulate"), std::string::npos);
  EXPECT_EQ(err, "");
}

TEST_F(RunTest, AnUnknownOptionIsReportedOnStderrWithStatus2) {
  // The "0" asks for a recording, so teclas.kbd would appear if the run got past the bad option.
  EXPECT_EQ(run({"--bogus", "0"}), 2);
  EXPECT_NE(err.find("--bogus"), std::string::npos);
  EXPECT_EQ(out, "");
  // Refused before anything else: not even the recording was started.
  EXPECT_FALSE(std::filesystem::exists("teclas.kbd"));
}

// A simulator option that does not exist is a bad command line like any
// other: status 2, one line and the hint, nothing started.
TEST_F(RunTest, ABadSimulatorOptionIsAUsageError) {
  EXPECT_EQ(run({"--simulate=bogus", "0"}), 2);
  EXPECT_NE(err.find("--simulate"), std::string::npos) << err;
  EXPECT_NE(err.find("bogus"), std::string::npos) << err;
  EXPECT_NE(err.find("--help"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists("teclas.kbd"));
}

TEST_F(RunTest, AKeystrokeFileThatCannotBeOpenedEndsWithStatus1BeforeTheScreen) {
  struct Case {
    const char* mode;
    const char* blocker;  // a directory standing where the file must go
    const char* named;
  };
  // Mode "1" needs teclas.kbd to exist already, and it does not. Mode "0" creates its files, so a
  // directory has to stand in the way: of the second file in one row, of the first in the other.
  for (const Case& c : {Case{"1", nullptr, "teclas.kbd"}, Case{"0", "teclas2.kbd", "teclas2.kbd"},
                        Case{"0x", "teclas.kbd", "teclas.kbd"}}) {
    SCOPED_TRACE(c.named);
    // An earlier row may leave a file or a directory under either name; remove_all clears both
    // kinds and accepts a missing name.
    std::filesystem::remove_all("teclas.kbd");
    std::filesystem::remove_all("teclas2.kbd");
    if (c.blocker) std::filesystem::create_directory(c.blocker);
    EXPECT_EQ(run({c.mode}), 1);
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
    EXPECT_NE(err.find(c.blocker ? "Is a directory" : "No such file"), std::string::npos) << err;
    EXPECT_EQ(env.display.presents, 0);
  }
}

}  // namespace
