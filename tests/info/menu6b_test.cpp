// The key menu of single-register queries: the frame each key sends and
// what the reply looks like on the screen, taken while the reply is shown
// (before the status display covers it).
#include <cstring>

#include "info/cmdinfo.h"
#include "link/link_fixture.h"
#include "platform/cp850.h"
#include "platform/keys.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The reply window's inner rows: screen rows 4 to 16, columns 11 to 69.
std::string reply_row(int row) { return ui::row_text(3 + row).substr(10, 59); }
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

Bytes register_frame(uint8_t reg) {
  const unsigned sum = 0x1B + 0x23 + reg;
  return {0x02, 0x05, 0x00, 0x1B, 0x23, reg, uint8_t(sum & 0xFF), uint8_t(sum >> 8)};
}

Bytes padded(std::string s, size_t n) {
  s.resize(n, '\0');
  return Bytes(s.begin(), s.end());
}

class Menu6bTest : public link_test::LinkTest {
 protected:
  // Runs the key menu: `key`, then a look at the reply window, then the
  // keys that close the reply and the status display, and ESC.
  void run(int key, Bytes data, bool nak = false) {
    fake->on_frame = [this, data, nak](const Bytes&) {
      Bytes r = {uint8_t(nak ? 0x15 : 0x06)};
      if (!nak) {
        r.insert(r.end(), data.begin(), data.end());
        r.insert(r.end(), {0x00, 0x00});
      }
      fake->arrive_after(5, r);
    };
    const uint64_t t = env.clock.now_ms();
    env.keys.push(key, t + 10);
    at(t + 400, [this] {
      shown.clear();
      for (int row = 1; row <= 13; ++row) shown.push_back(trimmed(reply_row(row)));
    });
    env.keys.push(keys::kEnter, t + 500);  // closes the reply
    env.keys.push(keys::kEnter, t + 600);  // closes the status display
    env.keys.push(keys::kEsc, t + 800);
    info::Menu6b();
  }
  std::vector<std::string> shown;
};

struct Row {
  const char* name;
  int key;
  uint8_t reg;
  Bytes data;
  std::vector<std::string> rows;  // reply window rows 1, 2, ...
};

const Row kRows[] = {
    {"7: three BCD bytes as six digits", '7', 7, {0x00, 0x12, 0x34},
     {"Contador de Cupons N\xC6o Fiscais:", "001234"}},  // "Não" (clang 14 crashes on _cp here)
    {"lower case h: flags in hexadecimal", 'h', 17, {0x0C}, {"Flags:", "0C"}},
    {"u: ISS flags, a key the screen does not name", 'u', 29, {0xA0, 0x01}, {"Flags ISS:", "A001"}},
    {"0: characters", '0', 40, padded("SN-0001 FAB. 2026", 20), {"Número de Série:"_cp, std::string("SN-0001 FAB. 2026\0\0\0", 20)}},
    {"9: a nibble above 9 as the byte after '9'", '9', 9, {0x0A, 0x05}, {"Número de Reduções:"_cp, "0:05"}},
    // The header: ESC and its byte dropped, a line feed starts a line,
    // other control bytes dropped, nothing after the first zero.
    {"d: the header text", 'd', 13, padded("\x1B\x0E" "LOJA\x1B" "E UM\nRUA\x07 2\r\n\nFIM\0OCULTO", 186),
     {"Clichê:"_cp, "LOJA UM", "RUA 2", "", "FIM", ""}},
    // Characters: every byte its glyph in its own cell; CR, LF, BS and BEL
    // neither move the cursor nor ring.
    {"p: control bytes as glyphs", 'p', 25, padded("A\rB\nC\bD\aE", 171),
     {"Mensagens:", std::string("A\rB\nC\bD\aE", 9) + std::string(50, '\0').substr(0, 50)}},
};

TEST_F(Menu6bTest, KeysSendTheirRegisterAndShowTheReply) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    ui::reset_console();
    fake->writes.clear();
    run(keys::key_word_of(r.key), r.data);
    ASSERT_FALSE(fake->writes.empty());
    EXPECT_EQ(fake->writes.front(), register_frame(r.reg));
    ASSERT_GE(shown.size(), r.rows.size());
    for (size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(shown[i], trimmed(r.rows[i])) << "row " << i + 1;
    EXPECT_EQ(env.clock.now_ms() < 10000, true) << "a wait ran to its time-out";
  }
}

