// The live monitor end to end: a scripted point of sale on the monitor's
// pty, the real simulator behind it, the monitor in a tmux pane.  Every
// byte must arrive unchanged on both sides (compared whole), the screen
// must name the commands and the refusals, the trace must hold the same
// bytes; with the simulator's faults, a printer pulled and plugged in
// again, a simulator that vanishes and one that comes back, a point of
// sale that closes its line and opens it again, and the passive tap.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "terminal/console_pane.h"
#include "terminal/monitor_line.h"

namespace {

using monitor_test::Bytes;
using monitor_test::frame;
using monitor_test::PosClient;
using monitor_test::PrinterTap;
using monitor_test::SimProcess;
using terminal_test::kPatienceMs;
using terminal_test::shell_quote;
using terminal_test::wait_poll;

const Bytes kStatus = "\x1b\x13";
const Bytes kCancel = "\x1b\x0e";  // no coupon open: the simulator refuses it
const Bytes kReadingX = "\x1b\x06";
const Bytes kStatusNew = "\x1c\x13";

class Monitor : public terminal_test::ConsolePane {
 protected:
  void TearDown() override {
    session_.reset();  // the monitor goes first, with its ends
    tap_.reset();
    sim_.reset();
    ConsolePane::TearDown();
  }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }

  // The simulator on sim.link, with a tap on its line at printer.link.
  void start_printer(const std::vector<std::string>& sim_args = {}, bool tap = true) {
    sim_ = std::make_unique<SimProcess>(at("sim.link"), sim_args);
    if (tap) tap_ = std::make_unique<PrinterTap>(at("printer.link"), at("sim.link"));
  }
  void start_monitor(const std::string& printer, const std::string& extra = "") {
    start_console(shell_quote(ECF_CONSOLE_BIN) + " --monitor --printer " + shell_quote(printer) +
                  " --pos-link " + shell_quote(at("pos.link")) + " --trace " + shell_quote(at("trace.txt")) +
                  extra);
    ASSERT_TRUE(wait_for("Monitor ECF"));
    ASSERT_TRUE(pos_.open(at("pos.link")));
  }
  // Both ways whole: what the point of sale sent is what reached the
  // printer, what the printer sent is what the point of sale got.
  void expect_unchanged() {
    ASSERT_TRUE(wait_poll([&] { return tap_->to_printer() == pos_.sent(); }, kPatienceMs))
        << "to the printer: " << tap_->to_printer().size() << " of " << pos_.sent().size();
    pos_.collect(200);
    ASSERT_TRUE(wait_poll(
        [&] {
          pos_.collect(50);
          return pos_.got() == tap_->from_printer();
        },
        kPatienceMs))
        << "to the point of sale: " << pos_.got().size() << " of " << tap_->from_printer().size();
  }
  // The printer's answer to a coupon cancel, ACK 00 04, reaches the point
  // of sale after the `before` bytes it already had, and the cancel is
  // decoded on the screen.
  void expect_cancel_answered(size_t before) {
    ASSERT_TRUE(wait_poll(
        [&] {
          pos_.collect(50);
          return pos_.got().size() >= before + 3;
        },
        kPatienceMs));
    EXPECT_EQ(pos_.got().substr(before), Bytes("\x06\x00\x04", 3));
    EXPECT_TRUE(wait_for("CancelaCupomFiscal"));
  }
  // Leaves with q; the link goes, the terminal is as it was.
  void leave() {
    session_->send_keys({"q"});
    EXPECT_EQ(exit_status(), 0);
    expect_terminal_back();
    struct stat st {};
    EXPECT_NE(::lstat(at("pos.link").c_str(), &st), 0) << "the link is removed";
  }

  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<PrinterTap> tap_;
  PosClient pos_;
};

