// The MFD reading: its 43 commands in order, each reply into its own field,
// the progress line, and a reading that stops.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "info/cmdinfo_mfd.h"
#include "info/info_fixture.h"

namespace {

using namespace info_test;
using info::InfoMFD;

// The reply length of every read of the reading: a register (R) or a
// plain read (P).
struct Read {
  bool reg;
  uint8_t n;
  int len;
};

const std::vector<Read> kOrder = {
    {false, 19, 0}, {true, 40, 20}, {true, 58, 20},  {true, 41, 3},   {true, 42, 20},
    {true, 43, 20}, {true, 44, 20}, {true, 13, 186}, {true, 14, 2},   {true, 15, 2},
    {true, 20, 1},  {true, 21, 1},  {true, 253, 3},  {true, 23, 6},   {true, 9, 2},
    {true, 10, 2},  {true, 11, 2},  {true, 6, 3},    {true, 9, 2},    {true, 10, 2},
    {true, 7, 3},   {true, 52, 2},  {true, 53, 2},   {true, 54, 3},   {true, 55, 3},
    {true, 8, 2},   {true, 56, 3},  {true, 57, 2},   {true, 12, 2},   {true, 16, 2},
    {true, 18, 2},  {true, 19, 2},  {true, 22, 7},   {true, 26, 6},   {true, 27, 3},
    {true, 28, 1},  {false, 26, 33}, {false, 87, 436}, {true, 29, 2}, {true, 47, 60},
    {true, 48, 570}, {true, 51, 570}, {true, 49, 620},
};

// What the scripted printer answers to a read: bytes that name it, and a
// second reading of the same register differs from the first.
Bytes data_for(const Bytes& payload, int len, int seen_before) {
  Bytes d;
  for (int i = 0; i < len; ++i)
    d.push_back(static_cast<uint8_t>(payload.back() * 3 + i + 101 * seen_before));
  return d;
}

class RecInfoMfd : public InfoPrinterTest {
 protected:
  void SetUp() override {
    InfoPrinterTest::SetUp();
    fake->on_frame = [this](const Bytes&) {
      const auto p = payloads();
      if (p.size() > kOrder.size()) return;
      const Bytes& last = p.back();
      ++frames;
      // The step and both of its repetitions.
      if (nak_at > 0 && frames >= nak_at && frames < nak_at + 3) {
        fake->arrive_after(5, {NAK});
        return;
      }
      const Read& r = kOrder[p.size() - 1];
      const uint8_t key = last.back();
      Bytes d = r.reg || r.n != 19 ? data_for(last, r.len, seen[key]++) : Bytes{};
      if (r.reg || r.n != 19) replies_given[p.size() - 1] = d;
      fake->arrive_after(5, r.n == 19 && !r.reg ? Bytes{ACK, 0xA2, 0x42} : answer(d));
      if (on_read) on_read(p.size());
    };
  }

  // Where a read's reply must land.
  const uint8_t* field(size_t offset) const {
    return reinterpret_cast<const uint8_t*>(&info::infoMFD) + offset;
  }

