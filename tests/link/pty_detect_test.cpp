// The printer check against a scripted peer on a real pty.
#include "link/detect.h"
#include "platform/keys.h"
#include "pty_fixture.h"

namespace link_test {
namespace {

using PtyDetectTest = PtyTest;

const Bytes kProbe = {0x02, 0x04, 0x00, 0x1B, 0x13, 0x2E, 0x00};

TEST_F(PtyDetectTest, ProbeGoesOutAsSevenBytesAndAnAnsweringPrinterIsFound) {
  peer.answer_after(7, {0x06, 0x00, 0x00});
  comm::check_printer();  // no keys: the failure menu would throw
  EXPECT_EQ(peer.received(), kProbe);
  EXPECT_EQ(comm::old_ptr_tx(), 0) << "the probe changed the dump of the last command";
}

TEST_F(PtyDetectTest, PrinterThatAnswersNakIsNotDetected) {
  peer.answer_after(7, {0x15, 0x00, 0x00});
  env.keys.push(keys::key_word_of('2'));  // "Ignora o aviso e continua"
  comm::check_printer();
  EXPECT_EQ(env.keys.pending(), 0u) << "the failure menu was not shown";
  EXPECT_EQ(peer.received(), kProbe);
}

}  // namespace
}  // namespace link_test