TEST_F(Monitor, ForwardsEveryByteUnchangedAndShowsTheCommandsTheRefusalsAndTheTrace) {
  if (!ready()) return;
  start_printer();
  start_monitor(tap_->path());
  if (HasFatalFailure()) return;
  for (const Bytes& p : {kStatus, kCancel, kReadingX, kStatusNew}) pos_.send(frame(p));
  expect_unchanged();
  ASSERT_TRUE(wait_for("CancelaCupomFiscal"));
  EXPECT_TRUE(wait_for("RecebeStatus"));
  EXPECT_TRUE(wait_for("LeituraX"));
  EXPECT_TRUE(wait_for("Cancelamento Nao"));
  EXPECT_TRUE(wait_for("quadros 4  recusas 1"));
  // The refusal stands out: its row is drawn in another colour than an
  // executed command's.
  const auto rows = session_->capture();
  int refused = -1, fine = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string t = terminal_test::row_text(rows[r]);
    if (t.find("CancelaCupomFiscal") != std::string::npos) refused = static_cast<int>(r);
    if (t.find("LeituraX") != std::string::npos) fine = static_cast<int>(r);
  }
  ASSERT_GE(refused, 0);
  ASSERT_GE(fine, 0);
  EXPECT_NE(rows[refused][12].fg, rows[fine][12].fg) << "a refusal stands out";

  // Enter opens the selected exchange (the newest): its bytes in hex.
  session_->send_keys({"Enter"});
  EXPECT_TRUE(wait_for("troca aberta"));
  EXPECT_TRUE(wait_for("02 04 00 1C 13 2F 00"));
  EXPECT_TRUE(wait_for("06 00 00 00 00"));
  session_->send_keys({"Escape"});
  EXPECT_TRUE(wait_for("Resposta (impressora)"));
  leave();
  // The trace holds the same bytes both ways, and the decoded lines.
  const std::string trace = read_file("trace.txt");
  EXPECT_EQ(monitor_test::trace_bytes(trace, "TX"), pos_.sent());
  EXPECT_EQ(monitor_test::trace_bytes(trace, "RX"), pos_.got());
  EXPECT_NE(trace.find("== TX 0E CancelaCupomFiscal"), std::string::npos) << trace;
  EXPECT_NE(trace.find("== RX ACK 00 04  Cancelamento Nao Permitido"), std::string::npos) << trace;
}

TEST_F(Monitor, TheSimulatorsFaultsArriveAsTheySentThemAndNothingStalls) {
  if (!ready()) return;
  start_printer({"--fault", "garble=0.2,drop=0.1,nak=0.2,delay=30", "--seed", "7"});
  start_monitor(tap_->path());
  if (HasFatalFailure()) return;
  for (int i = 0; i < 20; ++i) pos_.send(frame(i % 2 ? kStatus : kReadingX), 250);
  // Garbage on the line too: stray bytes from the point of sale.
  pos_.send(Bytes("\xAA\x55\x00\xFF garbage \x02\x01", 14), 250);
  for (int i = 0; i < 3; ++i) pos_.send(frame(kStatus), 250);
  expect_unchanged();
  EXPECT_TRUE(wait_for("NAK"));
  EXPECT_TRUE(wait_for("RecebeStatus"));
  // Only refusals and errors: the NAKs stay, the clean status reads go.
  session_->send_keys({"e"});
  EXPECT_TRUE(wait_for("SO ERROS"));
  leave();
  const std::string trace = read_file("trace.txt");
  EXPECT_EQ(monitor_test::trace_bytes(trace, "TX"), pos_.sent());
  EXPECT_EQ(monitor_test::trace_bytes(trace, "RX"), pos_.got());
}

