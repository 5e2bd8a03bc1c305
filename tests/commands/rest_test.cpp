// The restaurant menu typed by an operator: the keys of each form and the
// payload they send, Escape abandoning every form, the letters of the menu,
// the fractional closing's count, and the three text answers saved to
// files (only whole records in "rvmesa.txt", a file that cannot be created
// reported, the line kept in step).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cmdrel_fixture.h"
#include "commands/rest.h"
#include "platform/cp850.h"
#include "platform/local_file.h"

namespace {

using namespace cmd4_test;
using keys::kEnter;
using keys::kEsc;

// Unlike the string constructor with a length, this stops at a zero byte in a literal, so it suits
// commands without one.
std::string ESCs(const std::string& s) { return "\x1B" + s; }
Bytes B(const std::string& s) { return bytes_of(s); }

class Rest : public PrinterTest {
 protected:
  // Binary mode keeps CR LF as given. The stream is a temporary, closed at the end of the
  // statement, so the bytes are in the file before a handler opens it; existing contents are
  // replaced.
  static void TempDirWrite(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
};

// The record that the keys of kVenda must produce: the typed "12" comes out as "0012" and "Cha" is
// padded to 17.
const std::string kRegistro = "0012" "00001000" "A" "00000150" "002000" "00000000000345" +
                              std::string("Cha") + std::string(14, ' ') + "T1";
// Stops just before the final confirmation, so that a case can add S, N or a further field. "A" is
// a one-key choice and "T1" fills its field, so neither is followed by Enter.
const Teclas kVenda = {"12", kEnter, "345", kEnter, "Cha", kEnter, "A", "150", kEnter,
                       "2000", kEnter, "1000", kEnter, "T1"};

// The handler is called directly, without the menu, so the keys start at the form's first field.
struct Form {
  const char* nome;
  void (*handler)();
  Teclas teclas;  // the status display's key follows
  std::string payload;
};

// Takes the left script by value, leaving kVenda intact for the other cases.
Teclas operator+(Teclas a, const Teclas& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Form kForms[] = {
    {"venda", cmd::RegistraVenda, kVenda + Teclas{"S"}, ESCs("P0") + kRegistro},
    {"cancelamento", cmd::CancelaVenda, kVenda + Teclas{"S"}, ESCs("P1") + kRegistro},
    {"transferencia de itens", cmd::TransferenciaItens, kVenda + Teclas{"31", kEnter, "S"},
     ESCs("P5") + kRegistro + "0031"},
    // Other keys at the A/D choice and the confirmation are ignored.
    {"A/D so aceita A, D ou 0", cmd::RegistraVenda,
     Teclas{"12", kEnter, "345", kEnter, "Cha", kEnter, "x", keys::kLeft, "a", "150", kEnter, "2000",
            kEnter, "1000", kEnter, "T1", "q", keys::kF1, "s"},
     ESCs("P0") + kRegistro},
    {"conferencia percentual", cmd::ConferenciaMesa, {"7", kEnter, "d", "p", "500", kEnter},
     ESCs("P20007D0500")},
    {"conferencia valor", cmd::ConferenciaMesa, {"7", kEnter, "D", "V", "500", kEnter},
     ESCs("P20007D00000000000500")},
    {"abre conferencia", cmd::AbreCCM, {"7", kEnter}, ESCs("P20007")},
    {"fecha conferencia", cmd::FechaCCM, {"A", "99", kEnter}, ESCs("P:A00000000000099")},
    {"juncao", cmd::JuntaTransfereMesa, {"3", kEnter, "12", kEnter}, ESCs("P300030012")},
    {"cupom da mesa", cmd::CupomFiscalR, {"12", kEnter, "123", kEnter},
     ESCs("P40012123") + std::string(26, ' ')},
    {"comprovante", cmd::ComprovanteNF, {"Dinheiro", kEnter, "1250", kEnter, "42", kEnter},
     ESCs("BDinheiro        00000000001250000042")},
    {"relatorio completo", cmd::RelatorioMesasAberto, {"1"}, ESCs("P61")},
    {"cardapio", cmd::ImprimeCardapio, {}, ESCs("P7")},
    {"cancela cupom", cmd::CancelaCupomR, {}, ESCs("\x0E")},
    {"fracionado sem CPF", cmd::FechaFrac,
     {"3", kEnter, "100", kEnter, "200", kEnter, "300", kEnter, "0"},
     ESCs("P;03" "00000000000100" "00000000000200" "00000000000300")},
    {"fracionado com CPF", cmd::FechaFrac,
     {"3", kEnter, "100", kEnter, "200", kEnter, "300", kEnter, "1", "111", kEnter, "222", kEnter},
     ESCs("P;03" "00000000000100" "00000000000200" "00000000000300") + "111" +
         std::string(26, ' ') + "222" + std::string(26, ' ')},
    // A count the window cannot hold is refused at the field and asked again.
    {"fracionado recusa 0 e 14", cmd::FechaFrac,
     {"0", kEnter, kEnter, "14", kEnter, kEnter, "1", kEnter, "5", kEnter, "0"},
     ESCs("P;01" "00000000000005")},
};

TEST_F(Rest, EachFormSendsTheBytesTyped) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.nome);
    // Payloads are taken from what the fake printer has received so far, so without this the
    // second form would find two of them.
    fake->written.clear();
    // The added Enter leaves the status display that follows a command.
    press(f.teclas + Teclas{kEnter});
    f.handler();
    const auto p = payloads();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(std::string(p[0].begin(), p[0].end()), f.payload);
    // Keys left over would mean that the form ended early or skipped a field, even if its payload
    // happened to match.
    EXPECT_EQ(env.keys.pending(), 0u);
  }
}

