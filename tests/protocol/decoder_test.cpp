// The decoder over tables of frames and replies, good and broken.
#include "protocol/decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/status.h"
#include "support/json_check.h"

namespace {

using protocol::Decoder;
using protocol::Dir;
using protocol::FrameError;
using protocol::Record;

// Copies by length, so zero bytes survive; replies and payloads here are full of them.
std::string bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
// A payload with a zero inside must come in as a std::string, because a bare literal converts to
// string_view only up to its first zero.
std::string frame(std::string_view payload) { return bytes(protocol::frame_of(payload)); }

// One conversation: (direction, bytes, time in ms), fed in order, then
// the end of the stream.
struct Step {
  Dir dir;
  std::string data;
  // Time since the start of the conversation, not since the previous step. In StrayBetweenFrames
  // the frame goes out at 1 and the reply ends at 2, which gives "1.0 ms".
  int ms;
};

// Feeds all steps to one decoder, so a frame or reply may be split over several steps. The decoder
// counts in microseconds, hence the factor of 1000. The closing finish brings out what is still
// pending, such as the half frame of ShortAtTheEnd or a reply whose end only the end of the stream
// shows.
std::vector<Record> run(const std::vector<Step>& steps, bool finish = true) {
  Decoder d;
  std::vector<Record> out;
  for (const Step& s : steps) d.feed(s.dir, s.data, protocol::Micros{s.ms} * 1000, out);
  if (finish) d.finish(out);
  return out;
}

std::vector<std::string> lines(const std::vector<Record>& rs) {
  std::vector<std::string> out;
  for (const Record& r : rs) out.push_back(protocol::line(r));
  return out;
}

// These are std::string objects so that + can join them to literals. They must stay above kCases:
// objects at namespace scope are initialised in the order they are written, and the table is built
// from them.
const std::string ESC = "\x1B";
const std::string FS = "\x1C";
const std::string ACK = "\x06";
const std::string NAK = "\x15";

struct Case {
  // Becomes part of the test's name through the generator below, so it has to be unique in the
  // table and made of letters and digits.
  const char* name;
  std::vector<Step> steps;
  // Both directions share this one list, so it also fixes where a reply or stray bytes fall
  // between the frames.
  std::vector<std::string> want;  // the decoded lines, in order
};

class Conversation : public ::testing::TestWithParam<Case> {};

TEST_P(Conversation, DecodesToTheseLines) {
  const Case& c = GetParam();
  EXPECT_EQ(lines(run(c.steps)), c.want);
}

// Replies with zeros give their length explicitly, or the literal would end at the first one.
// Literals such as "\x0E" "123" are split because a hex escape swallows every hex digit after it.
// In BadSum the payload adds up to 1B + 06 = 21 but the frame carries 22 00. Return codes come low
// byte first: F4 01 is 01F4, or 500. The status bytes stand after the data in a register read (00
// 12 34, then 00 00) but before the text in a reading that ends at ETX.
const Case kCases[] = {
    {"CancelWithConsumer",
     {{Dir::Tx, frame(ESC + "\x0E" "12345678901                  JOSE"), 0}, {Dir::Rx, ACK + std::string("\0\0", 2), 38}},
     {"TX 0E CancelaCupomFiscal  CPF=12345678901  nome=JOSE", "RX ACK 00 00  ok  38 ms"}},
    {"Nak", {{Dir::Tx, frame(ESC + "\x06"), 0}, {Dir::Rx, NAK, 5}}, {"TX 06 LeituraX", "RX NAK  5.0 ms"}},
    {"CommandRefusedByStatusBits",
     {{Dir::Tx, frame(ESC + "\x06"), 0}, {Dir::Rx, ACK + "\x08\x01", 10}},
     {"TX 06 LeituraX", "RX ACK 08 01  Comando Invalido  10 ms"}},
    {"PaperLowButExecuted",
     {{Dir::Tx, frame(ESC + "\x06"), 0}, {Dir::Rx, ACK + std::string("\x40\0", 2), 10}},
     {"TX 06 LeituraX", "RX ACK 40 00  Pouco Papel  ok  10 ms"}},
    {"St2BitZeroAlone",
     {{Dir::Tx, frame(ESC + "\x06"), 0}, {Dir::Rx, ACK + std::string("\0\x01", 2), 1}},
     {"TX 06 LeituraX", "RX ACK 00 01  Comando N\xC6o Executado  1.0 ms"}},
    {"NewProtocolReturnCode",
     {{Dir::Tx, frame(FS + "\x06"), 0}, {Dir::Rx, ACK + std::string("\0\x01\x0C\0", 4), 2}},
     {"TX 06 LeituraX",
      "RX ACK 00 01  return code 12 RETORNO_IMPRESSORA_CABECA_LEVANTADA  2.0 ms"}},
    {"NewProtocolCodePastTheTable",
     {{Dir::Tx, frame(FS + "\x06"), 0}, {Dir::Rx, ACK + std::string("\0\x01\xF4\x01", 4), 2}},
     {"TX 06 LeituraX", "RX ACK 00 01  return code 500 RETORNO_DESCONHECIDO  2.0 ms"}},
    {"NewProtocolOk",
     {{Dir::Tx, frame(FS + "\x06"), 0}, {Dir::Rx, ACK + std::string("\0\0\0\0", 4), 2}},
     {"TX 06 LeituraX", "RX ACK 00 00  ok  2.0 ms"}},
    {"RegisterReadByLength",
     {{Dir::Tx, frame(ESC + "#\x06"), 0}, {Dir::Rx, ACK + std::string("\0\x12\x34\0\0", 5), 7}},
     {"TX 23 Menu6b  registro=6", "RX ACK 00 00  reg 6 [3] 00 12 34  ok  7.0 ms"}},
    {"FixedReplyInPieces",
     {{Dir::Tx, frame(ESC + "\x1E"), 0},
      {Dir::Rx, ACK + std::string("\0", 1), 3},
      {Dir::Rx, std::string("\0\x07\0", 3), 4},
      {Dir::Rx, std::string("\0", 1), 9}},
     {"TX 1E RecSeq", "RX ACK 00 00  [3] 00 00 07  ok  9.0 ms"}},
    {"TextUpToEtx",
     {{Dir::Tx, frame(ESC + "E"), 0}, {Dir::Rx, ACK + std::string("\0\0", 2) + "LEITURA X\r\n\x03", 40}},
     {"TX 45 LeitxSerial", "RX ACK 00 00  text [11] \"LEITURA X\\x0D\\x0A\"  ok  40 ms"}},
    {"UnknownCommandShownByNumberAndBytes",
     {{Dir::Tx, frame(ESC + "\xF0" "AB"), 0}, {Dir::Rx, ACK + std::string("\0\0", 2), 3}},
     {"TX F0 (unknown)  dados=41 42", "RX ACK 00 00  ok  3.0 ms"}},
    {"BadSum",
     {{Dir::Tx, std::string("\x02\x04\x00\x1B\x06\x22\x00", 7), 0}, {Dir::Rx, NAK, 2}},
     {"TX broken frame: bad sum  06 LeituraX", "RX NAK  2.0 ms"}},
    {"BadLength",
     {{Dir::Tx, std::string("\x02\x01\x00", 3), 0}},
     {"TX broken frame: bad length 1"}},
    {"ShortAtTheEnd",
     {{Dir::Tx, std::string("\x02\x04\x00\x1B", 4), 0}},
     {"TX broken frame: short (4 bytes)"}},
    {"StrayBetweenFrames",
     {{Dir::Tx, "xy", 0}, {Dir::Tx, frame(ESC + "\x06"), 1}, {Dir::Rx, ACK + std::string("\0\0", 2), 2}},
     {"TX stray [2] 78 79", "TX 06 LeituraX", "RX ACK 00 00  ok  1.0 ms"}},
    {"LateBytesAfterTheReply",
     {{Dir::Tx, frame(ESC + "\x06"), 0}, {Dir::Rx, ACK + std::string("\0\0", 2) + "zz", 2}},
     {"TX 06 LeituraX", "RX ACK 00 00  ok  2.0 ms", "RX stray [2] 7A 7A"}},
    {"GarbageBeforeTheAck",
     {{Dir::Tx, frame(ESC + "\x06"), 0}, {Dir::Rx, "\xFF" + ACK + std::string("\0\0", 2), 2}},
     {"TX 06 LeituraX", "RX stray [1] FF", "RX ACK 00 00  ok  2.0 ms"}},
    {"ReplyCutByTheNextFrame",
     {{Dir::Tx, frame(ESC + "\x1E"), 0},
      {Dir::Rx, ACK + "\x01", 1},
      {Dir::Tx, frame(ESC + "\x06"), 5},
      {Dir::Rx, NAK, 6}},
     {"TX 1E RecSeq", "RX ACK  [1] 01  (incomplete)  1.0 ms", "TX 06 LeituraX", "RX NAK  1.0 ms"}},
    {"BadLead",
     {{Dir::Tx, frame("A\x06"), 0}, {Dir::Rx, NAK, 1}},
     {"TX lead 41 (neither ESC nor FS)  06 LeituraX", "RX NAK  1.0 ms"}},
    {"AmountsAndDates",
     {{Dir::Tx, frame(ESC + "\x05" "311205235900"), 0}},
     {"TX 05 Reducao  data_hora=31/12/05 23:59:00"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Conversation, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Puts junk before the frame, a header cut after one length byte, and loose bytes on both sides of
// the reply. Joining the records of each direction must give back exactly what was fed, so a byte
// lost, doubled or moved shows up.
TEST(Decoder, EveryByteFedIsInExactlyOneRecord) {
  std::string tx = "junk" + frame(ESC + "\x06") + "\x02\x09";
  std::string rx = std::string("..") + ACK + std::string("\0\0", 2) + "tail";
  Decoder d;
  std::vector<Record> out;
  d.feed(Dir::Tx, tx, 0, out);
  d.feed(Dir::Rx, rx, 1000, out);
  // Without this the cut header "\x02\x09" would still be held in the decoder and missing from the
  // sum.
  d.finish(out);
  std::string got_tx, got_rx;
  // Records of both directions come out mixed in one list, so each is added to the text of its own
  // side.
  for (const Record& r : out) (r.dir == Dir::Tx ? got_tx : got_rx) += bytes(r.bytes);
  EXPECT_EQ(got_tx, tx);
  EXPECT_EQ(got_rx, rx);
}

TEST(Decoder, FrameAndReplyShareTheirExchangeAndTheReplyComesWhenWhole) {
  Decoder d;
  std::vector<Record> out;
  d.feed(Dir::Tx, frame(ESC + "\x06"), 0, out);
  ASSERT_EQ(out.size(), 1u);  // the frame is out at its checksum
  d.feed(Dir::Rx, ACK + std::string("\0", 1), 10'000, out);
  EXPECT_EQ(out.size(), 1u);  // ST2 still owed
  d.feed(Dir::Rx, std::string("\0", 1), 20'000, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].exchange, out[1].exchange);
  EXPECT_TRUE(out[1].reply.complete);
  // Counted from the frame at 0 to the byte that completed the reply, not to the ACK at 10,000.
  EXPECT_EQ(out[1].reply.elapsed_us, 20'000);
}

TEST(Decoder, SilenceEndsAHalfFrameAndAReplyOfUnknownLength) {
  Decoder d;
  std::vector<Record> out;
  // The length bytes 10 00 announce 16 more bytes and only one follows, so the frame stays open
  // and a deadline is set.
  d.feed(Dir::Tx, std::string("\x02\x10\x00\x1B", 4), 0, out);
  ASSERT_TRUE(d.deadline());
  // The limit is exact: one microsecond before the deadline nothing is given up, and at the
  // deadline itself the half frame comes out.
  d.expire(*d.deadline() - 1, out);
  EXPECT_TRUE(out.empty());
  d.expire(*d.deadline(), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].error, FrameError::Short);

  out.clear();
  // F0 is not in the command table, so nothing tells the decoder how long the reply will be.
  d.feed(Dir::Tx, frame(ESC + "\xF0"), 1'000'000, out);
  d.feed(Dir::Rx, ACK + std::string("\x01\x02\0\0", 4), 1'010'000, out);
  ASSERT_EQ(out.size(), 1u);  // how long is it?  only silence says
  d.expire(2'000'000, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[1].reply.length_known);
  // Once silence has ended the reply, its last two bytes are taken as the status and what lies
  // between them and the ACK as data: 01 02 00 00 gives data 01 02 and status 00 00.
  EXPECT_EQ(out[1].reply.data, (std::vector<uint8_t>{1, 2}));
  // With nothing pending there is no deadline, so a caller has nothing to wait for.
  EXPECT_FALSE(d.deadline());
}

// 20,000 bytes at no more than 4096 a record need at least five records. The total proves that the
// cuts between them drop nothing.
TEST(Decoder, GarbageNeverGrowsARecordPastTheLongestPayload) {
  Decoder d;
  std::vector<Record> out;
  const std::string junk(20000, 'x');
  d.feed(Dir::Tx, junk, 0, out);
  d.finish(out);
  std::size_t total = 0;
  for (const Record& r : out) {
    EXPECT_LE(r.bytes.size(), 4096u);
    total += r.bytes.size();
  }
  EXPECT_EQ(total, junk.size());
}

// The reply is 1 + 2 + 300 = 303 bytes with no ETX. The first 100, ACK and status included, make
// the incomplete reply, and the other 203 must follow as strays.
TEST(Decoder, AReplyThatRunsPastTheLongestIsGivenOutIncomplete) {
  Decoder::Options o;
  o.max_reply = 100;
  Decoder d(o);
  std::vector<Record> out;
  d.feed(Dir::Tx, frame(ESC + "E"), 0, out);  // a text reading: ends only at ETX
  const std::string rx = ACK + std::string("\0\0", 2) + std::string(300, 'x');
  d.feed(Dir::Rx, rx, 1000, out);
  d.finish(out);
  // Stops the test here if records are missing, since out[1] is read next.
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[1].type, Record::Type::Reply);
  EXPECT_EQ(out[1].bytes.size(), 100u);
  EXPECT_FALSE(out[1].reply.complete);
  std::string got;
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (i > 1) {
      EXPECT_EQ(out[i].type, Record::Type::Stray);
    }
    got += bytes(out[i].bytes);
  }
  EXPECT_EQ(got, rx);
}

TEST(Decoder, NewProtocolFramesSayFs) {
  const auto f = protocol::decode_payload(FS + "\x06");
  EXPECT_TRUE(f.new_protocol);
  ASSERT_NE(f.spec, nullptr);
  EXPECT_STREQ(f.spec->handler, "LeituraX");
}

// Both payloads are the same up to the discount, so only its width tells them apart: four digits
// are a percentage (1000 is 10,00) and eight an amount (00000099 is 0,99).
TEST(Decoder, FieldsOfAnItemSaleWithPercentageOrAmountDiscount) {
  const std::string common = std::string("0000000001234") + "Bisc. Vitaminado             " + "FF" +
                             "0003" + "00001250";
  auto pct = protocol::decode_payload(ESC + "\x09" + common + "1000");
  ASSERT_EQ(pct.fields.size(), 6u);
  EXPECT_EQ(pct.fields[1].value, "Bisc. Vitaminado");
  EXPECT_EQ(pct.fields[3].value, "3");
  EXPECT_EQ(pct.fields[4].value, "12,50");
  EXPECT_STREQ(pct.fields[5].name, "desconto_pct");
  EXPECT_EQ(pct.fields[5].value, "10,00");
  auto val = protocol::decode_payload(ESC + "\x09" + common + "00000099");
  ASSERT_EQ(val.fields.size(), 6u);
  EXPECT_STREQ(val.fields[5].name, "desconto");
  EXPECT_EQ(val.fields[5].value, "0,99");
}

// The JSON object of a frame is valid JSON with each field's text as sent,
// without its padding or the zero that ends it.
TEST(Decoder, JsonFieldsHoldTheTextsWithoutPaddingOrTheirZero) {
  // These fields take 2 + 9 + 7 + 10 + 10 + 2 + 20 + 2 = 62 bytes. With the lead and the command
  // byte before them, the first zero-ended text starts at offset 64, as expected below.
  const std::string fixed = std::string("FF") + "000001250" + "0001000" + "0000000000" + "0000000000" +
                            "01" + std::string(20, '0') + "UN";
  // The explicit 9 keeps both zeros. Byte 82 is é in code page 850, which the JSON must give as
  // UTF-8, C3 A9.
  const auto r = run({{Dir::Tx, frame(ESC + "?" + fixed + std::string("789\0Caf\x82\0", 9)), 0}});
  ASSERT_EQ(r.size(), 1u);
  const std::string j = protocol::json(r[0]);
  const auto o = testing_support::JsonReader::object(j);
  ASSERT_TRUE(o.has_value()) << j;
  EXPECT_EQ(o->at("handler"), "SuperVenda");
  // The width counts the ending zero, 3 + 1 = 4, while the value leaves it out.
  EXPECT_NE(o->at("fields").find("\"name\":\"codigo\",\"kind\":\"text\",\"offset\":64,\"width\":4,\"value\":\"789\""),
            std::string::npos)
      << o->at("fields");
  EXPECT_NE(o->at("fields").find("\"value\":\"Caf\xC3\xA9\""), std::string::npos) << o->at("fields");
  EXPECT_EQ(protocol::line(r[0]).substr(0, 48), "TX 3F SuperVenda  st=FF  unitario=1,250  qtde=1,");
}

TEST(Decoder, ControlBytesInATextNeverReachTheLine) {
  const auto r = run({{Dir::Tx, frame(ESC + "\x14" "A\x1B[2JB\\"), 0}});
  ASSERT_EQ(r.size(), 1u);
  // The backslash is escaped too, as \x5C, so an escape in the line cannot be confused with the
  // same characters sent as text.
  EXPECT_EQ(protocol::line(r[0]), "TX 14 Naofiscal  texto=A\\x1B[2JB\\x5C");
}

TEST(Status, TextsFollowTheDisplayOrder) {
  using V = std::vector<std::string>;
  auto texts = [](uint8_t a, uint8_t b) {
    V v;
    for (const char* t : protocol::status_texts(a, b)) v.push_back(t);
    return v;
  };
  EXPECT_EQ(texts(0x24, 0), V{});  // ST1's error bits count only with ST2 set
  // The paper bits are reported even with ST2 at zero, unlike the error bits above.
  EXPECT_EQ(texts(0xC0, 0), (V{"Fim de Papel", "Pouco Papel"}));
  EXPECT_EQ(texts(0x20, 0x80), (V{"Erro no RTC", "Tipo do Parametro Invalido"}));
  // This bit has no text of its own here; the "Comando Não Executado" of St2BitZeroAlone is added
  // when the line is made.
  EXPECT_EQ(texts(0, 0x01), V{});
  EXPECT_STREQ(protocol::return_code_name(7), "RETORNO_CF_ABERTO");
  // A code without a name gives null, so callers must check before printing.
  EXPECT_EQ(protocol::return_code_name(192), nullptr);
}

}  // namespace

namespace {

// Every row of the command table is reached by a payload laid out as the
// row says (no earlier row takes it), the layout fills a row's exact
// length where it has one, and the payload decodes with nothing cut or
// left over.
TEST(CommandTable, EveryRowIsReachedByItsOwnLayout) {
  // Builds one payload per row from the row's own description, so a new row is tested without any
  // change here.
  for (const protocol::CommandSpec& row : protocol::command_table()) {
    std::string p = {'\x1B', static_cast<char>(row.number)};
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
      const protocol::FieldSpec& f = row.fields[i];
      if (std::string_view(f.name) == "sub") {
        p += static_cast<char>(row.sub);
        continue;
      }
      if (f.zero_ended) {
        p += std::string("X\0", 2);
        continue;
      }
      // A field with no fixed width gets five bytes, just to have something in it.
      const std::size_t w = f.width ? f.width : 5;
      // A count that later fields repeat by: two of them.
      bool counts = false;
      // count_of holds the index of the field that gives the number of repeats, so field i is a
      // count if any field of the row points to it.
      for (const protocol::FieldSpec& g : row.fields) counts = counts || g.count_of == static_cast<int>(i);
      if (counts) {
        // Zero-padded to the full width: a count of width 2 becomes "02".
        p += std::string(w - 1, '0') + "2";
        continue;
      }
      // The 2 must match the count written above, or the payload would not fit its own count. The
      // adjustment covers rows that repeat more or fewer times than the count says: with -1 the
      // field is written once.
      const int times = f.count_of >= 0 ? 2 + f.count_adjust : 1;
      for (int k = 0; k < times; ++k) {
        switch (f.kind) {
          case protocol::FieldKind::Text: p += std::string(w, 'T'); break;
          case protocol::FieldKind::Flag: p += std::string(w, 'A'); break;
          case protocol::FieldKind::Byte:
          case protocol::FieldKind::Bytes: p += std::string(w, '\x01'); break;
          default: p += std::string(w, '1'); break;
        }
      }
    }
    // A sub-command that is no field of its own begins the first field.
    if (row.sub >= 0 && p.size() >= 3) p[2] = static_cast<char>(row.sub);
    // Done after the filling, because it replaces a filler byte in place and must not change the
    // length. The position counts from the lead byte.
    if (row.probe) p[row.probe_at] = row.probe[0];
    SCOPED_TRACE(std::string(row.handler) + " " + std::to_string(row.number));
    // The row's length includes the lead and the command number, as p does. A negative length
    // means the row fixes none.
    if (row.length >= 0) {
      EXPECT_EQ(p.size(), static_cast<std::size_t>(row.length));
    }
    const auto f = protocol::decode_payload(p);
    // Compares addresses, not contents: if an earlier row took the payload, the test fails even
    // when both have the same handler.
    EXPECT_EQ(f.spec, &row) << (f.spec ? f.spec->handler : "none");
    for (const protocol::Field& x : f.fields) {
      EXPECT_FALSE(x.partial) << x.name;
      // "resto" is the name given to bytes left after the last field of the layout.
      EXPECT_STRNE(x.name, "resto");
    }
  }
}

}  // namespace
