// What the fiscal report, drawer and authentication commands send for the
// keys the operator types: the payload of every frame the printer received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdrel_fixture.h"
#include "commands/cmdgav.h"
#include "commands/cmdrel.h"

namespace {

using namespace cmd4_test;

// ESC, the command number, then the parameters as text.
std::string P(int comando, const std::string& resto = "") {
  return std::string{'\x1B', static_cast<char>(comando)} + resto;
}

std::string Char(int n) {
  const uint8_t* c = cmd::kCharAutenticacao[n];
  return P(64, std::string(c, c + 18));
}

struct Caso {
  const char* nome;
  void (*acao)();
  Teclas teclas;
  std::vector<std::string> esperado;  // payloads, in order; empty: nothing sent
  std::vector<Bytes> respostas = {};  // replies (default ACK 00 00)
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class Payloads : public PrinterTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(Payloads, SendsExactlyThis) {
  const Caso& c = GetParam();
  for (const Bytes& r : c.respostas) replies.push_back(r);
  press(c.teclas);
  c.acao();
  std::vector<std::string> got;
  for (const Bytes& p : payloads()) got.emplace_back(p.begin(), p.end());
  EXPECT_EQ(got, c.esperado);
  EXPECT_EQ(env.keys.pending(), 0u) << "keys left over: the dialogue took fewer than typed";
}

const int kEnter = keys::kEnter;
const int kEsc = keys::kEsc;
const int kBs = keys::kBackspace;

void Reducao() { cmd::Reducao(); }
void LeitMemI() { cmd::LeitMem('I'); }
void LeitMemR() { cmd::LeitMem('R'); }
void Menu4() { cmd::Menu4(); }
void Menu7() { cmd::Menu7(); }
void CharAut() { cmd::CharAutenticacao(); }
void Linha() { cmd::AutenticaComLinhaAdicional(); }
void Sgaveta() { cmd::Sgaveta(); }
void LeitxSerial() { cmd::LeitxSerial(); }

const Bytes kLeitura = {ACK, 0, 0, 'o', 'k', ETX};

INSTANTIATE_TEST_SUITE_P(
    Table, Payloads,
    ::testing::Values(
        // The reduction Z.
        Caso{"ReducaoSemData", Reducao, {"0", kLater, "S", kEnter}, {P(5)}},
        Caso{"ReducaoComData", Reducao, {"1", "311205", "235900", kLater, "S", kEnter},
             {P(5, "311205235900")}},
        Caso{"ReducaoSMinusculo", Reducao, {"0", kLater, "s", kEnter}, {P(5)}},
        Caso{"ReducaoEnterAposUmDigito", Reducao,
             {"1", "3", kEnter, "1205", "2", kEnter, "5900", kLater, "S", kEnter},
             {P(5, "3 12052 5900")}},
        Caso{"ReducaoBackspaceApagaUltimo", Reducao,
             {"1", "4", kBs, "31", "1205", "235900", kLater, "S", kEnter},
             {P(5, "311205235900")}},
        Caso{"ReducaoBackspaceEmCampoVazio", Reducao,
             {"1", kBs, "31", "1205", "235900", kLater, "S", kEnter}, {P(5, "311205235900")}},
        // ESC at "Altera Data?" gives the reduction up.
        Caso{"ReducaoEscEmAlteraDataNaoEnvia", Reducao, {kEsc}, {}},
        Caso{"ReducaoEscNaDataNaoEnvia", Reducao, {"1", "3112", kEsc}, {}},
        Caso{"ReducaoOutraTeclaNaoEnvia", Reducao, {"0", kLater, "N"}, {}},
        // An S typed before the warning was shown is dropped, not taken as
        // the answer.
        Caso{"ReducaoTeclaAntecipadaDescartada", Reducao, {"0", "S", kLater, "X"}, {}},

        // The fiscal memory reading.
        Caso{"MemoriaContadores1a25Impressa", LeitMemI,
             {"C", "1", kEnter, "25", kEnter, "0", kEnter}, {P(8, "000001000025I")}},
        Caso{"MemoriaDatasEmArquivoSimplificada", LeitMemR, {"D", "010105310105", "1", kEnter},
             {P(8, "010105310105r")}, {kLeitura}},
        Caso{"MemoriaDataRecusa32e13", LeitMemI,
             {"d", "32", "01", "13", "01", "05", "310105", "0", kEnter}, {P(8, "010105310105I")}},
        Caso{"MemoriaEscEmSimplificadaNaoEnvia", LeitMemI,
             {"C", "1", kEnter, "25", kEnter, kEsc}, {}},
        Caso{"MemoriaIgnoraOutrasTeclasNaEscolha", LeitMemI,
             {"x", "1", "c", "1", kEnter, "2", kEnter, "0", kEnter}, {P(8, "000001000002I")}},
        Caso{"MemoriaEscNaEscolhaNaoEnvia", LeitMemI, {kEsc}, {}},
        Caso{"MemoriaEscNoContadorInicialNaoEnvia", LeitMemI, {"C", "1", kEsc}, {}},
        Caso{"MemoriaEscNoContadorFinalNaoEnvia", LeitMemI, {"C", "1", kEnter, kEsc}, {}},
        Caso{"MemoriaEscNaDataNaoEnvia", LeitMemI, {"D", "0101", "05", "3", kEsc}, {}},

        // The reading X, printed and over the line, from the menu and alone.
        Caso{"LeituraXDoMenu", Menu4, {"0", kEnter, kEsc}, {P(6)}},
        Caso{"LeituraXPelaSerial", LeitxSerial, {kEnter, kEnter}, {P(69)}, {kLeitura}},
        Caso{"MenuRelatoriosIgnoraItensInexistentes", Menu4, {"9", "C", kEsc}, {}},

        // The drawer and the authentication.
        Caso{"AcionaGaveta", Menu7, {"0", kEnter, kEsc}, {P(22, "\xFF")}},
        Caso{"StatusDaGaveta", Sgaveta, {kEnter}, {P(23)}, {{ACK, 0x31, 0, 0}}},
        Caso{"Autentica", Menu7, {"2", kEnter, kEsc}, {P(16)}},
        Caso{"Char1", CharAut, {"0", kEnter}, {Char(0)}},
        Caso{"Char3", CharAut, {"2", kEnter}, {Char(2)}},
        Caso{"Char5PelaSeta", CharAut, {keys::kUp, kEnter, kEnter}, {Char(4)}},
        Caso{"CharOutraTeclaMostraDeNovo", CharAut, {"7", keys::kF1, "3", kEnter}, {Char(3)}},
        Caso{"CharEscNaoEnvia", CharAut, {kEsc}, {}},
        Caso{"LinhaAdicional03ABC", Linha, {"03", "ABC", kEnter, kEnter}, {P(16, "03ABC")}},
        // The fields are not padded: one digit is followed at once by the line.
        Caso{"LinhaAdicionalUmDigito", Linha, {"3", kEnter, "ABC", kEnter, kEnter},
             {P(16, "3ABC")}},
        // ESC only empties its field; the command still goes.
        Caso{"LinhaAdicionalEscNoPrimeiroCampo", Linha, {"0", kEsc, "ABC", kEnter, kEnter},
             {P(16, "ABC")}},
        Caso{"LinhaAdicionalCheia", Linha,
             {"12", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV", kEnter},
             {P(16, "12abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV")}}),
    [](const auto& row) { return std::string(row.param.nome); });

}  // namespace
