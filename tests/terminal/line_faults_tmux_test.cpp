// The real console on a real terminal against a simulated printer that
// misbehaves on purpose: answers late, refuses chosen frames, pauses in the
// middle of a long reply, keeps sending.  Each case checks what the
// operator sees and that the console stays in step and in the operator's
// hands.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

class LineFaults : public terminal_test::SimulatedConsole {
 protected:
  // The console, tracing the line into trace.txt, with a simulated printer
  // of `simulate`.
  void start_traced(const std::string& simulate) {
    start_in_pane(terminal_test::shell_quote(ECF_CONSOLE_BIN) + " --trace trace.txt " +
                      terminal_test::shell_quote("--simulate=" + simulate),
                  "", "xterm-256color");
  }

  std::string file(const std::string& name) const {
    std::ifstream f(dir_ + "/" + name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  ::testing::AssertionResult wait_file(const std::string& name, const std::string& text) {
    if (terminal_test::wait_poll([&] { return file(name).find(text) != std::string::npos; }, wait_ms_))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\" in " << name << ":\n" << file(name);
  }

  // The status display of the command just sent, then Enter and the menu
  // titled `back` again.
  void status_then(const std::string& expected, const std::string& back) {
    ASSERT_TRUE(wait_for("ACK ", true, 20000));
    ASSERT_TRUE(wait_for(expected));
    session_->send_keys({"Enter"});
    ASSERT_TRUE(wait_for("ACK ", false));
    ASSERT_TRUE(wait_for(back));
  }
};

// A printer on a pty whose answer to the start-up's probe comes only when
// the test says so, too late for the probe; every other frame is answered
// at once with ACK and ST1 = the frame's number, so that each status
// display shows whose reply it read.
class LatePeer {
 public:
  LatePeer() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    hold_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios t {};
    if (tcgetattr(hold_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(hold_, TCSANOW, &t);
    }
    thread_ = std::thread([this] { run(); });
  }
  ~LatePeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (hold_ >= 0) ::close(hold_);
    if (master_ >= 0) ::close(master_);
  }
  const std::string& path() const { return path_; }
  void answer_probe_now() { late_due_ = true; }
  bool probe_answered() const { return late_sent_; }

 private:
  void run() {
    std::string got;
    int frames = 0;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 20);
      if (late_due_ && !late_sent_) {
        write_all("\x06\x00\x00", 3);
        late_sent_ = true;
      }
      if (!(p.revents & POLLIN)) continue;
      char buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      for (;;) {
        const size_t at = got.find('\x02');
        if (at == std::string::npos || got.size() < at + 3) break;
        const size_t len = static_cast<uint8_t>(got[at + 1]) | static_cast<uint8_t>(got[at + 2]) << 8;
        if (got.size() < at + 3 + len) break;
        got.erase(0, at + 3 + len);
        if (++frames == 1) continue;  // the probe: answered late
        const char reply[] = {'\x06', static_cast<char>(frames), 0};
        write_all(reply, 3);
      }
    }
  }
  void write_all(const char* d, size_t n) {
    while (n > 0 && !stop_) {
      const ssize_t w = ::write(master_, d, n);
      if (w > 0) {
        d += w;
        n -= static_cast<size_t>(w);
      }
    }
  }
  int master_ = -1, hold_ = -1;
  std::string path_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, late_due_{false}, late_sent_{false};
};

