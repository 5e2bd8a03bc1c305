// Every read the console sends is answered with exactly the number of data
// bytes the console takes before the status bytes.
#include <gtest/gtest.h>

#include "sim_test_util.h"

namespace {

using namespace simtest;

struct Shape {
  Bytes payload;
  size_t data_len;
};

Bytes reg(uint8_t n) { return cmd('#', std::string(1, char(n))); }

std::vector<Shape> shapes() {
  std::vector<Shape> s = {
      {reg(0), 15},   {reg(1), 2},    {reg(2), 33},   {reg(3), 9},     {reg(4), 7},    {reg(5), 7},
      {reg(6), 3},    {reg(7), 3},    {reg(8), 2},    {reg(9), 2},     {reg(10), 2},   {reg(11), 2},
      {reg(12), 2},   {reg(13), 186}, {reg(14), 2},   {reg(15), 2},    {reg(16), 2},   {reg(17), 1},
      {reg(18), 2},   {reg(19), 2},   {reg(20), 1},   {reg(21), 1},    {reg(22), 7},   {reg(23), 6},
      {reg(24), 18},  {reg(25), 171}, {reg(26), 6},   {reg(27), 3},    {reg(28), 1},   {reg(29), 2},
      {reg(30), 7},   {reg(31), 3},   {reg(32), 1925}, {reg(33), 1550}, {reg(34), 600}, {reg(40), 20},
      {reg(41), 3},   {reg(42), 20},  {reg(43), 20},  {reg(44), 20},   {reg(45), 2},   {reg(46), 2},
      {reg(47), 60},  {reg(48), 570}, {reg(49), 620}, {reg(50), 780},  {reg(51), 570}, {reg(52), 2},
      {reg(53), 2},   {reg(54), 3},   {reg(55), 3},   {reg(56), 3},    {reg(57), 2},   {reg(58), 20},
      {reg(59), 2},   {reg(60), 42},  {reg(61), 6},   {reg(62), 10},   {reg(63), 10},  {reg(64), 6},
      {reg(253), 3},  {reg(254), 1},
      {cmd(19), 0},                 // status
      {cmd(26), 33},                // tax rates
      {cmd(27), 219},               // partial totalizers
      {cmd(29), 7},                 // subtotal
      {cmd(30), 3},                 // coupon sequence number
      {cmd(87), 436},               // complete partial totalizers
      {cmd(126), 6},                // fiscal memory check
      {cmd(95), 30},                // complete fiscal memory check
      {cmd('>', "7"), 308},         // last reduction, older layout
      {cmd('X'), 621},              // last reduction, MFD layout
      {cmd(23), 1},                 // drawer sensor
      {cmd(11, "MF"), 32768},       // fiscal memory dump
      {cmd(11, "MF2"), 524288},
      {cmd('>', "0"), 1},           // cheque state
      {cmd('L'), 1},                // CMC-7 text, ended by its zero byte
      {cmd('P', "8"), 3},           // restaurant free memory
      {cmd('G', "Vale Refeicao   1"), 2},  // the number of the new payment form
  };
  return s;
}

class ReplyShape : public ::testing::TestWithParam<bool> {};

TEST_P(ReplyShape, EveryReadAnswersTheLengthTheConsoleTakes) {
  for (bool fs : {false, true}) {
    sim::Printer p({GetParam(), false}, [] { return wall(2024, 3, 15); });
    for (Shape s : shapes()) {
      if (fs) s.payload[0] = sim::kFS;
      SCOPED_TRACE(::testing::PrintToString(Bytes(s.payload.begin(), s.payload.begin() + std::min<size_t>(4, s.payload.size()))));
      Reply r = parse(p.handle(s.payload), s.data_len, fs);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.first, sim::kACK);
      if (s.payload[1] != 'L') {
        EXPECT_EQ(r.st2, 0) << "refused";
        EXPECT_EQ(r.rc, 0);
      }
    }
  }
}

