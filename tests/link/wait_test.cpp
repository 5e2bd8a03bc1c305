// The two-phase receive wait, its prompt, the abort, the discard step and
// a device that vanishes or was never there, all on virtual time.
#include "link_fixture.h"
#include "platform/cp850.h"
#include "platform/keys.h"
#include "ui/newmenu.h"

namespace link_test {
namespace {

using WaitTest = LinkTest;

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

constexpr const char* kRxPrompt = "TIMEOUT DE RECEPCAO - Retentar (S/N)?";

// A byte already waiting, or one that comes within the silent phase (up to
// its last millisecond), is returned when it comes and leaves the screen
// alone.
struct EarlyByte {
  const char* name;
  uint64_t at_ms;  // 0: already waiting
  uint8_t byte;
};

class WaitEarlyByte : public LinkTest, public testing::WithParamInterface<EarlyByte> {};

TEST_P(WaitEarlyByte, IsReturnedWithoutAWindow) {
  const EarlyByte& r = GetParam();
  if (r.at_ms == 0) fake->arrive_now({r.byte});
  else fake->arrive_at(r.at_ms, {r.byte});
  const std::string before = env.screen();
  EXPECT_EQ(comm::getdado(1000), r.byte);
  EXPECT_EQ(env.screen(), before);
  EXPECT_EQ(env.clock.now_ms(), r.at_ms);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, WaitEarlyByte,
                         testing::Values(EarlyByte{"AlreadyWaiting", 0, 0x41},
                                         EarlyByte{"WithinTheSilentPhase", 60, 0x42},
                                         EarlyByte{"AtTheSilentPhasesLastMs", 99, 0x43}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WaitTest, ReplyAfter150msShowsTheWindowAndRestoresTheScreen) {
  ui::gotoxy(30, 14);
  ui::cputs("MARCA");
  const std::string before = env.screen();
  fake->arrive_at(150, {0x06});
  bool drawn = false, covered = false;
  at(149, [&] {
    drawn = window_drawn();
    covered = !env.shows("MARCA");
  });
  EXPECT_EQ(comm::getdado(1000), 0x06);
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(covered);
  EXPECT_EQ(env.screen(), before);
  EXPECT_EQ(env.clock.now_ms(), 150u);
}

// No key is read while the printer is awaited, so the wait itself shows
// what was written before it: a message drawn just before a slow reply is
// on the terminal at once, not when the reply comes.
TEST_F(WaitTest, WhatWasWrittenBeforeTheWaitIsShownDuringTheSilentPhase) {
  ui::flush();
  env.clock.sleep_ms(500);
  ui::gotoxy(30, 14);
  ui::cputs("AGUARDE");
  std::vector<uint64_t> shown_at;
  env.display.on_present = [&](const platform::CellScreen&) {
    if (env.shows("AGUARDE")) shown_at.push_back(env.clock.now_ms());
  };
  fake->arrive_at(560, {0x06});
  EXPECT_EQ(comm::getdado(1000), 0x06);
  ASSERT_EQ(shown_at.size(), 1u);
  EXPECT_EQ(shown_at[0], 500u);
}

// A change made within kRefreshMs of the last showing waits for its turn
// instead of adding a refresh, and still comes before the reply.
TEST_F(WaitTest, ChangeRightAfterAShowingIsShownWhenItsTurnComes) {
  ui::flush();
  env.clock.sleep_ms(40);
  ui::cputs("AGUARDE");
  std::vector<uint64_t> shown_at;
  env.display.on_present = [&](const platform::CellScreen&) { shown_at.push_back(env.clock.now_ms()); };
  fake->arrive_at(130, {0x06});  // within the silent phase: no window
  EXPECT_EQ(comm::getdado(1000), 0x06);
  EXPECT_EQ(shown_at, (std::vector<uint64_t>{ui::kRefreshMs}));
}

TEST_F(WaitTest, AnUnchangedScreenIsNotShownAgainDuringTheSilentPhase) {
  ui::flush();
  const int before = env.display.presents;
  fake->arrive_at(90, {0x06});
  EXPECT_EQ(comm::getdado(1000), 0x06);
  EXPECT_EQ(env.display.presents, before);
}

// The window goes from the terminal as soon as the byte comes, without
// waiting for whatever reads the next key.
TEST_F(WaitTest, TheScreenUnderTheWindowIsShownAsSoonAsTheReplyComes) {
  ui::cputs("MARCA");
  fake->arrive_at(450, {0x06});
  std::vector<std::pair<uint64_t, bool>> shown;  // (time, window on it)
  env.display.on_present = [&](const platform::CellScreen&) {
    shown.emplace_back(env.clock.now_ms(), window_drawn());
  };
  EXPECT_EQ(comm::getdado(1000), 0x06);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), std::make_pair(uint64_t{450}, false));
}

TEST_F(WaitTest, WaitTextIsWrittenAtTheEndOfEachStep) {
  fake->arrive_at(450, {0x06});
  std::string at299, at301;
  at(299, [&] { at299 = window_row(1); });
  at(301, [&] { at301 = window_row(1); });
  EXPECT_EQ(comm::getdado(1000), 0x06);
  EXPECT_EQ(at299.find("Aguardando"), std::string::npos);
  EXPECT_EQ(at301.rfind("Aguardando recepcao!", 0), 0u);
}

// The bar reaches 20 dots at the time-out: n x 20 / tout after n steps of
// 200 ms, with the prompt at tout steps.  For tout = 1000 that is one dot
// every 10 s and the prompt after 200 s.
TEST_F(WaitTest, BarGrowsTowardThePromptAtToutSteps) {
  for (unsigned tout : {5u, 100u, 1000u}) {
    SCOPED_TRACE(testing::Message() << "tout " << tout);
    const uint64_t start = env.clock.now_ms();
    const uint64_t prompt_at = start + 100 + 200ull * tout;
    auto step_end = [&](unsigned n) { return start + 100 + 200ull * n; };
    std::vector<std::pair<unsigned, int>> seen;  // (step, dots) just after it
    for (unsigned n : {1u, tout / 2, tout - 1})
      at(step_end(n) + 1, [&, n] { seen.emplace_back(n, dots(2)); });
    bool early = true, late = false;
    at(prompt_at - 1, [&] { early = window_row(3).find("TIMEOUT") != std::string::npos; });
    at(prompt_at + 50, [&] { late = window_row(3).rfind(kRxPrompt, 0) == 0; });
    env.keys.push(key('N'), prompt_at + 100);

    EXPECT_EQ(comm::getdado(tout), 0);
    EXPECT_FALSE(early);
    EXPECT_TRUE(late);
    for (auto [n, d] : seen) EXPECT_EQ(d, static_cast<int>(n * 20 / tout)) << "after step " << n;
    EXPECT_EQ(comm::flgabort, 1);
    comm::trash_data_rx();
  }
}

TEST_F(WaitTest, AKeyBringsThePromptAtOnceAndSWaitsAgain) {
  env.keys.push(key('x'), 700);  // any key: the prompt, which ignores it
  env.keys.push(key('s'), 900);  // lower case counts
  fake->arrive_at(1500, {0x55});
  bool prompt_early = true, prompt = false, cleared = false;
  std::string row1_later;
  at(650, [&] { prompt_early = window_row(3).find("TIMEOUT") != std::string::npos; });
  at(800, [&] { prompt = window_row(3).rfind(kRxPrompt, 0) == 0; });
  at(1000, [&] { cleared = window_row(3).find_first_not_of(' ') == std::string::npos; });
  at(1200, [&] { row1_later = window_row(1); });

  EXPECT_EQ(comm::getdado(1000), 0x55);
  EXPECT_FALSE(prompt_early);
  EXPECT_TRUE(prompt);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(row1_later.rfind("Aguardando recepcao!", 0), 0u);
  EXPECT_EQ(comm::flgabort, 0);
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(WaitTest, ToutOfZeroPromptsAtTheFirstStep) {
  env.keys.push(key('N'), 400);
  EXPECT_EQ(comm::getdado(0), 0);
  EXPECT_EQ(comm::flgabort, 1);
}

TEST_F(WaitTest, NAtTheReceivePromptLeavesTheLinkOnCom1) {
  comm::set_com(1);
  ASSERT_EQ(fake->path, "/dev/ttyS1");
  const std::string before = env.screen();
  env.keys.push(key('N'), 1500);
  EXPECT_EQ(comm::getdado(5), 0);
  EXPECT_EQ(comm::which_com, 0);
  EXPECT_EQ(fake->path, "/dev/ttyS0");
  EXPECT_TRUE(fake->is_open());
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_EQ(env.screen(), before);
}

// After N the system made every read return at once with whatever stale
// byte the ring held.  Here the reads give 0 at once, without a window,
// even when bytes of the old reply come in late, until the next discard
// step or send; then the link waits and reads normally again.
TEST_F(WaitTest, AfterAnAbortReadsGiveZeroAtOnceUntilTheDiscardStepOrASend) {
  struct Way {
    const char* name;
    void (*leave)();
    Bytes then;  // what the reads give afterwards
  };
  const Way ways[] = {
      // The discard step drops the stale bytes.
      {"discard step", [] { comm::trash_data_rx(); }, {0x43}},
      // A send leaves them for the next discard step, as any unread bytes.
      {"send",
       [] {
         comm::poebufout(0x1B);
         comm::send();
       },
       {0x41, 0x42, 0x43}},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    env.keys.push(key('N'), env.clock.now_ms() + 1500);
    ASSERT_EQ(comm::getdado(5), 0);
    ASSERT_EQ(comm::flgabort, 1);

    fake->arrive_now({0x41, 0x42});  // the old reply, late
    const uint64_t t0 = env.clock.now_ms();
    const std::string before = env.screen();
    EXPECT_EQ(comm::getdado(1000), 0);
    EXPECT_EQ(comm::getd(), 0);
    EXPECT_EQ(comm::getdado(1000), 0);
    EXPECT_EQ(env.clock.now_ms(), t0);
    EXPECT_EQ(env.screen(), before);

    w.leave();
    fake->arrive_after(50, {0x43});
    Bytes got;
    for (size_t i = 0; i < w.then.size(); ++i) got.push_back(static_cast<uint8_t>(comm::getdado(1000)));
    EXPECT_EQ(got, w.then);
    comm::trash_data_rx();
  }
}

TEST_F(WaitTest, VanishedDeviceIsReopenedOnTheSamePathWhenTheOperatorRetries) {
  fake->vanish_at(50);
  env.keys.push(key('S'), 800);
  fake->arrive_at(1200, {0x06});
  bool window = false;
  at(600, [&] { window = window_drawn(); });
  EXPECT_EQ(comm::getdado(1000), 0x06);
  EXPECT_TRUE(window);
  EXPECT_EQ(fake->opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS0"}));
  EXPECT_TRUE(fake->is_open());
  EXPECT_EQ(comm::flgabort, 0);
}

TEST_F(WaitTest, ReopenThatFailsSaysWhyInTheWindowAndNStillAborts) {
  fake->vanish_at(50);
  at(60, [&] { fake->refuse("/dev/ttyS0", platform::SerialFault::no_device); });
  env.keys.push(key('S'), 800);
  env.keys.push(key('N'), 1100);
  env.keys.push(keys::kEnter, 1200);  // closes the refusal of COM1 by the abort
  std::string row4, row5;
  at(1000, [&] {
    row4 = window_row(4);
    row5 = window_row(5);
  });
  EXPECT_EQ(comm::getdado(1000), 0);
  EXPECT_EQ(row4.rfind("COM1 /dev/ttyS0", 0), 0u);
  EXPECT_EQ(row5.rfind("dispositivo inexistente", 0), 0u);
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(WaitTest, RefusedPortSaysWhichPathAndWhy) {
  using F = platform::SerialFault;
  struct Row {
    std::string path;
    F fault;
    std::string reason;
  };
  const Row rows[] = {
      {"/dev/ttyS0", F::no_device, "dispositivo inexistente"},
      {"/dev/ttyS0", F::not_a_tty, "não é uma porta serial"_cp},
      {"/dev/ttyS0", F::no_permission, "sem permissão de acesso"_cp},
      {"/dev/ttyS0", F::busy, "em uso por outro programa"},
      {"/dev/ttyS0", F::bad_settings, "não aceita 9600 8N1"_cp},
      {"", F::none, "porta sem dispositivo"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reason);
    fake = &testing_support::FakePrinter::install(env.clock);
    ui::reset_console();
    comm::set_port_path(0, r.path);
    if (r.fault != F::none) fake->refuse(r.path, r.fault);
    env.keys.push(keys::kEnter);
    comm::init_com();
    EXPECT_FALSE(fake->is_open());
    EXPECT_TRUE(env.shows(r.path.empty() ? "COM1 (sem caminho)" : "COM1 " + r.path)) << env.screen();
    EXPECT_TRUE(env.shows(r.reason)) << env.screen();
    EXPECT_EQ(env.keys.pending(), 0u) << "the key that closed the message was left for the menu";
  }
}

// With no device the waits still come to their prompt in their own time
// (the test would never end if they spun on virtual time).
TEST_F(WaitTest, WithNoDeviceTheWaitsStillEndAtTheirPrompt) {
  fake->refuse("/dev/ttyS0", platform::SerialFault::no_device);
  env.keys.push(keys::kEnter);
  comm::init_com();
  ASSERT_FALSE(fake->is_open());

  env.keys.push(key('N'), 1200);
  env.keys.push(keys::kEnter, 1300);
  EXPECT_EQ(comm::getdado(5), 0);

  const uint64_t t0 = env.clock.now_ms();
  env.keys.push(key('x'), t0 + 300);
  env.keys.push(key('N'), t0 + 400);
  env.keys.push(keys::kEnter, t0 + 500);
  comm::poebufout(0x1B);
  comm::send();
  EXPECT_GE(env.clock.now_ms(), t0 + 400);
  EXPECT_EQ(comm::flgabort, 1);
  EXPECT_EQ(env.keys.pending(), 0u);
}

TEST_F(WaitTest, PortPathsComeFromTheTableAndSurviveTheAbort) {
  comm::set_port_path(1, "/dev/serial/by-id/usb-adapter");
  comm::set_com(1);
  EXPECT_EQ(fake->path, "/dev/serial/by-id/usb-adapter");
  comm::set_port_path(0, "/tmp/ecf-com1");
  comm::sai2();
  EXPECT_EQ(comm::which_com, 0);
  EXPECT_EQ(fake->path, "/tmp/ecf-com1");
  comm::set_port_path(7, "/nowhere");  // no such port: ignored
  EXPECT_THROW(comm::set_com(4), platform::ProgramExit);
}

TEST_F(WaitTest, TheMenuDiscardStepIsInstalledByInitCom) {
  fake->arrive_now({1, 2, 3});
  comm::RTS(0);
  ui::run_menu_discard_hook();
  EXPECT_FALSE(comm::tem_dado());
  EXPECT_TRUE(comm::rts_state());
}

TEST_F(WaitTest, DiscardGoesOnUntil100msOfQuiet) {
  fake->arrive_now({1});
  fake->arrive_at(50, {2});
  fake->arrive_at(120, {3});
  fake->arrive_at(350, {4});
  comm::trash_data_rx();
  EXPECT_EQ(env.clock.now_ms(), 300u);
  EXPECT_FALSE(comm::tem_dado());
  EXPECT_EQ(comm::getdado(1000), 4);
}

// A printer that keeps sending: the discard goes on while the line is
// busy, but once it has not gone quiet for 2 s a key ends it; the key stays
// for the menu that runs the discard, and a box says the line is busy.  The
// box is on the terminal for a second and a half before the menu may cover
// it, so that it can be read.
TEST_F(WaitTest, DiscardOfABusyLineEndsOnAKeyAfterTwoSeconds) {
  for (uint64_t t = 0; t < 10000; t += 10) fake->arrive_at(t, {0x5A});
  env.keys.push(keys::kEsc, 500);
  std::vector<uint64_t> box_shown_at;
  env.display.on_present = [&](const platform::CellScreen&) {
    if (env.shows("A impressora continua enviando.")) box_shown_at.push_back(env.clock.now_ms());
  };
  comm::trash_data_rx();
  EXPECT_EQ(env.keys.pending(), 1u) << "the key is the menu's";
  ASSERT_FALSE(box_shown_at.empty()) << "the box never reached the terminal";
  EXPECT_GE(box_shown_at.front(), 2000u);
  EXPECT_LT(box_shown_at.front(), 2200u);
  EXPECT_GE(env.clock.now_ms() - box_shown_at.front(), 1500u) << "the menu may cover the box before it can be read";
  EXPECT_LT(env.clock.now_ms() - box_shown_at.front(), 1700u);
}

// Without a key the busy line is discarded to its end, and the quiet after
// it ends the step as before.
TEST_F(WaitTest, DiscardOfABusyLineWithoutAKeyRunsToTheQuiet) {
  for (uint64_t t = 0; t < 3000; t += 10) fake->arrive_at(t, {0x5A});
  comm::trash_data_rx();
  EXPECT_GE(env.clock.now_ms(), 3000u);
  EXPECT_FALSE(comm::tem_dado());
  EXPECT_EQ(env.screen().find("continua enviando"), std::string::npos);
}

}  // namespace
}  // namespace link_test
