// The --trace file: frames sent and bytes received, in time order, in hex
// and as characters.
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "link/detect.h"
#include "link/trace.h"
#include "link_fixture.h"
#include "support/json_check.h"
#include "support/scratch.h"

namespace link_test {
namespace {

namespace fs = std::filesystem;

class TraceTest : public LinkTest {
 protected:
  void TearDown() override {
    std::string error;
    comm::set_trace_file("", error);
    LinkTest::TearDown();
  }
  std::string contents() {
    std::string error;
    comm::set_trace_file("", error);  // closes and flushes
    return testing_support::read_file(file_);
  }
  testing_support::ScratchDir scratch_{"ecf-trace-"};
  fs::path file_ = scratch_.path() / "trace.txt";
};

TEST_F(TraceTest, FrameAndReplyAreWrittenInOrderInHexAndCharacters) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error)) << error;
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 'O', 'K', 0x03}); };
  char payload[] = "\x1B\x06";
  comm::Transmite(payload, 0, 0);
  // Transmite has already taken the 06, so three reads fetch 4F 4B 03; all four bytes still belong
  // to one RX record.
  for (int i = 0; i < 3; ++i) comm::getdado(1000);
  const std::string t = contents();
  // The payload's sum, 1B + 06 = 21, follows it low byte first.
  const size_t tx = t.find(" TX 0000  02 04 00 1B 06 21 00");
  const size_t rx = t.find(" RX 0000  06 4F 4B 03");
  ASSERT_NE(tx, std::string::npos) << t;
  ASSERT_NE(rx, std::string::npos) << t;
  EXPECT_LT(tx, rx);
  EXPECT_NE(t.find("|.....!.|"), std::string::npos) << t;
  EXPECT_NE(t.find("|.OK.|"), std::string::npos) << t;
}

// A late answer waiting when the next frame goes is not that frame's
// reply: it is dropped unread, the trace says so between its bytes and the
// frame, and the frame's own reply is what the command reads.
TEST_F(TraceTest, BytesWaitingBeforeAFrameAreDiscardedAndTraced) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error)) << error;
  fake->arrive_now({0x06, 0x00, 0x00});  // the reply to a probe that gave up
  ASSERT_EQ(comm::pending(), 3u);
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x15}); };
  char payload[] = "\x1B\x13";
  comm::Transmite(payload, 0, 0);
  EXPECT_EQ(comm::Answ, 0x15) << "the frame's own reply, a NAK";
  EXPECT_EQ(comm::pending(), 0u);
  const std::string t = contents();
  const size_t late = t.find(" RX 0000  06 00 00");
  const size_t note = t.find(" -- 3 bytes waiting before the frame discarded");
  const size_t tx = t.find(" TX 0000  02 04 00 1B 13");
  const size_t nak = t.find(" RX 0000  15");
  ASSERT_NE(late, std::string::npos) << t;
  ASSERT_NE(note, std::string::npos) << t;
  ASSERT_NE(tx, std::string::npos) << t;
  ASSERT_NE(nak, std::string::npos) << t;
  EXPECT_LT(late, note);
  EXPECT_LT(note, tx);
  EXPECT_LT(tx, nak);
}

TEST_F(TraceTest, LongBatchesRunOverSeveralLinesWithTheirOffset) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error)) << error;
  // Twenty bytes, 41 to 54, fill one line of sixteen; the last four start the next at hex offset
  // 0010.
  for (int i = 0; i < 20; ++i) comm::poebufout(static_cast<uint8_t>('A' + i));
  comm::send();
  const std::string t = contents();
  EXPECT_NE(t.find(" TX 0000  41 42 43"), std::string::npos) << t;
  EXPECT_NE(t.find(" TX 0010  51 52 53 54 "), std::string::npos) << t;
  EXPECT_NE(t.find("|ABCDEFGHIJKLMNOP|"), std::string::npos) << t;
  EXPECT_NE(t.find("|QRST|"), std::string::npos) << t;
}

TEST_F(TraceTest, ProbeBytesSentOneByOneMakeOneRecord) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error)) << error;
  // The callback can run before the probe is complete, so the reply waits for the seventh byte.
  fake->on_frame = [&](const Bytes&) {
    if (fake->written.size() == 7) fake->arrive_after(5, {0x06, 0x00, 0x00});
  };
  comm::check_printer();
  const std::string t = contents();
  EXPECT_NE(t.find(" TX 0000  02 04 00 1B 13 2E 00 "), std::string::npos) << t;
  EXPECT_NE(t.find(" RX 0000  06 "), std::string::npos) << t;
}

