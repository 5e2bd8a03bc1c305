// The decoded protocol in the real console against the built-in simulated
// printer: the F1 dump names the last frame and reads its reply above the
// hex, and the trace, in either format, says the same in words (the JSON
// lines each one valid object).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/json_check.h"
#include "tmux_session.h"

namespace {

class DecodedTraceUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  void run_console(const std::string& format) {
    start_in_pane(terminal_test::shell_quote(ECF_CONSOLE_BIN) + " --simulate --trace trace.txt" +
                      (format.empty() ? "" : " --trace-format=" + format),
                  "", "xterm-256color");
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
    session_->send_keys({"4"});
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"3"});
    ASSERT_TRUE(wait_for("Relatorios Fiscais"));
    // The reading X, then the dump of its exchange.
    command({"0"}, "Relatorios Fiscais");
    session_->send_keys({"F1"});
    ASSERT_TRUE(wait_for("DUMP DOS DADOS ENVIADOS"));
    EXPECT_TRUE(wait_for("TX 06 LeituraX"));
    session_->send_keys({"Enter"});
    ASSERT_TRUE(wait_for("DUMP DOS DADOS RECEBIDOS"));
    EXPECT_TRUE(wait_for("RX ACK 00 00  ok"));
    session_->send_keys({"Enter"});
    ASSERT_TRUE(wait_for("Relatorios Fiscais"));
    session_->send_keys({"Escape"});
    ASSERT_TRUE(wait_for("Demonstracao"));
    session_->send_keys({"Escape"});
    ASSERT_TRUE(wait_for("Sai do Programa"));
    session_->send_keys({"7"});
    ASSERT_EQ(exit_status(), 0);
  }
};

TEST_F(DecodedTraceUnderTmux, TheDumpAndTheTextTraceNameTheReadingX) {
  if (!ready()) GTEST_SKIP();
  ASSERT_NO_FATAL_FAILURE(run_console(""));
  const std::string t = read_file("trace.txt");
  // The probe at the start, then the reading, each under its hex.
  const size_t probe = t.find(" == TX 13 RecebeStatus\n");
  const size_t hex = t.find(" TX 0000  02 04 00 1B 06 21 00");
  const size_t frame = t.find(" == TX 06 LeituraX\n");
  const size_t reply = t.find(" == RX ACK 00 00  ok  ", frame);
  ASSERT_NE(probe, std::string::npos) << t;
  ASSERT_NE(hex, std::string::npos) << t;
  ASSERT_NE(frame, std::string::npos) << t;
  ASSERT_NE(reply, std::string::npos) << t;
  EXPECT_LT(probe, hex);
  EXPECT_LT(hex, frame);
}

TEST_F(DecodedTraceUnderTmux, JsonLinesAreEachOneValidObject) {
  if (!ready()) GTEST_SKIP();
  ASSERT_NO_FATAL_FAILURE(run_console("jsonl"));
  const std::string t = read_file("trace.txt");
  std::istringstream lines(t);
  int frames = 0, replies = 0;
  bool leitura = false;
  for (std::string l; std::getline(lines, l);) {
    const auto o = testing_support::JsonReader::object(l);
    ASSERT_TRUE(o.has_value()) << "not one JSON object: " << l;
    if (o->count("opened")) continue;
    if (o->at("type") == "frame") ++frames;
    if (o->at("type") == "reply") ++replies;
    if (o->count("handler") && o->at("handler") == "LeituraX") leitura = true;
  }
  EXPECT_TRUE(leitura) << t;
  EXPECT_GE(frames, 2) << t;
  EXPECT_EQ(frames, replies) << t;
  EXPECT_EQ(t.find(" TX 0000 "), std::string::npos) << "no hex lines in JSON lines";
}

}  // namespace