// The two runs differ in the answer about CGC/CPF. In the second the two documents are left empty
// with an Enter each, yet both occupy their 29 bytes: 47 + 58 = 105.
TEST_F(Rest, PayloadLengthsOfTheFractionalClosing) {
  press({"3", kEnter, "1", kEnter, "1", kEnter, "1", kEnter, "0", kEnter});
  cmd::FechaFrac();
  press({"3", kEnter, "1", kEnter, "1", kEnter, "1", kEnter, "1", kEnter, kEnter, kEnter});
  cmd::FechaFrac();
  const auto p = payloads();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].size(), 47u);
  EXPECT_EQ(p[1].size(), 105u);
}

// The script has no Enter for a status display, since nothing is sent and none is shown.
struct Abandono {
  const char* nome;
  void (*handler)();
  Teclas teclas;  // ends with the Escape (or N) that abandons
};

const Abandono kAbandonos[] = {
    {"N na confirmacao", cmd::RegistraVenda, kVenda + Teclas{"N"}},
    {"Esc na confirmacao", cmd::RegistraVenda, kVenda + Teclas{kEsc}},
    {"Esc na escolha A/D", cmd::RegistraVenda, {"12", kEnter, "345", kEnter, "Cha", kEnter, kEsc}},
    {"Esc na mesa", cmd::RegistraVenda, {kEsc}},
    {"Esc na descricao", cmd::RegistraVenda, {"12", kEnter, "345", kEnter, kEsc}},
    {"Esc no valor A/D", cmd::CancelaVenda, {"12", kEnter, "345", kEnter, "Cha", kEnter, "A", kEsc}},
    {"Esc na sit. tributaria", cmd::RegistraVenda,
     {"12", kEnter, "345", kEnter, "Cha", kEnter, "0", "0", kEnter, "1", kEnter, "1", kEnter, kEsc}},
    {"Esc na mesa destino", cmd::TransferenciaItens, kVenda + Teclas{kEsc}},
    {"Esc no A/D da conferencia", cmd::ConferenciaMesa, {"7", kEnter, kEsc}},
    {"Esc no P/V da conferencia", cmd::ConferenciaMesa, {"7", kEnter, "A", kEsc}},
    {"Esc no valor da conferencia", cmd::ConferenciaMesa, {"7", kEnter, "A", "V", kEsc}},
    {"Esc na mesa destino da juncao", cmd::JuntaTransfereMesa, {"3", kEnter, kEsc}},
    {"Esc no CGC/CPF do cupom", cmd::CupomFiscalR, {"3", kEnter, kEsc}},
    {"Esc na forma do comprovante", cmd::ComprovanteNF, {kEsc}},
    {"Esc no COO do comprovante", cmd::ComprovanteNF, {"Dinheiro", kEnter, "1", kEnter, kEsc}},
    {"Esc no A/D do fechamento", cmd::FechaCCM, {kEsc}},
    {"Esc no valor do fechamento", cmd::FechaCCM, {"A", kEsc}},
    {"Esc na contagem do fracionado", cmd::FechaFrac, {kEsc}},
    {"Esc num valor do fracionado", cmd::FechaFrac, {"2", kEnter, "1", kEnter, kEsc}},
    {"Esc num CGC/CPF do fracionado", cmd::FechaFrac, {"2", kEnter, "1", kEnter, "1", kEnter, "1", kEsc}},
    {"Esc no tipo de relatorio", cmd::RelatorioMesasAberto, {kEsc}},
    {"Esc na mesa dos registros", cmd::RecebeRegMesa, {kEsc}},
};