TEST_F(Monitor, APulledPrinterIsShownTheOtherSideStaysAndTheDeviceIsTakenAgain) {
  if (!ready()) return;
  start_printer();
  start_monitor(tap_->path());
  if (HasFatalFailure()) return;
  pos_.send(frame(kStatus));
  ASSERT_TRUE(wait_for("RecebeStatus"));
  tap_->pull();
  ASSERT_TRUE(wait_for("impressora desconectado"));
  EXPECT_TRUE(wait_for("[AUSENTE]"));
  // The point of sale's line stays open: what it sends now is lost, and
  // said so.
  pos_.send(frame(kStatus), 200);
  EXPECT_TRUE(wait_for("perdidos 7"));
  tap_->plug();
  ASSERT_TRUE(wait_for("impressora de volta"));
  const size_t before_sent = pos_.sent().size(), before_got = pos_.got().size();
  const size_t printer_before = tap_->to_printer().size();
  pos_.send(frame(kCancel));
  ASSERT_TRUE(wait_poll([&] { return tap_->to_printer().size() == printer_before + 7; }, kPatienceMs));
  EXPECT_EQ(tap_->to_printer().substr(printer_before), pos_.sent().substr(before_sent));
  expect_cancel_answered(before_got);
  if (HasFatalFailure()) return;
  leave();
}