TEST_P(ReplyShape, FullRegisterReadingStaysInStep) {
  // The console's complete reading: status first (two bytes, nothing else),
  // then each register and plain read, each with its status bytes.  The
  // replies are laid end to end as the line would carry them and taken
  // back with the console's own counts.
  sim::Printer p({GetParam(), false}, [] { return wall(2024, 3, 15); });
  std::vector<std::pair<Bytes, size_t>> steps = {{cmd(19), 0}};
  const size_t lens[] = {15, 2, 33, 9, 7, 7, 3, 3, 2, 2, 2, 2, 2, 186, 2, 2, 2, 1, 2, 2, 1, 1,
                         7, 6, 18, 171, 6, 3, 1, 2, 7, 3};
  for (uint8_t n = 0; n <= 31; ++n) steps.push_back({reg(n), lens[n]});
  steps.push_back({reg(253), 3});
  steps.push_back({cmd(26), 33});
  steps.push_back({cmd(27), 219});
  steps.push_back({cmd(29), 7});
  steps.push_back({reg(32), 1925});
  steps.push_back({reg(33), 1550});
  steps.push_back({reg(34), 600});
  Bytes line;
  for (auto& [payload, n] : steps) {
    Bytes r = p.handle(payload);
    line.insert(line.end(), r.begin(), r.end());
  }
  size_t at = 0;
  for (auto& [payload, n] : steps) {
    ASSERT_LT(at, line.size());
    EXPECT_EQ(line[at], sim::kACK) << "step for command " << int(payload[1]);
    at += 1 + n + 2;
  }
  EXPECT_EQ(at, line.size());
}

INSTANTIATE_TEST_SUITE_P(Models, ReplyShape, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "mfd" : "older"; });

TEST(ReplyShape, TextReadingsFollowTheStatusAndEndWithEtx) {
  for (bool fs : {false, true}) {
    sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
    for (const Bytes& c : {cmd('E', "", fs), cmd(8, "000001000025R", fs), cmd(8, "010124310124r", fs),
                           cmd('P', "<", fs), cmd('P', "=", fs), cmd('P', ">0007", fs)}) {
      Reply r = parse(p.handle(c), 0, fs, true);
      ASSERT_TRUE(r.ok) << int(c[1]);
      EXPECT_EQ(r.st2, 0);
      EXPECT_EQ(r.text.find('\x03'), std::string::npos);
    }
  }
}

TEST(ReplyShape, ReadingXOverTheLineCarriesTheDayText) {
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
  Reply r = parse(p.handle(cmd('E')), 0, false, true);
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.text.find("LEITURA X"), std::string::npos);
  EXPECT_NE(r.text.find("\r\n"), std::string::npos);
}

TEST(ReplyShape, RefusedTextReadingStillEndsWithEtx) {
  // A console that asked for text waits for ETX; the refusal must not
  // leave it waiting.
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
  p.handle(cmd(0));
  Reply r = parse(p.handle(cmd('E', "", true)), 0, true, true);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.rc, sim::rc_coupon_open);
  EXPECT_TRUE(r.text.empty());
}

TEST(ReplyShape, TicketPrinterHasZeroInTypeByteZero) {
  for (bool ticket : {false, true}) {
    sim::Printer p({false, ticket}, [] { return wall(2024, 3, 15); });
    Reply r = parse(p.handle(reg(253)), 3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.data[0] == 0, ticket);
  }
}

TEST(ReplyShape, UnknownCommandIsAnsweredNotExistingNeverSilence) {
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
  for (bool fs : {false, true}) {
    Reply r = parse(p.handle(cmd(0x7B, "RAM\xF0", fs)), 0, fs);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.first, sim::kACK);
    EXPECT_EQ(r.st1 & 0x04, 0x04);
    EXPECT_EQ(r.st2, 0x01);
    if (fs) {
      EXPECT_EQ(r.rc, sim::rc_invalid_command);
    }
  }
}

}  // namespace
