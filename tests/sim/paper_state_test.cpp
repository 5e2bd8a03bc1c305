// The paper file a person reads, and the state file that outlives a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/state_file.h"
#include "sim_test_util.h"
#include "support/scratch.h"

namespace {

using namespace simtest;
namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_{"ecfsim-test-"};
  fs::path dir_ = scratch_.path();
  static std::string slurp(const fs::path& p) { return testing_support::read_file(p); }
};

void run_coupon(sim::Printer& p) {
  for (const Bytes& c : {cmd(0), cmd(9, item9("01", 2)), cmd(9, item9("FF", 1)), cmd(13), cmd(32, "D0000"),
                         cmd(72, "0100000000005000"), cmd(34, "Volte sempre!\n\xFF")}) {
    Reply r = parse(p.handle(c), 0);
    ASSERT_EQ(r.st2, 0) << "command " << int(c[1]);
  }
}

TEST_F(TempDir, PaperShowsTheCouponAsText) {
  std::string paper;
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); },
                 [&](const std::string& s) { paper += sim::cp850_to_utf8(s); });
  run_coupon(p);
  for (const char* want : {"CUPOM FISCAL", "Bisc. Vitaminado", "CANCELAMENTO ITEM 002", "TOTAL R$",
                           "24,68", "Dinheiro", "TROCO", "25,32", "Volte sempre!", "PADARIA BOM PÃO LTDA",
                           "São Paulo", "15/03/2024"})
    EXPECT_NE(paper.find(want), std::string::npos) << want;
  // Printer control sequences never reach the paper.
  EXPECT_EQ(paper.find('\x1B'), std::string::npos);
  EXPECT_EQ(paper.find("EPADARIA"), std::string::npos);
}

TEST(PaperText, CodePageBecomesUtf8) {
  EXPECT_EQ(sim::cp850_to_utf8("N\xC7O \x90 A\x87\xC6o\n"), "NÃO É Ação\n");
  EXPECT_EQ(sim::cp850_to_utf8("a\x1B" "Eb\x01\x03"), "ab");
}

TEST_F(TempDir, StateSurvivesARestart) {
  sim::PrinterData saved;
  {
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
    run_coupon(p);
    ASSERT_EQ(parse(p.handle(cmd(5)), 0).st2, 0);
    ASSERT_EQ(parse(p.handle(cmd('G', "Pix             0")), 2).st2, 0);
    saved = p.data();
  }
  std::string err;
  fs::path f = dir_ / "printer.state";
  ASSERT_TRUE(sim::write_file_atomic(f, sim::serialize_state(saved), err)) << err;
  std::string text;
  bool exists = false;
  ASSERT_TRUE(sim::read_file(f, text, exists, err));
  ASSERT_TRUE(exists);
  sim::PrinterData back;
  ASSERT_TRUE(sim::parse_state(text, back, err)) << err;
  EXPECT_EQ(sim::serialize_state(back), sim::serialize_state(saved));
  sim::Printer again({false, false}, back, [] { return wall(2024, 3, 16); });
  EXPECT_EQ(parse(again.handle(cmd('#', "\x09")), 2).data, (Bytes{0x00, 0x01}));  // CRZ 1
  Reply mr = parse(again.handle(cmd('>', "7")), 308);
  EXPECT_EQ(sim::get_bcd(mr.data.data() + 1 + 9 + 7 + 7 + 32, 7), 2468u);  // TP 01 of that day
  Reply forms = parse(again.handle(cmd('#', "\x20")), 1925);
  EXPECT_EQ(forms.data[0], 5);
  EXPECT_EQ(std::string(forms.data.begin() + 1 + 4 * 16, forms.data.begin() + 1 + 4 * 16 + 3), "Pix");
  // The header with its line feeds and control bytes comes back whole.
  EXPECT_EQ(back.header, saved.header);
}

TEST(PrinterState, MinutesSwitchedOnGoOnAcrossARestart) {
  int64_t now = wall(2024, 3, 15, 10);
  sim::Printer p({false, false}, [&] { return now; });
  const unsigned start = p.data().minutes_on;
  now += 25 * 60;
  ASSERT_EQ(parse(p.handle(cmd(19)), 0).st2, 0);
  EXPECT_TRUE(p.take_dirty());  // a state file would be written now
  // The printer switched on again from what was saved reads on from there.
  sim::Printer again({false, false}, sim::PrinterData(p.data()), [&] { return now; });
  Reply r = parse(again.handle(cmd('#', "\x12")), 2);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(sim::get_bcd(r.data.data(), 2), (start + 25) % 10000);
}

TEST_F(TempDir, StateFileIsReplacedAtomically) {
  std::string err;
  fs::path f = dir_ / "s";
  std::string old_state = sim::serialize_state(sim::default_printer(false));
  ASSERT_TRUE(sim::write_file_atomic(f, old_state, err));
  ASSERT_TRUE(sim::write_file_atomic(f, old_state + "", err));
  // Nothing but the state itself is left beside it.
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++n;
  }
  EXPECT_EQ(n, 1u);
  // A file cut short, as a write killed half way would leave it, is
  // refused rather than taken for a fresh or partial printer.
  sim::PrinterData d;
  EXPECT_FALSE(sim::parse_state(old_state.substr(0, old_state.size() / 2), d, err));
  EXPECT_FALSE(sim::parse_state("something else\n", d, err));
  // A directory that cannot be written leaves the old state in place.
  fs::path ro = dir_ / "ro";
  fs::create_directory(ro);
  ASSERT_TRUE(sim::write_file_atomic(ro / "s", old_state, err));
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  // Whether or not the write is refused (an administrator may write
  // anywhere), the file holds one whole state, never a mix.
  bool wrote = sim::write_file_atomic(ro / "s", "broken", err);
  EXPECT_EQ(slurp(ro / "s"), wrote ? "broken" : old_state);
  fs::permissions(ro, fs::perms::owner_all);
}

TEST_F(TempDir, MissingStateFileIsAFreshPrinter) {
  std::string text, err;
  bool exists = true;
  EXPECT_TRUE(sim::read_file(dir_ / "none", text, exists, err));
  EXPECT_FALSE(exists);
}

}  // namespace

namespace {

// What the printer prints goes on paper 48 columns wide: a longer line
// carries on at the start of the next, at the column; a line end starts the
// count again, and control bytes take no column.
TEST(Paper, LinesWiderThanThePaperWrapAtItsLastColumn) {
  struct Case {
    std::string in, out;
  };
  const std::string a48(48, 'a');
  const Case cases[] = {
      {a48 + "\n", a48 + "\n"},
      {a48 + "bcdefg\n", a48 + "\nbcdefg\n"},                              // the 54 of a footer
      {std::string(91, 'x'), std::string(48, 'x') + "\n" + std::string(43, 'x')},  // a voucher line
      {std::string(96, 'y'), std::string(48, 'y') + "\n" + std::string(48, 'y')},
      {"\x1b\x0e" + a48 + "z", "\x1b\x0e" + a48 + "\nz"},
      {a48 + "\r\n" + a48 + "\n", a48 + "\r\n" + a48 + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::wrap_to_paper(c.in), c.out) << c.in;
}

}  // namespace