// A refused read shows no data (not the zeros of the buffer) and no wait
// for the bytes that will never come.
TEST_F(Menu6bTest, ARefusedReadShowsNothing) {
  run(keys::key_word_of('3'), {}, true);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Grande Total:");
  EXPECT_EQ(shown[1], "");
  EXPECT_FALSE(env.shows("TIMEOUT")) << env.screen();
}

// The information menu: entry 0 reads the status and shows it; no key
// reaches entry 16 (the MFD reading), which the bar alone chooses.
TEST_F(Menu6bTest, InformationMenuStatusEntryAndNoKeyForTheLast) {
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0x40, 0x00}); };
  const uint64_t t = env.clock.now_ms();
  env.keys.push(keys::key_word_of('0'), t + 10);
  std::string status;
  at(t + 400, [&] { status = env.screen(); });
  env.keys.push(keys::kEnter, t + 500);
  env.keys.push(keys::key_word_of('g'), t + 700);  // past F: no entry
  env.keys.push(keys::kEsc, t + 1000);
  EXPECT_EQ(info::Menu6(), 27);
  ASSERT_EQ(fake->writes.size(), 1u) << "a key reached an entry it has not";
  EXPECT_EQ(fake->writes[0], (Bytes{0x02, 0x04, 0x00, 0x1B, 0x13, 0x2E, 0x00}));
  EXPECT_NE(status.find("ACK 40 00"), std::string::npos) << status;
  EXPECT_NE(status.find("Pouco Papel"), std::string::npos) << status;
}

// The printer goes quiet in the middle of the data and the operator gives
// up: the byte that came is not shown as the value, and the status display
// says the command was aborted.
TEST_F(Menu6bTest, AnAbortedReadShowsNothing) {
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0x12}); };
  const uint64_t t = env.clock.now_ms();
  env.keys.push(keys::key_word_of('6'), t + 10);
  env.keys.push(keys::key_word_of('x'), t + 500);  // brings the prompt
  env.keys.push(keys::key_word_of('N'), t + 600);
  at(t + 700, [this] {
    shown.clear();
    for (int row = 1; row <= 13; ++row) shown.push_back(trimmed(reply_row(row)));
  });
  env.keys.push(keys::kEnter, t + 800);
  std::string status;
  at(t + 850, [&] { status = env.screen(); });
  env.keys.push(keys::kEnter, t + 900);
  env.keys.push(keys::kEsc, t + 1100);
  info::Menu6b();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Contador de Cupons:");
  EXPECT_EQ(shown[1], "");
  EXPECT_NE(status.find("Comando Abortado"), std::string::npos) << status;
}

// Register 50's 780 characters: a first page of 11 rows, a prompt, then
// the rest; no byte is lost and the label stays in place.
TEST_F(Menu6bTest, Register50IsPaged) {
  std::string data;
  for (int i = 0; i < 780; ++i) data += char('A' + i % 26);
  fake->on_frame = [&](const Bytes&) {
    Bytes r = {0x06};
    r.insert(r.end(), data.begin(), data.end());
    r.insert(r.end(), {0x00, 0x00});
    fake->arrive_after(5, r);
  };
  std::vector<std::string> pages[2];
  auto look = [&](int page) {
    for (int row = 1; row <= 13; ++row) pages[page].push_back(reply_row(row));
  };
  const uint64_t t = env.clock.now_ms();
  env.keys.push(keys::key_word_of('z'), t + 10);
  at(t + 400, [&] { look(0); });
  env.keys.push(keys::kEnter, t + 500);  // next page
  at(t + 550, [&] { look(1); });
  env.keys.push(keys::kEnter, t + 600);
  env.keys.push(keys::kEnter, t + 700);
  env.keys.push(keys::kEsc, t + 900);
  info::Menu6b();
  ASSERT_EQ(pages[0].size(), 13u);
  ASSERT_EQ(pages[1].size(), 13u);
  EXPECT_EQ(trimmed(pages[0][0]), "Totalizadores Nao Fiscais:");
  EXPECT_EQ(trimmed(pages[0][12]), "[ tecla ] - continua");
  EXPECT_EQ(trimmed(pages[1][0]), "Totalizadores Nao Fiscais:");
  std::string seen;
  for (int row = 1; row <= 11; ++row) seen += pages[0][size_t(row)];
  for (int row = 1; row <= 12; ++row) seen += trimmed(pages[1][size_t(row)]);
  EXPECT_EQ(seen, data);
}

