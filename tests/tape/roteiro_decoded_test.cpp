// The command table proven by the detail-tape script: every payload of each
// variant (the full reading's register reads included) is a command the
// decoder knows, laid out with nothing cut or left over, and the values
// the script puts in come back in their fields.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/decoder.h"
#include "roteiro_fixture.h"
#include "support/fita_ini_sample.h"
#include "tape/fita.h"

namespace roteiro_teste {
namespace {

using campos_teste::K;
using keys::kEnter;
using keys::kEsc;
using testing_support::TempDir;

class FitaDecoded : public RoteiroTest {
 protected:
  void SetUp() override {
    RoteiroTest::SetUp();
    TempDir::write_file("FITA.INI", testing_support::fita_ini_sample(true));
    estado.alipro = 1;
  }

  // Every payload decoded; each must be whole.  The fields of each frame
  // by name, in the order sent.
  std::vector<std::map<std::string, std::string>> decoded() {
    std::vector<std::map<std::string, std::string>> out;
    for (const std::string& p : payloads) {
      const protocol::DecodedFrame f = protocol::decode_payload(p);
      EXPECT_NE(f.spec, nullptr) << "unknown command " << f.command;
      std::size_t covered = 2;
      std::map<std::string, std::string> m;
      m["handler"] = f.spec ? f.spec->handler : "?";
      for (const protocol::Field& x : f.fields) {
        EXPECT_FALSE(x.partial) << m["handler"] << " " << x.name;
        EXPECT_STRNE(x.name, "resto") << m["handler"] << ": " << x.value;
        EXPECT_EQ(x.offset, covered);
        covered += x.width;
        m[std::string(x.name) + (x.index ? std::to_string(x.index) : "")] = x.value;
      }
      EXPECT_EQ(covered, p.size()) << m["handler"];
      out.push_back(m);
    }
    return out;
  }

  // The handlers of the frames, in order.
  static std::vector<std::string> handlers(const std::vector<std::map<std::string, std::string>>& d) {
    std::vector<std::string> h;
    for (const auto& m : d) h.push_back(m.at("handler"));
    return h;
  }
  TempDir dir;
};

std::vector<int> inicio() { return K({"0", "0", "0", kEnter, kEsc, kEnter, "s", "s"}); }

TEST_F(FitaDecoded, CouponVariantUnderBothProtocols) {
  for (uint8_t protocolo : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "protocolFull " << int(protocolo));
    payloads.clear();
    info::reset_info();
    comm::protocolFull = protocolo;
    teclas(inicio() + K({"0", "s", kEnter}));
    tape::Fita();
    const auto d = decoded();
    ASSERT_GT(d.size(), fim_leitura);
    // The script's own commands after the reading, with the values it put in.
    const std::vector<std::map<std::string, std::string>> proprios(d.begin() + static_cast<long>(fim_leitura),
                                                                   d.end());
    const auto h = handlers(proprios);
    ASSERT_GE(h.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + 7),
              (std::vector<std::string>{"Aliquota", "Aliquota", "Nomeia", "Trunca", "PrgFormas",
                                        "LeituraX", "RecebeStatus"}));
    EXPECT_EQ(proprios[0].at("aliquota"), "5,00");
    EXPECT_EQ(proprios[0].at("iss"), "1");
    EXPECT_EQ(proprios[2].at("totalizador"), "#1");
    EXPECT_EQ(proprios[2].at("nome"), "Conta de Luz");
    EXPECT_EQ(proprios[4].at("nome"), "Cartao");
    EXPECT_EQ(proprios[8].at("descricao"), " Merc.Isenta");
    EXPECT_EQ(proprios[8].at("unitario"), "1,00");
    EXPECT_EQ(proprios[9].at("desconto"), "1,00");  // a discount by amount: 66 bytes
    EXPECT_EQ(h.back(), "LeitMem");
    EXPECT_EQ(proprios.back().at("inicio"), "010198");
    EXPECT_EQ(proprios.back().at("tipo"), "I");
  }
}

TEST_F(FitaDecoded, TicketVariant) {
  estado.tipo = 0;
  teclas(K({"0", "0", "1", kEnter, kEsc, kEnter, "s", "s", "s", kEnter}));
  tape::Fita();
  const auto d = decoded();
  bool bilhete = false;
  for (const auto& m : d)
    if (m.at("handler") == "Bilhete") {
      bilhete = true;
      EXPECT_EQ(m.at("para"), "Rio de Janeiro - RJ");
      EXPECT_EQ(m.at("embarque"), "01/01/80 12:34:56");
      EXPECT_EQ(m.at("poltrona"), "12");
      EXPECT_EQ(m.at("plataforma"), "345");
    }
  EXPECT_TRUE(bilhete);
}

TEST_F(FitaDecoded, RestaurantVariant) {
  teclas(inicio() + K({"1", "s", kEnter}));
  tape::Fita();
  const auto d = decoded();
  std::vector<std::string> mesas;
  for (const auto& m : d)
    if (m.at("handler") == "RegistraVenda") mesas.push_back(m.at("mesa") + " " + m.at("descricao"));
  EXPECT_EQ(mesas, (std::vector<std::string>{"0001 Prato de Comida", "0001 Arroz", "0001 Feijao",
                                             "0001 Macarrao", "0002 Pernil", "0002 Refrig.Zelm Cola"}));
  const auto h = handlers(d);
  for (const char* want : {"CancelaVenda", "ConferenciaMesa", "RelatorioMesasAberto", "CupomFiscalR",
                           "FechaFrac", "CancelaCupomFiscal"})
    EXPECT_NE(std::find(h.begin(), h.end(), want), h.end()) << want;
}

}  // namespace
}  // namespace roteiro_teste