// The fake printer's record is not cleared between cases: it must stay empty throughout, so one
// stray command would also fail the cases after it.
TEST_F(Rest, EscapeOrNAbandonsWithNothingSent) {
  for (const Abandono& a : kAbandonos) {
    SCOPED_TRACE(a.nome);
    press(a.teclas);
    a.handler();
    EXPECT_TRUE(payloads().empty());
    // An Escape that closed the form too early, or was not reached, would leave keys in the queue.
    EXPECT_EQ(env.keys.pending(), 0u);
  }
}

// Every letter shown on an entry runs that entry; a letter no entry shows
// runs nothing.
TEST_F(Rest, EachLetterRunsTheEntryThatShowsIt) {
  struct Caso {
    const char* tecla;
    const char* janela;  // the title the entry's form shows
  };
  // A capital and a small letter reach the same form, and so do "3" and "F", a digit and a letter
  // for one entry.
  const Caso casos[] = {{"D", "Informe a Forma de pagamento, Valor e COO"},
                        {"d", "Informe a Forma de pagamento, Valor e COO"},
                        {"F", "Informe os numeros da Mesa origem e Mesa destino"},
                        {"I", "Informe os dados do Registro de Venda"},
                        {"3", "Informe os numeros da Mesa origem e Mesa destino"},
                        {"8", "Comandos de Retorno  de Informacoes"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tecla);
    // Without clearing, a title left by the previous case would satisfy the check; the two D cases
    // expect the same one.
    ui::LimpaTela();
    press({c.tecla});
    // The script ends inside the form, so the exception passes out through the menu as well,
    // leaving the form on the screen.
    EXPECT_THROW(cmd::Rest(), platform::KeysExhausted);
    EXPECT_TRUE(env.shows(c.janela));
  }
  for (const char* nenhuma : {"C", "E", "J", "K", "Z"}) {
    SCOPED_TRACE(nenhuma);
    // The Escape leaves the menu. Had the letter opened a form, the Escape would have been spent
    // there and the menu would have run out of keys.
    press({nenhuma, kEsc});
    cmd::Rest();
    EXPECT_TRUE(payloads().empty());
    EXPECT_EQ(env.keys.pending(), 0u);
  }
  // G closes the conference coupon, B cancels the coupon: their own bytes.
  press({"B", kEnter, "G", "A", "1", kEnter, kEnter, kEsc});
  // The first Enter leaves the status of the cancellation; after "A" and "1" one Enter ends the
  // value and the next leaves the second status; the Escape then ends the menu.
  cmd::Rest();
  const auto p = payloads();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(std::string(p[0].begin(), p[0].end()), ESCs("\x0E"));
  EXPECT_EQ(std::string(p[1].begin(), p[1].end()), ESCs("P:A00000000000001"));
}

// --- The answers -------------------------------------------------------------

Bytes texto(const std::string& t) { return B(std::string("\x06\x00\x00", 3) + t + "\x03"); }