// T sends its nine bytes, zero bytes included, and reads nothing: no
// status display.
TEST_F(Menu6bTest, KeyTSendsItsNineBytesAndReadsNothing) {
  fake->on_frame = [&](const Bytes&) { fake->arrive_after(5, {0x06, 0x00, 0x00}); };
  const uint64_t t = env.clock.now_ms();
  env.keys.push(keys::key_word_of('t'), t + 10);
  env.keys.push(keys::kEsc, t + 800);
  info::Menu6b();
  ASSERT_EQ(fake->writes.size(), 1u);
  EXPECT_EQ(fake->writes[0],
            (Bytes{0x02, 0x0B, 0x00, 0x1B, 0x7B, 0x52, 0x41, 0x4D, 0xF0, 0x00, 0x40, 0x00, 0xA6, 0x02}));
  EXPECT_FALSE(env.shows("STATUS")) << env.screen();
  EXPECT_TRUE(env.shows("[ X ] - Mais op\x87oes")) << env.screen();
}

// F1 shows the dump of the last exchange; any other key redraws the menu.
TEST_F(Menu6bTest, F1ShowsTheDumpAndOtherKeysRedraw) {
  const uint64_t t = env.clock.now_ms();
  env.keys.push(keys::key_word_of('w'), t + 10);
  bool dump_shown = false;
  env.keys.push(keys::kF1, t + 200);
  at(t + 400, [&] { dump_shown = !env.shows("[ESC] - Volta ao menu anterior"); });
  env.keys.push(keys::kEsc, t + 500);  // past the frame sent
  env.keys.push(keys::kEsc, t + 600);  // past the bytes received
  env.keys.push(keys::kEsc, t + 900);
  info::Menu6b();
  EXPECT_TRUE(dump_shown);
  EXPECT_TRUE(fake->writes.empty());
}

// The management reports: two columns of fifteen, each name cut at its
// first zero byte or at 17 characters, its counter four digits beside it;
// a control byte in a name is drawn, not obeyed.
TEST_F(Menu6bTest, ManagementReportsInTwoColumns) {
  Bytes data(570, 0);
  auto put = [&](int i, const std::string& name, uint8_t hi, uint8_t lo) {
    data[size_t(19 * i)] = hi;
    data[size_t(19 * i + 1)] = lo;
    for (size_t k = 0; k < name.size() && k < 17; ++k) data[size_t(19 * i + 2) + k] = uint8_t(name[k]);
  };
  put(0, "SANGRIA", 0x00, 0x07);
  put(14, "CONFERENCIA", 0x01, 0x23);
  put(15, "RELATORIO DIARIO", 0x00, 0x42);
  data[19 * 15 + 2 + 16] = 'X';  // the name fills its 17 bytes, no zero
  put(16, "", 0x41, 0x42);       // the next record's counter: "AB" if read on
  put(29, std::string("ABC\r\nD", 6), 0x99, 0x99);
  fake->on_frame = [&](const Bytes&) {
    Bytes r = {0x06};
    r.insert(r.end(), data.begin(), data.end());
    r.insert(r.end(), {0x00, 0x00});
    fake->arrive_after(5, r);
  };
  std::vector<std::string> rows;
  const uint64_t t = env.clock.now_ms();
  at(t + 400, [&] {
    for (int row = 4; row <= 19; ++row) rows.push_back(ui::row_text(row).substr(10, 59));
  });
  env.keys.push(keys::kEnter, t + 500);
  env.keys.push(keys::kEnter, t + 600);
  info::RecebeRelatorioGerencial();
  ASSERT_EQ(fake->writes.size(), 1u);
  EXPECT_EQ(fake->writes[0], register_frame(51));
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(trimmed(rows[0]), "Relatorios Gerenciais");
  EXPECT_EQ(rows[1].substr(1, 7), "SANGRIA");
  EXPECT_EQ(rows[1].substr(19, 4), "0007");
  EXPECT_EQ(rows[15].substr(1, 11), "CONFERENCIA");
  EXPECT_EQ(rows[15].substr(19, 4), "0123");
  EXPECT_EQ(rows[1].substr(24, 18), "RELATORIO DIARIOX ");
  EXPECT_EQ(rows[1].substr(42, 4), "0042");
  EXPECT_EQ(rows[15].substr(24, 6), std::string("ABC\r\nD", 6));
  EXPECT_EQ(rows[15].substr(42, 4), "9999");
}

}  // namespace
