// The simulated cheque mechanism: each form of the cheque command parsed
// and laid out on the paper at its positions, the endorsement, the CMC-7
// line, and the programming the cheques and coupons depend on kept in the
// registers and the state file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/cheque_words.h"
#include "sim/state_file.h"
#include "sim_test_util.h"

namespace {

using namespace simtest;

// A payload, built byte by byte (the range insert of the shared helper
// trips a false bounds warning of the compiler when inlined in a list).
Bytes pedido(uint8_t c, const std::string& args = {}, bool fs = false) {
  // The command starts with ESC, or with FS when `fs` is set: pedido('L', {}, true) is just FS and
  // 'L'.
  Bytes p;
  p.reserve(2 + args.size());
  p.push_back(fs ? sim::kFS : sim::kESC);
  p.push_back(c);
  for (char ch : args) p.push_back(uint8_t(ch));
  return p;
}

// `s` must not be longer than `w`: the subtraction is unsigned and would wrap to a huge count.
// pad("DOLAR", 19) adds 14 blanks.
std::string pad(const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); }

// The fixed record: amount, payee, city, date, then 13 position bytes.
std::string record(const std::string& valor, uint8_t valor_x, uint8_t valor_y, uint8_t fav_x,
                   uint8_t fav_y) {
  // The parts are 14, 45, 27, 8 and 13 bytes wide, 107 in all.
  std::string r = valor + pad("Maria da Silva", 45) + pad("S\xC6o Paulo", 27) + "24" "12" "2026";  // "São"
  const uint8_t pos[13] = {valor_x, 5, 3, fav_x, 10, 40, 45, 52, valor_y, 6, 7, fav_y, 10};
  r.append(reinterpret_cast<const char*>(pos), 13);
  return r;
}

class ChequePaper : public ::testing::Test {
 protected:
  // Declared before the printer, whose output callback appends to it, so that it is constructed
  // first and destroyed last.
  std::string paper;
  sim::Printer p{{false, false}, [] { return wall(2024, 3, 15); },
                 [this](const std::string& s) { paper += s; }};  // code page 850, one byte a column

  // These replies carry no data, only status, hence the 0 passed to parse. A refused command still
  // gives a well-formed reply, so callers check `ok` and the status bytes separately.
  Reply send(uint8_t c, const std::string& args) { return parse(p.handle(pedido(c, args)), 0); }

  // Blank lines are kept as empty strings, so an index into the result is a true line count.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(paper);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  // Column (from 1) of `text` on the paper's lines, and its line counted
  // from the cheque's banner.
  bool at(const std::string& text, size_t& col, size_t& line) const {
    const auto v = lines();
    size_t banner = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].find("CHEQUE") != std::string::npos) banner = i;
      const size_t c = v[i].find(text);
      if (c != std::string::npos) {
        col = c + 1;
        line = i - banner;
        return true;
      }
    }
    return false;
  }
};

struct CasoForma {
  const char* nome;
  uint8_t comando;
  std::string prefixo;  // before the record
  const char* mecanismo;
};

class ChequeForms : public ChequePaper, public ::testing::WithParamInterface<CasoForma> {};

TEST_P(ChequeForms, PrintsEachItemAtItsPosition) {
  const CasoForma& c = GetParam();
  const std::string msg = "Pagamento de aluguel\nDezembro";
  // The closing zero is built with an explicit length, since a "\0" literal would append nothing.
  Reply r = send(c.comando, c.prefixo + record("00000000001250", 30, 2, 4, 4) + msg + std::string(1, '\0'));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.st2, 0);
  EXPECT_NE(paper.find(c.mecanismo), std::string::npos) << paper;
  size_t col = 0, line = 0;
  // The amount is in hundredths: 00000000001250 prints as 12,50 between the # signs.
  ASSERT_TRUE(at("#12,50#", col, line)) << paper;
  EXPECT_EQ(col, 30u);
  EXPECT_EQ(line, 2u);
  ASSERT_TRUE(at("Maria da Silva", col, line)) << paper;
  EXPECT_EQ(col, 4u);
  EXPECT_EQ(line, 4u);
  ASSERT_TRUE(at("DOZE REAIS E CINQUENTA CENTAVOS", col, line)) << paper;
  EXPECT_EQ(col, 5u);
  EXPECT_EQ(line, 6u);
  // The city and the date share the city's line.
  ASSERT_TRUE(at("S\xC6o Paulo", col, line)) << paper;
  EXPECT_EQ(line, 10u);
  size_t dcol = 0, dline = 0;
  // The printer's clock stands in 2024, so 2026 can only come from the record's date.
  ASSERT_TRUE(at("2026", dcol, dline)) << paper;
  EXPECT_EQ(dline, 10u);
  // Searched in the whole paper because the message spans two lines, and at() looks within one
  // line at a time.
  EXPECT_NE(paper.find("Pagamento de aluguel\nDezembro"), std::string::npos) << paper;
}