TEST_F(Monitor, BetweenTwoSerialPortsWithPtysStandingInAtTheLinesSpeed) {
  if (!ready()) return;
  start_printer();
  // The point of sale's cable: a pty whose slave the monitor opens as a
  // serial port; the test writes at its master as the program would.
  const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(m, 0);
  ASSERT_EQ(grantpt(m), 0);
  ASSERT_EQ(unlockpt(m), 0);
  const std::string slave = ptsname(m);
  start_console(shell_quote(ECF_CONSOLE_BIN) + " --monitor --printer " + shell_quote(tap_->path()) + " --pos " +
                shell_quote(slave) + " --baud 19200");
  ASSERT_TRUE(wait_for("Monitor ECF"));
  pos_.adopt(m);
  // The monitor set the line as the printer's: 19200 8N1 raw.
  struct termios t {};
  const int s = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (s >= 0) {
    ASSERT_EQ(tcgetattr(s, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    ::close(s);
  }
  for (const Bytes& p : {kStatus, kCancel, kStatusNew}) pos_.send(frame(p));
  expect_unchanged();
  EXPECT_TRUE(wait_for("CancelaCupomFiscal"));
  session_->send_keys({"Escape"});
  EXPECT_EQ(exit_status(), 0);
  expect_terminal_back();
}

TEST_F(Monitor, ASimulatorThatVanishesIsFollowedWhenANewOneComesOnTheSamePath) {
  if (!ready()) return;
  start_printer({"--fault", "vanish-after=2"}, false);
  start_monitor(at("sim.link"));
  if (HasFatalFailure()) return;
  pos_.send(frame(kStatus));
  pos_.send(frame(kStatus));
  ASSERT_TRUE(wait_for("impressora desconectado"));
  ASSERT_TRUE(wait_poll([&] { return sim_->ended(); }, kPatienceMs));
  sim_ = std::make_unique<SimProcess>(at("sim.link"));
  ASSERT_TRUE(wait_for("impressora de volta"));
  const size_t before = pos_.got().size();
  pos_.send(frame(kCancel));
  expect_cancel_answered(before);
  if (HasFatalFailure()) return;
  leave();
}

TEST_F(Monitor, APointOfSaleThatClosesItsLineAndOpensItAgainIsFollowed) {
  if (!ready()) return;
  start_printer();
  start_monitor(tap_->path());
  if (HasFatalFailure()) return;
  pos_.send(frame(kStatus));
  pos_.close();
  ASSERT_TRUE(pos_.open(at("pos.link")));
  pos_.send(frame(kCancel));
  EXPECT_TRUE(wait_for("CancelaCupomFiscal"));
  expect_unchanged();
  leave();
}

TEST_F(Monitor, ASignalEndsItWithTheTerminalBackAndTheLinkRemoved) {
  if (!ready()) return;
  start_printer();
  start_monitor(tap_->path());
  if (HasFatalFailure()) return;
  pos_.send(frame(kStatus));
  ASSERT_TRUE(wait_for("RecebeStatus"));
  ASSERT_EQ(kill(console_, SIGTERM), 0);
  EXPECT_EQ(exit_status(), 128 + SIGTERM);
  expect_terminal_back();
  struct stat st {};
  EXPECT_NE(::lstat(at("pos.link").c_str(), &st), 0) << "the link is removed";
}

TEST_F(Monitor, PassiveTapsHearBothWaysAndNeverSend) {
  if (!ready()) return;
  // Two ptys stand in for the Y cable's two receive-only ports.
  int m[2];
  std::string slave[2];
  for (int i = 0; i < 2; ++i) {
    m[i] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(m[i], 0);
    ASSERT_EQ(grantpt(m[i]), 0);
    ASSERT_EQ(unlockpt(m[i]), 0);
    slave[i] = ptsname(m[i]);
    fcntl(m[i], F_SETFL, fcntl(m[i], F_GETFL) | O_NONBLOCK);
  }
  start_console(shell_quote(ECF_CONSOLE_BIN) + " --monitor --tap-tx " + shell_quote(slave[0]) + " --tap-rx " +
                shell_quote(slave[1]) + " --trace " + shell_quote(at("trace.txt")) + " --trace-format=jsonl");
  ASSERT_TRUE(wait_for("escuta"));
  const Bytes f = frame(kCancel);
  ASSERT_EQ(::write(m[0], f.data(), f.size()), static_cast<ssize_t>(f.size()));
  ASSERT_TRUE(wait_for("CancelaCupomFiscal"));
  ASSERT_EQ(::write(m[1], "\x06\x00\x04", 3), 3);
  ASSERT_TRUE(wait_for("Cancelamento Nao"));
  session_->send_keys({"q"});
  EXPECT_EQ(exit_status(), 0);
  // Nothing came out of either port.
  char b;
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(::read(m[i], &b, 1), 1) << "the tap sent on port " << i;
    ::close(m[i]);
  }
  const std::string trace = read_file("trace.txt");
  EXPECT_NE(trace.find("\"CancelaCupomFiscal\""), std::string::npos) << trace;
}

TEST_F(Monitor, ALinkInTheWayIsRefusedAndAStaleOneOfOursReplaced) {
  if (!ready()) return;
  start_printer();
  // A file in the way: refused before the terminal is taken.
  { std::ofstream(at("pos.link")) << "mine"; }
  const std::string cmd = shell_quote(ECF_CONSOLE_BIN) + " --monitor --printer " + shell_quote(tap_->path()) +
                          " --pos-link " + shell_quote(at("pos.link")) + " </dev/null 2>&1; echo rc=$?";
  const std::string out = terminal_test::run_output(cmd);
  EXPECT_NE(out.find("not a symbolic link"), std::string::npos) << out;
  EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
  EXPECT_EQ(read_file("pos.link"), "mine");
  // A link to a live terminal (the simulator's): refused, left alone.
  std::filesystem::remove(at("pos.link"));
  ASSERT_EQ(::symlink(std::filesystem::read_symlink(at("sim.link")).c_str(), at("pos.link").c_str()), 0);
  const std::string live = terminal_test::run_output(cmd);
  EXPECT_NE(live.find("in use"), std::string::npos) << live;
  EXPECT_TRUE(std::filesystem::is_symlink(at("pos.link")));
  // A link to a pty that is gone (a monitor killed): taken over.
  std::filesystem::remove(at("pos.link"));
  ASSERT_EQ(::symlink("/dev/pts/999999", at("pos.link").c_str()), 0);
  start_monitor(tap_->path());
  if (HasFatalFailure()) return;
  pos_.send(frame(kStatus));
  EXPECT_TRUE(wait_for("RecebeStatus"));
  leave();
}

}  // namespace