// Under the hex of each frame and of each reply, its decoded line, marked
// "==": the command named with its fields, the reply read.  Texts are
// UTF-8 as in the rest of the file, control bytes written as \xNN.
TEST_F(TraceTest, EachFrameAndReplyHasItsDecodedLineUnderItsHex) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error)) << error;
  std::vector<Bytes> replies = {{0x06, 0x00, 0x00}, {0x15}, {0x06, 0x08, 0x01}};
  size_t next = 0;
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, replies.at(next++)); };
  std::string texto = "\x1B\x14S\xC6o\nPaulo";  // "São", a line feed
  comm::Transmite(texto.data(), 0, 0);
  comm::getdado(1000);
  comm::getdado(1000);
  char leitura[] = "\x1B\x06";
  comm::Transmite(leitura, 0, 0);
  char item[] = "\x1B\x1F" "0003";
  comm::Transmite(item, 0, 0);
  comm::getdado(1000);
  comm::getdado(1000);
  const std::string t = contents();
  const std::vector<std::string> in_order = {
      " TX 0000  02 0D 00 1B 14 53 C6",
      " == TX 14 Naofiscal  texto=S\xC3\xA3o\\x0APaulo\n",
      " RX 0000  06 00 00",
      " == RX ACK 00 00  ok  ",
      " TX 0000  02 04 00 1B 06 21 00",
      " == TX 06 LeituraX\n",
      " RX 0000  15",
      " == RX NAK  ",
      " == TX 1F CancitNum  item=0003\n",
      " == RX ACK 08 01  Comando Invalido  "};
  size_t at = 0;
  for (const std::string& want : in_order) {
    const size_t found = t.find(want, at);
    ASSERT_NE(found, std::string::npos) << "no \"" << want << "\" after " << at << " in\n" << t;
    at = found + want.size();
  }
}

// In JSON lines every line is one valid JSON object: the opening, then one
// a frame or reply, the texts in UTF-8 with control bytes escaped; no hex
// lines.
TEST_F(TraceTest, JsonLinesHoldOneValidObjectAFrameOrReply) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error, comm::trace::Format::Jsonl)) << error;
  fake->arrive_now({'z'});  // late, discarded before the frame: a note and stray bytes
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0x00, 0x00}); };
  std::string texto = "\x1B\x14S\xC6o\n\"Paulo\"\x1B";
  comm::Transmite(texto.data(), 0, 0);
  comm::getdado(1000);
  comm::getdado(1000);
  const std::string t = contents();
  std::istringstream lines(t);
  std::map<std::string, std::map<std::string, std::string>> by_type;
  for (std::string l; std::getline(lines, l);) {
    const auto o = testing_support::JsonReader::object(l);
    ASSERT_TRUE(o.has_value()) << "not one JSON object: " << l;
    const std::string type = o->count("opened") ? "opened" : o->at("type");
    EXPECT_EQ(by_type.count(type), 0u) << "two of " << type << " in\n" << t;
    by_type[type] = *o;
  }
  ASSERT_EQ(by_type.size(), 5u) << t;
  EXPECT_EQ(by_type["discarded"].at("count"), "1");
  EXPECT_EQ(by_type["stray"].at("bytes"), "7A");
  const auto& frame = by_type["frame"];
  EXPECT_EQ(frame.at("dir"), "tx");
  EXPECT_EQ(frame.at("handler"), "Naofiscal");
  EXPECT_EQ(frame.at("command"), "20");
  EXPECT_EQ(frame.at("bytes").substr(0, 14), "02 10 00 1B 14");
  EXPECT_NE(frame.at("fields").find("\"value\":\"S\xC3\xA3o\\u000A\\\"Paulo\\\"\\u001B\""),
            std::string::npos)
      << frame.at("fields");
  const auto& reply = by_type["reply"];
  EXPECT_EQ(reply.at("dir"), "rx");
  EXPECT_EQ(reply.at("reply"), "ACK");
  EXPECT_EQ(reply.at("executed"), "true");
  EXPECT_EQ(reply.at("exchange"), frame.at("exchange"));
  EXPECT_EQ(reply.at("line").substr(0, 18), "RX ACK 00 00  ok  ");
}

// The trace is part of the link's state: a fresh link closes it, with the
// probe bytes still waiting written out, and traces nothing more.
TEST_F(TraceTest, AFreshLinkClosesTheTraceWithWhatWasWaiting) {
  std::string error;
  ASSERT_TRUE(comm::set_trace_file(file_.string(), error)) << error;
  ASSERT_TRUE(comm::send_raw_byte(0x05));
  fake = &testing_support::FakePrinter::install(env.clock);
  comm::init_com();
  EXPECT_FALSE(comm::trace::enabled());
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06}); };
  char payload[] = "\x1B\x06";
  comm::Transmite(payload, 0, 0);
  const std::string t = contents();
  EXPECT_NE(t.find(" TX 0000  05 "), std::string::npos) << t;
  EXPECT_EQ(t.find("1B 06"), std::string::npos) << t;
}

TEST_F(TraceTest, FileThatCannotBeOpenedIsNamedInTheError) {
  std::string error;
  // Opening a file for writing does not create its directory, so this open fails.
  EXPECT_FALSE(comm::set_trace_file("/nonexistent-dir/trace.txt", error));
  EXPECT_NE(error.find("/nonexistent-dir/trace.txt"), std::string::npos);
}

}  // namespace
}  // namespace link_test