// Command 57 takes the bare record or one digit before it. The record itself starts with '0' here,
// so the first byte alone does not tell the generic form from the vertical one. Command 94 puts
// two flag bytes first, and its pair of zeros needs the explicit length to survive.
INSTANTIATE_TEST_SUITE_P(
    Formas, ChequeForms,
    ::testing::Values(CasoForma{"Generic", 57, "", "CHEQUE ="},
                      CasoForma{"VerticalFrontal", 57, "0", "VERTICAL FRONTAL"},
                      CasoForma{"HorizontalFrontal", 57, "1", "HORIZONTAL FRONTAL"},
                      CasoForma{"HorizontalTop", 57, "2", "HORIZONTAL SUPERIOR"},
                      CasoForma{"TQ6000", 94, std::string("\0\0", 2), "TQ-6000"},
                      CasoForma{"TQ6000WithEndorsement", 94, std::string("\x01\x03", 2), "TQ-6000"}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(ChequePaper, DateSitsOnTheCityLineAtItsColumns) {
  // Moving the amount and the payee must not move the city or the year. An amount of 100 is
  // exactly one unit, so the words use the singular.
  ASSERT_EQ(send(57, record("00000000000100", 50, 1, 1, 3) + std::string(1, '\0')).st2, 0);
  size_t col = 0, line = 0;
  ASSERT_TRUE(at("S\xC6o Paulo", col, line)) << paper;
  EXPECT_EQ(col, 10u);
  size_t c = 0, li = 0;
  ASSERT_TRUE(at("2026", c, li));
  EXPECT_EQ(li, line);
  EXPECT_EQ(c, 52u);
  ASSERT_TRUE(at("UM REAL", c, li)) << paper;
}

struct CasoRecusa {
  const char* nome;
  uint8_t comando;
  std::string args;
  bool param_count;  // "Numero de Parametros Invalido" rather than the type
};

class ChequeRefusals : public ChequePaper, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(ChequeRefusals, AreRefusedAndPrintNothing) {
  const CasoRecusa& c = GetParam();
  Reply r = send(c.comando, c.args);
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.st2, 0);
  // A wrong size sets bit 0 of the first status byte; a wrong kind of content sets bit 7 of the
  // second.
  if (c.param_count)
    EXPECT_EQ(r.st1 & 0x01, 0x01);
  else
    EXPECT_EQ(r.st2 & 0x80, 0x80);
  // Even when the fault lies at the end of the command, as with a missing terminator, no part of
  // the cheque may have been printed.
  EXPECT_EQ(paper, "");
}

const std::string kRec = record("00000000001250", 30, 2, 4, 4);

// ShortRecord stops at 100 of the 107 bytes. The two Over240 rows exceed the message limit by one
// character, and MessageOf240IsTaken holds the other side of that limit.
INSTANTIATE_TEST_SUITE_P(
    Recusas, ChequeRefusals,
    ::testing::Values(
        CasoRecusa{"ShortRecord", 57, kRec.substr(0, 100), true},
        // A message ended by the Escape byte instead of its zero.
        CasoRecusa{"EscapeTerminator", 57, kRec + "abcde\x1B", false},
        CasoRecusa{"NoTerminator", 57, kRec + "abcde", false},
        CasoRecusa{"MessageOver240", 57, kRec + std::string(241, 'm') + std::string(1, '\0'), true},
        CasoRecusa{"AmountNotDigits", 57, "x" + kRec.substr(1) + std::string(1, '\0'), false},
        CasoRecusa{"TQ6000BadFlag", 94, "\x02\x00" + kRec + std::string(1, '\0'), false},
        CasoRecusa{"EndorsementBadFlag", 120, "\x05\x01text", false},
        CasoRecusa{"EndorsementOver240", 120, std::string("\x01\x01", 2) + std::string(241, 'e'), true}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST_F(ChequePaper, MessageOf240IsTaken) {
  // The second check also shows that the message goes out as one unbroken run, with no line break
  // inserted.
  EXPECT_EQ(send(57, kRec + std::string(240, 'm') + std::string(1, '\0')).st2, 0);
  EXPECT_NE(paper.find(std::string(240, 'm')), std::string::npos);
}

TEST_F(ChequePaper, EndorsementPrintsItsLinesAndMessage) {
  // The second byte is the number of blank lines before the text: 2 gives the three line ends
  // expected below, the first of which ends the banner line. Unlike the cheque's message, this
  // text is sent without a closing zero.
  ASSERT_EQ(send(120, std::string("\x01\x02", 2) + "Deposito em conta").st2, 0);
  EXPECT_NE(paper.find("ENDOSSO ="), std::string::npos) << paper;
  EXPECT_NE(paper.find("=\n\n\nDeposito em conta\n"), std::string::npos) << paper;
}

TEST_F(ChequePaper, ProgrammedCurrencyNamesWriteTheAmount) {
  // 58 and 59 are the codes of ':' and ';', which set the singular name in 19 columns and the
  // plural in 22. The amount 200001 is 2000 units and 1 hundredth, so the plural is used, while
  // the cents keep their own word.
  ASSERT_EQ(send(58, pad("DOLAR", 19)).st2, 0);
  ASSERT_EQ(send(59, pad("DOLARES", 22)).st2, 0);
  ASSERT_EQ(send(57, record("00000000200001", 30, 2, 4, 4) + std::string(1, '\0')).st2, 0);
  EXPECT_NE(paper.find("DOIS MIL DOLARES E UM CENTAVO"), std::string::npos) << paper;
}

struct CasoCmc7 {
  const char* nome;
  std::string linha;
};

class Cmc7 : public ::testing::TestWithParam<CasoCmc7> {};

TEST_P(Cmc7, ReturnsTheLineThenItsZero) {
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
  const std::string& l = GetParam().linha;
  p.set_cmc7(l);
  // One byte more than the line is expected, for the zero that ends it. The last argument is set
  // for the FS form of the command, whose reply also fills `rc`.
  Reply r = parse(p.handle(pedido('L', {}, true)), l.size() + 1, true);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(std::string(r.data.begin(), r.data.end() - 1), l);
  EXPECT_EQ(r.data.back(), 0);
  EXPECT_EQ(r.rc, 0);
}

// The long line has 119 + 3 + 178 = 300 characters, with its symbols starting at character 120, so
// cutting it at 120 would show.
INSTANTIATE_TEST_SUITE_P(
    Linhas, Cmc7,
    ::testing::Values(CasoCmc7{"Short", "<34191234<0010000005>123456789012:"},
                      CasoCmc7{"Over120", std::string(119, '1') + "<>:" + std::string(178, '9')}),
    [](const auto& row) { return std::string(row.param.nome); });

TEST(Cmc7NoCheque, ReadingTimesOutWithAnEmptyLine) {
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
  // No line was set on this printer. The reply is still well formed and carries just the closing
  // zero; `rc` tells the timeout from a line that was read.
  Reply r = parse(p.handle(pedido('L', {}, true)), 1, true);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.data, Bytes{0});
  EXPECT_EQ(r.rc, sim::rc_cheque_timeout);
}

// What was programmed shows in the registers and survives the state file.
TEST(Programming, KeptInTheRegistersAndTheStateFile) {
  sim::Printer p({false, false}, [] { return wall(2024, 3, 15); });
  // Values are sent as raw bytes or as digits, depending on the command: 0x1E is a line spacing of
  // 30, 0x2D a cheque time of 45, and the zero coupon spacing needs an explicit length to be sent
  // at all.
  for (const Bytes& c : {pedido('\'', "1"), pedido('<', "\x1E"), pedido('=', std::string(1, '\0')), pedido('K', "\x2D"),
                         pedido('|', "\x03"), pedido('y', "1"), pedido(':', pad("REAL", 19)),
                         pedido(';', pad("REAIS", 22)), pedido(0x07, "18001"), pedido('I', pad("Cheque", 16) + "1")})
    ASSERT_EQ(parse(p.handle(c), 0).st2, 0) << "command " << int(c[1]);
  EXPECT_EQ(parse(p.handle(pedido('#', "\x1C")), 1).data, Bytes{0xFF});  // rounds
  std::string err;
  sim::PrinterData back;
  // Parsed into a fresh object, so what is checked below can only have come through the serialized
  // text.
  ASSERT_TRUE(sim::parse_state(sim::serialize_state(p.data()), back, err)) << err;
  EXPECT_TRUE(back.rounding);
  EXPECT_EQ(back.line_spacing, 30u);
  EXPECT_EQ(back.coupon_spacing, 0u);
  EXPECT_EQ(back.cheque_time, 45u);
  EXPECT_EQ(back.needle_force, 3u);
  EXPECT_TRUE(back.partial_cut);
  EXPECT_EQ(back.currency_singular, "REAL");
  EXPECT_EQ(back.currency_plural, "REAIS");
  ASSERT_FALSE(back.rates.empty());
  // The first four digits of "18001" are the rate.
  EXPECT_EQ(back.rates.back().bps, 1800u);
  // The new form joins one that was already there, so it is at index 1. Its name comes back
  // without the padding, and the "1" after the 16 columns sets `tef`.
  ASSERT_EQ(back.forms.size(), 2u);
  EXPECT_EQ(back.forms[1].name, "Cheque");
  EXPECT_TRUE(back.forms[1].tef);
  // A second printer started from the restored data, a day later, must give the same answer as the
  // first.
  sim::Printer again({false, false}, back, [] { return wall(2024, 3, 16); });
  EXPECT_EQ(parse(again.handle(pedido('#', "\x1C")), 1).data, Bytes{0xFF});
}

struct CasoExtenso {
  uint64_t centavos;
  const char* texto;
};

class Extenso : public ::testing::TestWithParam<CasoExtenso> {};

TEST_P(Extenso, InWords) {
  // Empty names select REAL and REAIS. The words come back in code page 850 and are converted,
  // because the expected texts are UTF-8.
  EXPECT_EQ(sim::cp850_to_utf8(sim::amount_in_words(GetParam().centavos, "", "")), GetParam().texto);
}

// The rows cover where the wording changes: CEM alone but CENTO E UM, MIL without UM, "E" after
// MIL before a round 500 but not before 234, and DE only when nothing follows the millions. The
// last row has 14 nines, the largest amount the cheque record can hold.
INSTANTIATE_TEST_SUITE_P(
    Valores, Extenso,
    ::testing::Values(CasoExtenso{0, "ZERO REAIS"}, CasoExtenso{1, "UM CENTAVO"},
                      CasoExtenso{100, "UM REAL"}, CasoExtenso{1250, "DOZE REAIS E CINQUENTA CENTAVOS"},
                      CasoExtenso{10000, "CEM REAIS"}, CasoExtenso{10100, "CENTO E UM REAIS"},
                      CasoExtenso{31700, "TREZENTOS E DEZESSETE REAIS"},
                      CasoExtenso{100000, "MIL REAIS"}, CasoExtenso{150000, "MIL E QUINHENTOS REAIS"},
                      CasoExtenso{123456, "MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
                      CasoExtenso{300000000, "TRÊS MILHÕES DE REAIS"},
                      CasoExtenso{100000000, "UM MILHÃO DE REAIS"},
                      CasoExtenso{100000100, "UM MILHÃO E UM REAIS"},
                      CasoExtenso{99999999999999ull,
                                  "NOVECENTOS E NOVENTA E NOVE BILHÕES NOVECENTOS E NOVENTA E NOVE MILHÕES "
                                  "NOVECENTOS E NOVENTA E NOVE MIL NOVECENTOS E NOVENTA E NOVE REAIS E "
                                  "NOVENTA E NOVE CENTAVOS"}));

}  // namespace