// A record as the printer sends it: 60 bytes laid out like a sale plus one for the cancellation
// mark, 61 in all with no separators.
std::string registro(const std::string& mesa, const std::string& codigo, char cancel) {
  return mesa + "00001000" "0" "00000000" "001000" + codigo + "Prato" + std::string(12, ' ') + "T1" +
         cancel;
}
// The same nine fields with a space after each, the last included, so the 61 bytes become a line
// of 70.
std::string linha(const std::string& mesa, const std::string& codigo, char cancel) {
  return mesa + " 00001000 0 00000000 001000 " + codigo + " Prato" + std::string(12, ' ') + " T1 " +
         cancel + " ";
}

// Within one run the lines are separated by a bare LF, and CR LF closes the run. The second call
// must find the first run's text still at the start of the file.
TEST_F(Rest, TableRecordsBecomeLinesAppendedRunAfterRun) {
  const std::string a = registro("0012", "00000000000001", ' ');
  const std::string b = registro("0012", "00000000000002", 'C');
  replies.push_back(texto(a + b));
  // The table number and its Enter, then one Enter for the status display and one for the wait
  // after the viewer.
  press({"12", kEnter, kEnter, kEnter});
  cmd::RecebeRegMesa();
  const std::string uma = linha("0012", "00000000000001", ' ') + "\n" +
                          linha("0012", "00000000000002", 'C') + "\r\n";
  // Checks the helper itself first, as the file comparisons below rely on its layout.
  ASSERT_EQ(linha("0012", "00000000000001", ' ').size(), 70u);
  EXPECT_EQ(read_file("rvmesa.txt"), uma);
  EXPECT_EQ(payloads()[0], B(ESCs("P>0012")));
  EXPECT_EQ(env.launcher.calls.size(), 1u);

  replies.push_back(texto(a));
  press({"12", kEnter, kEnter, kEnter});
  cmd::RecebeRegMesa();
  EXPECT_EQ(read_file("rvmesa.txt"), uma + linha("0012", "00000000000001", ' ') + "\r\n");
}

TEST_F(Rest, ARecordCutShortIsDroppedAndCounted) {
  const std::string a = registro("0007", "00000000000001", ' ');
  // 61 bytes followed by 30: one whole record and the start of another, which ends where the ETX
  // comes.
  replies.push_back(texto(a + a.substr(0, 30)));
  // One Enter fewer than a full run, so the handler stops with its two counts still on the screen.
  press({"7", kEnter, kEnter});
  EXPECT_THROW(cmd::RecebeRegMesa(), platform::KeysExhausted);  // the key after the viewer
  EXPECT_EQ(read_file("rvmesa.txt"), linha("0007", "00000000000001", ' ') + "\r\n");
  EXPECT_TRUE(env.shows("Registros:1"));
  EXPECT_TRUE(env.shows("Registro incompleto descartado:1"));
}

TEST_F(Rest, NoRecordsAddNothing) {
  // The earlier text must come through unchanged: with no records, not even a closing CR LF may be
  // added.
  TempDirWrite("rvmesa.txt", "antes\r\n");
  replies.push_back(texto(""));
  press({"7", kEnter, kEnter, kEnter});
  cmd::RecebeRegMesa();
  EXPECT_EQ(read_file("rvmesa.txt"), "antes\r\n");
}

// Both reports share the same reception and differ in command and file name, so one test body
// covers them.
struct Serial {
  const char* nome;
  void (*handler)();
  const char* arquivo;
  const char* comando;
};
const Serial kSeriais[] = {
    {"mesas", cmd::RelMesasAbertoSerial, "relmesas.txt", "P<"},
    {"cardapio", cmd::CardapioPelaSerial, "cardapio.txt", "P="},
};

