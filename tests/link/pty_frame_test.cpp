// Frames as the printer receives them over a real pty.
#include <cstring>

#include "pty_fixture.h"

namespace link_test {
namespace {

using PtyFrameTest = PtyTest;

struct FrameRow {
  const char* name;
  Bytes payload;
  bool explicit_length;  // op != 0
  bool new_protocol;
  Bytes head;            // the frame's first bytes
  Bytes tail;            // and its last two (the checksum)
};

Bytes long_payload() {
  Bytes p(300, 'A');
  p[0] = 0x1B;
  p[1] = 0x06;
  return p;
}

TEST_F(PtyFrameTest, FramesOnTheLine) {
  const FrameRow rows[] = {
      {"ESC 06", {0x1B, 0x06}, false, false, {0x02, 0x04, 0x00, 0x1B, 0x06}, {0x21, 0x00}},
      {"ESC 06, new protocol", {0x1B, 0x06}, false, true, {0x02, 0x04, 0x00, 0x1C, 0x06}, {0x22, 0x00}},
      // 0x1B + 0x06 + 298 x 'A' (0x41) = 19403 = 0x4BCB
      {"300 bytes", long_payload(), true, false, {0x02, 0x2E, 0x01, 0x1B, 0x06}, {0xCB, 0x4B}},
      // 0x1B + 0xFF + 0xFF = 0x219: the carry goes into the high byte
      {"checksum carry", {0x1B, 0xFF, 0xFF}, true, false, {0x02, 0x05, 0x00, 0x1B, 0xFF, 0xFF}, {0x19, 0x02}},
      {"zero bytes with an explicit length", {0x1B, 0x00, 0x05}, true, false,
       {0x02, 0x05, 0x00, 0x1B, 0x00, 0x05}, {0x20, 0x00}},
  };
  for (const FrameRow& r : rows) {
    SCOPED_TRACE(r.name);
    comm::protocolFull = r.new_protocol ? 1 : 0;
    const size_t frame_len = r.payload.size() + 5;
    const size_t before = peer.received().size();
    peer.answer_after(frame_len, {0x06});
    Bytes buf = r.payload;
    buf.push_back(0);  // the terminator a length-from-zero payload needs
    comm::Transmite(buf.data(), r.explicit_length ? 1 : 0, static_cast<int16_t>(r.payload.size()));
    ASSERT_TRUE(peer.wait_received(before + frame_len, 5000));
    const Bytes got = peer.received();
    const Bytes frame(got.begin() + static_cast<long>(before), got.end());
    ASSERT_EQ(frame.size(), frame_len);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(r.head.size())), r.head);
    EXPECT_EQ(Bytes(frame.end() - 2, frame.end()), r.tail);
    EXPECT_EQ(buf[0], r.new_protocol ? 0x1C : 0x1B) << "the caller's buffer";
    EXPECT_EQ(comm::Answ, 0x06);
    comm::trash_data_rx();
  }
}

}  // namespace
}  // namespace link_test