  int frames = 0;
  int nak_at = -1;
  std::map<uint8_t, int> seen;
  std::map<size_t, Bytes> replies_given;
  std::function<void(size_t)> on_read;
};

TEST_F(RecInfoMfd, SendsTheFortyThreeReadsInOrder) {
  press({keys::kEsc});
  EXPECT_EQ(info::Rec_info_MFD(), 27);
  const auto p = payloads();
  ASSERT_EQ(p.size(), kOrder.size());
  for (size_t i = 0; i < kOrder.size(); ++i) {
    const Read& r = kOrder[i];
    const Bytes want = r.reg ? Bytes{0x1B, '#', r.n} : Bytes{0x1B, r.n};
    EXPECT_EQ(p[i], want) << "read " << i + 1;
  }
  EXPECT_TRUE(info::infoMFD_completa);
  EXPECT_EQ(env.keys.pending(), 0u);
}

#define AT(f) offsetof(InfoMFD, f)

// Each reply lands in its own field, whatever the record's order.
struct Landing {
  const char* field;
  size_t offset;
  size_t read;  // index in kOrder
};

class RecInfoMfdLanding : public RecInfoMfd, public ::testing::WithParamInterface<Landing> {};

TEST_P(RecInfoMfdLanding, ReplyLandsInItsField) {
  press({keys::kEsc});
  info::Rec_info_MFD();
  const Landing& l = GetParam();
  const Bytes& d = replies_given.at(l.read);
  EXPECT_EQ(Bytes(field(l.offset), field(l.offset) + d.size()), d);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RecInfoMfdLanding,
    ::testing::Values(Landing{"serie", AT(serie), 1}, Landing{"serieMFD", AT(serieMFD), 2},
                      Landing{"versao", AT(versao), 3}, Landing{"IM", AT(IM), 6},
                      Landing{"CLICHE", AT(CLICHE), 7}, Landing{"TIPO", AT(TIPO), 12},
                      Landing{"DATA", AT(DATA), 13},
                      // The second readings of registers 9 and 10 win.
                      Landing{"CRZ", AT(CRZ), 18}, Landing{"CRO", AT(CRO), 19},
                      Landing{"CFC", AT(CFC), 25}, Landing{"NCN", AT(NCN), 27},
                      Landing{"FLAG_TRUNC", AT(FLAG_TRUNC), 35}, Landing{"ALIQ", AT(ALIQ), 36},
                      Landing{"TPS", AT(TPS), 37}, Landing{"VINC_ISSQN", AT(VINC_ISSQN), 38},
                      Landing{"TNF.CONTADOR", AT(TNF.CONTADOR), 39},
                      Landing{"TNF.DESCRICAO", AT(TNF.DESCRICAO), 40}, Landing{"RG", AT(RG), 41},
                      Landing{"MEIOS", AT(MEIOS), 42}),
    [](const auto& row) {
      std::string n = row.param.field;
      for (char& c : n)
        if (c == '.') c = '_';
      return n;
    });

TEST_F(RecInfoMfd, FieldsWithoutAReadStayZero) {
  press({keys::kEsc});
  info::Rec_info_MFD();
  const InfoMFD& m = info::infoMFD;
  EXPECT_EQ(m.status[0], 0xA2);
  EXPECT_EQ(m.status[1], 0x42);
  // Three bytes of firmware in a six-byte field.
  EXPECT_EQ(Bytes(m.versao + 3, m.versao + 6), Bytes(3, 0));
  for (const auto& [p, n] : std::vector<std::pair<const uint8_t*, size_t>>{
           {m.TNF.VALOR[0], sizeof m.TNF.VALOR},
           {m.TNF.DES_NF, 21},
           {m.flags, sizeof m.flags},
           {m.descrnsi[0], sizeof m.descrnsi},
           {m.subtotal, sizeof m.subtotal}})
    EXPECT_EQ(Bytes(p, p + n), Bytes(n, 0));
}

// Every message fills the progress line: a long one leaves no tail under
// the shorter one after it.
TEST_F(RecInfoMfd, ProgressLineHoldsOnlyTheCurrentStep) {
  std::map<size_t, std::string> lines;
  on_read = [&](size_t n) { lines[n] = ui::row_text(11).substr(20, 39); };
  press({keys::kEsc});
  info::Rec_info_MFD();
  EXPECT_EQ(lines.at(32), "28- Recebendo tempo emitindo doc fiscal");
  EXPECT_EQ(lines.at(33), "29- Recebendo valor pago no ult cup    ");
  EXPECT_EQ(lines.at(5), "4 - Recebendo CNPJ                     ");
  // Nothing wraps to the window's second line.
  EXPECT_EQ(ui::row_text(12).substr(20, 39), std::string(39, ' '));
}

// A step the printer refuses stops the reading: the step and the reason
// show, the pages do not, and the last complete image stays.
TEST_F(RecInfoMfd, RefusedStepStopsTheReadingAndKeepsTheLastImage) {
  press({keys::kEsc});
  info::Rec_info_MFD();
  const InfoMFD antes = info::infoMFD;

  ui::reset_console();
  fake->written.clear();
  frames = 0;
  nak_at = 20;  // "17 - Recebendo CRO"
  press({keys::kEnter});
  EXPECT_EQ(info::Rec_info_MFD(), 27);
  EXPECT_EQ(payloads().size(), 22u);
  EXPECT_TRUE(env.shows("Leitura interrompida no passo:"));
  EXPECT_TRUE(env.shows("17 - Recebendo CRO"));
  EXPECT_TRUE(env.shows("NAK"));
  EXPECT_FALSE(env.shows("Informacoes do estado geral"));
  EXPECT_EQ(std::memcmp(&antes, &info::infoMFD, sizeof antes), 0);
  EXPECT_TRUE(info::infoMFD_completa);
}

TEST_F(RecInfoMfd, RefusedStatusStopsAtTheFirstStep) {
  nak_at = 1;
  press({keys::kEnter});
  EXPECT_EQ(info::Rec_info_MFD(), 27);
  EXPECT_EQ(payloads().size(), 3u);
  EXPECT_TRUE(env.shows("NAK (3 tentativas)"));
  EXPECT_TRUE(env.shows("1 - Recebendo Status"));
  EXPECT_FALSE(info::infoMFD_completa);
}

// The operator gives up on a reply that stopped halfway.
TEST_F(RecInfoMfd, GivenUpStepStopsTheReading) {
  fake->on_frame = [this](const Bytes&) {
    if (payloads().size() == 1) fake->arrive_after(5, {ACK, 0, 0});
    else fake->arrive_after(5, {ACK, 'S', 'M'});  // 2 of the 20 bytes
  };
  env.keys.push(keys::typed("N")[0], 3'600'000);
  env.keys.push(keys::kEnter, 3'600'000);
  EXPECT_EQ(info::Rec_info_MFD(), 27);
  EXPECT_TRUE(env.shows("2 - Recebendo N. de serie"));
  EXPECT_TRUE(env.shows("abortado"));
  EXPECT_FALSE(info::infoMFD_completa);
  EXPECT_EQ(info::infoMFD.serie[0], 0);
}

}  // namespace