TEST_F(Rest, TextAnswersAreTheBytesReceivedUpToEtx) {
  for (const Serial& s : kSeriais) {
    SCOPED_TRACE(s.nome);
    fake->written.clear();
    env.launcher.calls.clear();
    // Longer than the answer, so an overwrite that did not shorten the file would leave v's behind
    // it.
    TempDirWrite(s.arquivo, std::string(300, 'v'));  // replaced, not appended to
    // Holds CR LF, an accented code page 850 letter, ESC and 0xFF: none of them may end the
    // reception or be converted on the way to the file.
    const std::string t = "MESA 0012\r\nCard\x85pio \x1B\xFF fim\r\n";
    replies.push_back(texto(t));
    press({kEnter, kEnter});
    s.handler();
    EXPECT_EQ(read_file(s.arquivo), t);
    EXPECT_TRUE(env.shows("Recebidos:" + std::to_string(t.size()) + " bytes"));
    EXPECT_EQ(payloads()[0], B(ESCs(s.comando)));
    // The count is asserted before the first call is looked at, since an empty list has no element
    // 0.
    ASSERT_EQ(env.launcher.calls.size(), 1u);
    // The viewer gets a copy of the file under its own name.
    EXPECT_EQ(std::filesystem::path(env.launcher.calls[0].back()).filename(), s.arquivo);

    // ETX first: an empty file.
    replies.push_back(texto(""));
    // The file holds the first answer by now, so this also checks that an empty answer empties it.
    press({kEnter, kEnter});
    s.handler();
    EXPECT_EQ(read_file(s.arquivo), "");
    EXPECT_TRUE(env.shows("Recebidos:0 bytes"));
  }
}

TEST_F(Rest, AFileThatCannotBeCreatedIsNamedAndTheAnswerStillRead) {
  // A directory of the same name makes creating the file fail whatever the user's permissions are.
  std::filesystem::create_directory("relmesas.txt");
  replies.push_back(texto(std::string(5000, 'x')));
  press({kEnter});  // the status display's; the box then waits
  EXPECT_THROW(cmd::RelMesasAbertoSerial(), platform::KeysExhausted);
  EXPECT_TRUE(env.shows("relmesas.txt"));
  EXPECT_TRUE(env.launcher.calls.empty());
  // The 5000 bytes must be read to the end even with nowhere to put them; what stayed on the line
  // would be taken for the reply to the next command.
  EXPECT_EQ(comm::pending(), 0u);
  EXPECT_TRUE(std::filesystem::is_directory("relmesas.txt"));
}

TEST_F(Rest, FreeMemoryIsShownThroughBcd) {
  struct Caso {
    Bytes dados;
    const char* mostra;
  };
  // Each byte holds two decimal digits: 01 23 45 reads as 012345, shown without its leading zero
  // as 12.345. All zeros still leave one digit, and 99 99 99 is the largest number three bytes can
  // give.
  const Caso casos[] = {{{0x01, 0x23, 0x45}, "Numero de Bytes livres:12.345"},
                        {{0x00, 0x00, 0x00}, "Numero de Bytes livres:0"},
                        {{0x99, 0x99, 0x99}, "Numero de Bytes livres:999.999"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mostra);
    // Removes the number of the case before, which could otherwise answer for this one.
    ui::LimpaTela();
    Bytes r = {ACK};
    r.insert(r.end(), c.dados.begin(), c.dados.end());
    // Here the two zero bytes follow the data, while in the text answers they come between the ACK
    // and the text.
    r.insert(r.end(), {0, 0});
    replies.push_back(r);
    press({kEnter, kEnter});
    cmd::RecebeMemoriaLivre();
    EXPECT_TRUE(env.shows(c.mostra)) << cp850::to_utf8(env.screen());
    // Nothing may stay on the line, or the next case would start by reading the tail of this
    // reply.
    EXPECT_EQ(comm::pending(), 0u);
  }
}

TEST_F(Rest, ARefusedFreeMemoryShowsTheStatusAndNoNumber) {
  // A lone NAK, with no data or status bytes after it: the handler must not wait for the three
  // digits' bytes.
  replies.push_back({0x15});
  // One Enter is enough, for the status display; a successful reading needs a second one to leave
  // the number.
  press({kEnter});
  cmd::RecebeMemoriaLivre();
  EXPECT_TRUE(env.shows("NAK"));
  EXPECT_FALSE(env.shows("Bytes livres"));
}

}  // namespace
