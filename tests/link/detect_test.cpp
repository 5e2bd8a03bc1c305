// Port selection and the printer check on virtual time: the probe's time
// windows, the failure menu's answers and the port menu.
#include "link/detect.h"
#include "link_fixture.h"
#include "platform/keys.h"

namespace link_test {
namespace {

using DetectTest = LinkTest;

int key(char c) { return keys::key_word_of(static_cast<uint8_t>(c)); }

const Bytes kProbe = {0x02, 0x04, 0x00, 0x1B, 0x13, 0x2E, 0x00};

// Answers the k-th probe (from 1) with `reply`, each byte `gaps[i]` ms
// after the probe's last byte.
void answer_probe(testing_support::FakePrinter& fake, size_t k, Bytes reply,
                  std::vector<uint64_t> gaps) {
  fake.on_frame = [&fake, k, reply, gaps](const Bytes&) {
    if (fake.written.size() != 7 * k) return;
    for (size_t i = 0; i < reply.size(); ++i) fake.arrive_after(gaps[i], {reply[i]});
  };
}

// ACK within 250 ms of the probe, then each status byte within the next
// 100 ms; a byte later than its window is no answer.
TEST_F(DetectTest, PrinterMustAnswerWithinTheProbeWindows) {
  struct Row {
    const char* name;
    Bytes reply;
    std::vector<uint64_t> gaps;
    bool detected;
  };
  const Row rows[] = {
      {"prompt answer", {0x06, 0x00, 0x00}, {5, 6, 7}, true},
      {"each byte at the end of its window", {0x06, 0x00, 0x00}, {250, 350, 450}, true},
      {"ACK late", {0x06, 0x00, 0x00}, {251, 260, 270}, false},
      {"ST1 late", {0x06, 0x00, 0x00}, {5, 351, 360}, false},
      {"ST2 late", {0x06, 0x00, 0x00}, {5, 6, 451}, false},
      {"only ACK", {0x06}, {5}, false},
      {"NAK", {0x15, 0x00, 0x00}, {5, 6, 7}, false},
      {"silence", {}, {}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    comm::Answ = 0x77;
    answer_probe(*fake, 1, r.reply, r.gaps);
    env.keys.clear();
    if (!r.detected) env.keys.push(key('2'));  // "Ignora o aviso e continua"
    comm::check_printer();
    EXPECT_EQ(env.keys.pending(), 0u);
    EXPECT_EQ(fake->written, kProbe);
    // The probe goes outside the queue and its reply is not Answ.
    EXPECT_EQ(comm::old_ptr_tx(), 0);
    EXPECT_EQ(comm::Answ, 0x77);
    if (r.detected) {
      EXPECT_FALSE(comm::tem_dado());
    }
  }
}

TEST_F(DetectTest, FailureMenuAnswers) {
  struct Row {
    const char* name;
    std::vector<int> keys;
    size_t probes;              // how many were sent
    std::string last_path;      // where the last one went
  };
  const Row rows[] = {
      {"Retenta", {key('1')}, 2, "/dev/ttyS0"},
      {"ESC probes again", {keys::kEsc}, 2, "/dev/ttyS0"},
      {"other port, then ESC there: the same port", {key('0'), keys::kEsc}, 2, "/dev/ttyS0"},
      {"other port: COM3", {key('0'), key('2')}, 2, "/dev/ttyS2"},
      {"a digit with no item shows the menu again", {key('7'), key('2')}, 1, "/dev/ttyS0"},
      {"Ignora o aviso e continua", {key('2')}, 1, "/dev/ttyS0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    answer_probe(*fake, 2, {0x06, 0x00, 0x00}, {5, 6, 7});
    env.keys.clear();
    for (int k : r.keys) env.keys.push(k);
    comm::check_printer();
    EXPECT_EQ(env.keys.pending(), 0u);
    EXPECT_EQ(fake->written.size(), 7 * r.probes);
    EXPECT_EQ(fake->path, r.last_path);
  }
}

TEST_F(DetectTest, SaiDoProgramaEndsTheProgram) {
  env.keys.push(key('3'));
  try {
    comm::check_printer();
    ADD_FAILURE() << "check_printer returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_FALSE(fake->is_open()) << "the port was left open";
}

TEST_F(DetectTest, PortMenuMovesOnlyOnZeroToThree) {
  struct Row {
    int key;
    uint8_t which;
  };
  const Row rows[] = {{key('1'), 1}, {key('3'), 3}, {keys::kEsc, 0}, {key('5'), 0}, {keys::kF1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    fake = &testing_support::FakePrinter::install(env.clock);
    comm::init_com();
    std::string message;
    const uint64_t t = env.clock.now_ms() + 500;
    at(t - 100, [&] { message = env.screen(); });
    env.keys.push(r.key, t);
    comm::menu_com();
    EXPECT_EQ(comm::which_com, r.which);
    EXPECT_EQ(fake->path, "/dev/ttyS" + std::to_string(r.which));
    EXPECT_NE(message.find("Porta Atual COM1"), std::string::npos);
    EXPECT_NE(message.find("Selecione a porta de comunicacao"), std::string::npos);
  }
}

TEST_F(DetectTest, FailureMenuNamesTheCurrentPort) {
  comm::set_com(1);
  std::string shown;
  const uint64_t t = env.clock.now_ms() + 2000;
  at(t - 100, [&] { shown = env.screen(); });
  env.keys.push(key('2'), t);
  comm::check_printer();
  EXPECT_NE(shown.find("Nao foi possivel detetar a impressora em COM2"), std::string::npos);
  EXPECT_NE(shown.find("Ignora o aviso e continua"), std::string::npos);
}

}  // namespace
}  // namespace link_test