// The probe's answer lands while the operator fills in the next command:
// that command reads its own reply, and so does every command after it.
TEST_F(LineFaults, ALateReplyIsNeverTakenAsTheNextCommandsReply) {
  LatePeer peer;
  ASSERT_FALSE(peer.path().empty());
  start_in_pane(terminal_test::shell_quote(ECF_CONSOLE_BIN) + " --trace trace.txt --com1 " +
                    terminal_test::shell_quote(peer.path()),
                "", "xterm-256color");
  ASSERT_TRUE(wait_for("Nao foi possivel detetar a impressora"));
  session_->send_keys({"2", "4", "1", "1"});
  ASSERT_TRUE(wait_for("Descricao:"));
  peer.answer_probe_now();
  ASSERT_TRUE(terminal_test::wait_poll([&] { return peer.probe_answered(); }, wait_ms_));
  session_->send_keys({"7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "1000", "Enter", "p", "Enter"});
  status_then("ACK 02 00", "Comandos do Cupom Fiscal");
  EXPECT_TRUE(wait_file("trace.txt", " -- 3 bytes waiting before the frame discarded"));
  session_->send_keys({"0", "0"});
  status_then("ACK 03 00", "Comandos do Cupom Fiscal");
  session_->send_keys({"0", "0"});
  status_then("ACK 04 00", "Comandos do Cupom Fiscal");
}

// A cheque reading whose line never sends its zero byte stops past its
// bound and says so; the printer goes on sending, and the menu's discard
// step lets Escape in once the line has been busy for 2 s, with a box that
// says why.
TEST_F(LineFaults, AnEndlessChequeLineStopsAtItsBoundAndEscapeGetsOut) {
  start("endless-cmc7");
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD", true, 20000));
  session_->send_keys({"4", "7"});
  ASSERT_TRUE(wait_for("Comandos de Impressao de Cheques"));
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("linha do CMC7 sem fim: mais de 4096 caracteres sem o byte zero"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Comandos de Impressao de Cheques"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("A impressora continua enviando."));
  ASSERT_TRUE(wait_for("Comandos de Impressao de Cheques", false));
  ASSERT_TRUE(wait_for("Demonstracao"));
}

// The same line at 9600 baud, with a key as it pours in: the wait window's
// prompt, and N there ends the reading, which says so.
TEST_F(LineFaults, AnEndlessChequeLineEndsOnAKey) {
  start("endless-cmc7,baud=9600");
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD", true, 20000));
  session_->send_keys({"4", "7"});
  ASSERT_TRUE(wait_for("Comandos de Impressao de Cheques"));
  session_->send_keys({"5"});
  ASSERT_TRUE(wait_for("Comandos de Impressao de Cheques", false));
  session_->send_keys({"x"});
  ASSERT_TRUE(wait_for("TIMEOUT DE RECEPCAO - Retentar (S/N)?"));
  session_->send_keys({"n"});
  ASSERT_TRUE(wait_for("Falha: leitura do CMC7 abortada"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Comandos de Impressao de Cheques"));
}

// After a complete full reading, the detail-tape script's own reading is
// refused at its seventh step, three times: the reading stops, and the
// script stops with it and says why, instead of checking the printer
// against the earlier image.
TEST_F(LineFaults, TheTapeScriptStopsWhenItsReadingStops) {
  std::filesystem::copy_file(std::string(ECF_SOURCE_DIR) + "/examples/FITA.INI", dir_ + "/FITA.INI");
  // Frame 1 is the start-up's probe, 2 to 41 the first full reading, 42
  // the script's printer type, 43 its reading's status: 49 is its step 7.
  start_traced("fault=nak-frames=49:50:51");
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD", true, 20000));
  session_->send_keys({"4", "5", "6"});
  ASSERT_TRUE(wait_for("Informacoes do estado geral da impressora", true, 20000));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  session_->send_keys({"A"});
  ASSERT_TRUE(wait_for("Fita Detalhe"));
  session_->send_keys({"0"});
  ASSERT_TRUE(wait_for("Horario de Verao?"));
  session_->send_keys({"0"});
  ASSERT_TRUE(wait_for("Bilhete de Passagem?"));
  session_->send_keys({"0"});
  ASSERT_TRUE(wait_for("Pressione Qualquer tecla para continuar"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Leitura interrompida no passo:", true, 20000));
  EXPECT_TRUE(wait_for("7 - Recebendo Descontos"));
  EXPECT_TRUE(wait_for("NAK (3 tentativas)"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("as verificacoes nao podem ser feitas."));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Demonstracao"));
  EXPECT_EQ(session_->capture_text().find("Efetuando verificacoes"), std::string::npos);
}

// A read step refused twice and answered the third time: the full reading
// completes and shows its screens.
TEST_F(LineFaults, AReadStepRefusedTwiceThenAnsweredCompletesTheReading) {
  // Frame 1 is the start-up's probe, 2 the reading's status: 6 is its step 5.
  start_traced("fault=nak-frames=6:7");
  ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD", true, 20000));
  session_->send_keys({"4", "5", "6"});
  ASSERT_TRUE(wait_for("Informacoes do estado geral da impressora tela 1", true, 20000));
  EXPECT_EQ(session_->capture_text().find("Leitura interrompida"), std::string::npos);
  const std::string t = file("trace.txt");
  size_t naks = 0;
  for (size_t at = t.find(" RX 0000  15"); at != std::string::npos; at = t.find(" RX 0000  15", at + 1)) ++naks;
  EXPECT_EQ(naks, 2u) << t;
}

// The fiscal memory dump of 512 KiB from the information menu.
class DumpFaults : public LineFaults {
 protected:
  void dump_512k(const std::string& simulate) {
    start_traced(simulate);
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD", true, 20000));
    session_->send_keys({"4", "5"});
    ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
    session_->send_keys({"7"});
    ASSERT_TRUE(wait_for("Informe o Numero de Bytes a serem Lidos"));
    session_->send_keys({"1"});
  }
};

// The printer pauses after 1000, 32700, 65500 and 65600 bytes: at each
// pause the counter shows the count at that moment, the upper part in its
// own column.
TEST_F(DumpFaults, TheCounterShowsTheCountAtEachPauseOfThePrinter) {
  dump_512k("fault=pause-after=1000:32700:65500:65600,pause-ms=4000");
  for (const char* c : {"Recebendo:003E8", "Recebendo:07FBC", "Recebendo:0FFDC", "Recebendo:10040"})
    ASSERT_TRUE(wait_for(c, true, 20000)) << c;
  ASSERT_TRUE(wait_for("Dados armazenados em Mf.dat", true, 60000));
}

// The dump refused: the box names the NAK.
TEST_F(DumpFaults, ARefusedDumpSaysSo) {
  dump_512k("fault=nak-frames=2");
  ASSERT_TRUE(wait_for("A impressora recusou a leitura (NAK)"));
  EXPECT_TRUE(wait_for("Mf.dat mantido como estava"));
}

// A key during a paced dump: the window says what is being discarded and
// how much, and a second key is back in the menu at once, the rest left to
// the menu's discard step.
TEST_F(DumpFaults, ASecondKeyDuringTheDiscardReturnsToTheMenu) {
  dump_512k("baud=9600");
  ASSERT_TRUE(wait_for("Recebendo:00"));
  session_->send_keys({"x"});
  ASSERT_TRUE(wait_for("Descartando o restante:"));
  EXPECT_TRUE(wait_for("de 5"));  // of some five hundred thousand bytes
  session_->send_keys({"x"});
  ASSERT_TRUE(wait_for("Descartando o restante:", false));
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  // The menu's discard step still has the line busy: Escape gets in after
  // 2 s, with the box that says why.
  session_->send_keys({"Escape"});
  ASSERT_TRUE(wait_for("A impressora continua enviando."));
  ASSERT_TRUE(wait_for("Demonstracao"));
}

// F1 after the dump: the ring holds its last bytes, and the dump of the
// last exchange says how many came in all.
TEST_F(DumpFaults, TheExchangeDumpAfterTheLongReadingSaysHowManyCame) {
  dump_512k("");
  ASSERT_TRUE(wait_for("Dados armazenados em Mf.dat", true, 60000));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("Comandos das Informacoes da Impressora"));
  session_->send_keys({"F1"});
  ASSERT_TRUE(wait_for("DUMP DOS DADOS ENVIADOS NO ULTIMO COMANDO."));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for("DUMP DOS DADOS RECEBIDOS NO ULTIMO COMANDO."));
  EXPECT_TRUE(wait_for("Recebidos 524291 bytes; mostrados os ultimos 39999."));
}

}  // namespace
