// The coupon's newer commands, the linked and the unlinked non-fiscal
// vouchers and the passenger ticket, typed in the real console on a real
// terminal against the built-in simulated printer; the simulator's paper
// shows each document, and the console's full reading of the registers
// agrees with them.
//
// As in the coupon's terminal test, keys go in one command at a time, the
// next batch only once the status display of the one before was seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

class DocumentsUnderTmux : public terminal_test::SimulatedConsole {
 protected:
  // The console with `--simulate=<simulate>`, taken to the hub.
  void start(const std::string& simulate) {
    SimulatedConsole::start(simulate);
    ASSERT_TRUE(wait_for("Impressoras Fiscais Com MFD"));
    session_->send_keys({"4"});
    ASSERT_TRUE(wait_for("Demonstracao"));
  }

  // Opens a menu of the hub (or a submenu) and waits for its title.
  void opens(const std::vector<std::string>& keys, const std::string& title) {
    session_->send_keys(keys);
    ASSERT_TRUE(wait_for(title));
  }

  // The line of the pane that holds `label`.
  std::string line_with(const std::string& pane, const std::string& label) {
    const size_t at = pane.find(label);
    if (at == std::string::npos) return {};
    const size_t start = pane.rfind('\n', at);
    const size_t end = pane.find('\n', at);
    return pane.substr(start == std::string::npos ? 0 : start + 1,
                       end == std::string::npos ? std::string::npos : end - (start + 1));
  }

  void expect_on_paper(const std::vector<std::string>& lines) {
    const std::string p = paper();
    for (const std::string& l : lines)
      EXPECT_NE(p.find(l), std::string::npos) << "missing \"" << l << "\" in:\n" << p;
  }
};

constexpr char kCupom[] = "Comandos do Cupom Fiscal";
constexpr char kNovos[] = "Comandos Novos do Cupom Fiscal";
constexpr char kNaoFiscal[] = "Operacoes nao Sujeitas ao ICMS";
constexpr char kBilhete[] = "Comandos do Bilhete de Passagem";

TEST_F(DocumentsUnderTmux, CouponInStepsLinkedAndUnlinkedVouchers) {
  start("paper=paper.txt");
  if (IsSkipped()) return;

  // A coupon of 7,00 and 12,00, +1,00 on its first item after the sale,
  // subtotal, -10 % on it, totalize: 18,00 paid by card.
  opens({"1"}, kCupom);
  command({"0", "0"}, kCupom);
  command({"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "350", "Enter", "p",
           "Enter"}, kCupom);
  command({"1", "0000000000002", "Cafe torrado", "Enter", "ff", "1", "Enter", "1250", "Enter", "v",
           "50", "Enter"}, kCupom);
  // Entry 18, two above the first by the bar.
  command({"Up", "Up", "Enter", "a", "v", "1", "Enter", "100", "Enter"}, kCupom);
  opens({"Up", "Enter"}, kNovos);
  command({"0"}, kNovos);
  command({"1", "d", "p", "1000", "Enter"}, kNovos);
  command({"3"}, kNovos);
  opens({"Escape"}, kCupom);
  command({"5", "04", "1800", "Enter", "M-s"}, kCupom);
  command({"6", "Volte sempre!", "M-s"}, kCupom);
  opens({"Escape"}, "Demonstracao");

  // The voucher of the card payment, naming the coupon (COO 1) and the
  // consumer; its text; its end.
  opens({"4"}, kNaoFiscal);
  command({"5", "Cartao", "Enter", "1800", "Enter", "1", "Enter", "12345678901", "Enter", "Ana",
           "Enter", "Enter", "Enter"}, kNaoFiscal);
  command({"6", "TEF APROVADO", "M-s"}, kNaoFiscal);
  command({"4"}, kNaoFiscal);

  // The unlinked voucher with two amounts, closed with no adjustment and
  // paid (the payment and the end are the coupon menu's).
  command({"9", "Enter", "Enter", "Enter", "Enter"}, kNaoFiscal);
  command({"a", "1", "Enter", "2500", "Enter"}, kNaoFiscal);
  command({"a", "2", "Enter", "1000", "Enter"}, kNaoFiscal);
  command({"b", "a", "p", "Enter"}, kNaoFiscal);
  opens({"Escape"}, "Demonstracao");
  opens({"1"}, kCupom);
  command({"5", "01", "4000", "Enter", "M-s"}, kCupom);
  command({"6", "M-s"}, kCupom);
  opens({"Escape"}, "Demonstracao");

  expect_on_paper({"CUPOM FISCAL", "acréscimo item 001", "SUBTOTAL R$", "DESCONTO", "-2,00",
                   "TOTAL R$                       18,00", "Cartao", "Volte sempre!",
                   "COMPROVANTE CRÉDITO OU DÉBITO", "COO do cupom: 000001",
                   "CPF/CNPJ consumidor: 12345678901\nNome: Ana\n", "TEF APROVADO",
                   "COMPROVANTE NÃO FISCAL", "Recebimento", "25,00", "Conta de Luz", "10,00",
                   "TROCO R$                       5,00"});

  // The full reading: the non-fiscal totalizers, the counters and the
  // payment forms as the printer keeps them.
  opens({"5"}, "Recebe todas as informacoes da impressora");
  opens({"6"}, "Informacoes do estado geral");
  opens({"NPage", "NPage", "NPage"}, "Sangria:");
  const std::string nao_fiscais = session_->capture_text();
  opens({"NPage"}, "CONTADOR SEQUENCIAL (COO)");
  const std::string contadores = session_->capture_text();
  opens({"NPage"}, "FORMA -----DESCRICAO");
  const std::string formas = session_->capture_text();
  session_->send_keys({"Escape"});

  const std::string receb = line_with(nao_fiscais, "Recebimento");
  EXPECT_NE(receb.find("25,00"), std::string::npos) << nao_fiscais;
  const std::string luz = line_with(nao_fiscais, "Conta de Luz");
  EXPECT_NE(luz.find("10,00"), std::string::npos) << nao_fiscais;
  EXPECT_NE(line_with(formas, "Cartao").find("18,00"), std::string::npos) << formas;
  // 40,00 in cash less 5,00 of change.
  EXPECT_NE(line_with(formas, "Dinheiro").find("35,00"), std::string::npos) << formas;
  // The coupon, the linked voucher, the unlinked one; two of them
  // non-fiscal.
  EXPECT_NE(line_with(contadores, "(COO)").find("000003"), std::string::npos) << contadores;
  EXPECT_NE(line_with(contadores, "(CNS)").find("000002"), std::string::npos) << contadores;
}

TEST_F(DocumentsUnderTmux, PassengerTicketOnTheTicketPrinter) {
  start("ticket,paper=paper.txt");
  if (IsSkipped()) return;
  opens({"2"}, kBilhete);
  // Stub, no amount, emphasis; six texts; boarding 24/12/26 14:30:00;
  // seat 12, platform 3, type 1; state SP; then the passenger.
  command({"0", "1", "0", "1", "Sao Paulo", "Enter", "Santos", "Enter", "L10", "Enter", "P1", "Enter",
           "Rui", "Enter", "Centro", "Enter", "24", "12", "26", "14", "30", "00", "12", "Enter", "3",
           "Enter", "1", "Enter", "SP", "1", "123456789", "Enter", "Ana Souza", "Enter", "Enter",
           "Enter"}, kBilhete);
  command({"1", "7891234567890", "Tarifa", "Enter", "01", "1", "Enter", "4550", "Enter", "p",
           "Enter"}, kBilhete);
  command({"4", "dp", "Enter"}, kBilhete);
  command({"5", "01", "5000", "Enter", "M-s"}, kBilhete);
  command({"6", "Boa viagem", "M-s"}, kBilhete);
  opens({"Escape"}, "Demonstracao");

  expect_on_paper({"BILHETE DE PASSAGEM", "DE:      Sao Paulo", "PARA:    Santos",
                   "EMBARQUE: 24/12/26 14:30:00", "POLTRONA: 12  PLATAFORMA: 003  TIPO: 1",
                   "UF DESTINO: SP", "RG passageiro: 123456789\nNome: Ana Souza\n", "CANHOTO",
                   "7891234567890 Tarifa", "45,50", "TROCO R$                       4,50",
                   "Boa viagem", "BP:000001"});

  opens({"5"}, "Recebe todas as informacoes da impressora");
  opens({"6"}, "Informacoes do estado geral");
  opens({"NPage", "NPage", "NPage", "NPage"}, "CONTADOR SEQUENCIAL (COO)");
  const std::string contadores = session_->capture_text();
  session_->send_keys({"Escape"});
  EXPECT_NE(line_with(contadores, "BILHETES DE PASSAGEM").find("000001"), std::string::npos)
      << contadores;
  EXPECT_NE(line_with(contadores, "VALOR PAGO NO ULTIMO CUPOM").find("50,00"), std::string::npos)
      << contadores;
}

TEST_F(DocumentsUnderTmux, VoucherCopiesReversalsAndCancelsOnTheMfdCounters) {
  start("mfd,paper=paper.txt");
  if (IsSkipped()) return;
  // A coupon of 20,00 paid in cash, the amount then moved to the card.
  opens({"1"}, kCupom);
  command({"0", "0"}, kCupom);
  command({"1", "7891234567890", "Banana prata", "Enter", "01", "2", "Enter", "1000", "Enter", "p",
           "Enter"}, kCupom);
  command({"4", "dp", "Enter"}, kCupom);
  command({"5", "01", "2000", "Enter", "M-s"}, kCupom);
  command({"6", "M-s"}, kCupom);
  opens({"Escape"}, "Demonstracao");
  opens({"4"}, kNaoFiscal);
  command({"7", "Dinheiro", "Enter", "Cartao", "Enter", "2000", "Enter"}, kNaoFiscal);
  // The voucher right after, by the bar: its status is shown now.
  command({"Up", "Up", "Enter", "Cartao", "Enter"}, kNaoFiscal);
  command({"6", "VIA DO CLIENTE", "M-s"}, kNaoFiscal);
  command({"4"}, kNaoFiscal);
  command({"e"}, kNaoFiscal);  // its second copy
  command({"f", "12345678901", "Enter", "Enter", "Enter", "Enter"}, kNaoFiscal);  // its reversal
  command({"4"}, kNaoFiscal);
  // A management report, and an unlinked voucher cancelled while open.
  command({"d", "1", "Enter"}, kNaoFiscal);
  command({"6", "Caixa conferido", "M-s"}, kNaoFiscal);
  command({"4"}, kNaoFiscal);
  command({"9", "Enter", "Enter", "Enter", "Enter"}, kNaoFiscal);
  command({"a", "3", "Enter", "700", "Enter"}, kNaoFiscal);
  command({"c", "Enter", "Enter", "Enter", "Enter"}, kNaoFiscal);
  opens({"Escape"}, "Demonstracao");

  expect_on_paper({"ESTORNO DE FORMA DE PAGAMENTO", "COMPROVANTE CRÉDITO OU DÉBITO", "VIA DO CLIENTE",
                   "SEGUNDA VIA DE COMPROVANTE", "ESTORNO DE COMPROVANTE CRÉDITO OU DÉBITO",
                   "CPF/CNPJ consumidor: 12345678901", "RELATÓRIO GERENCIAL", "Caixa conferido",
                   "Taxa de Entrega", "COMPROVANTE NÃO FISCAL CANCELADO"});

  opens({"5"}, "Recebe todas as informacoes da impressora");
  opens({"Up", "Enter"}, "Informacoes do estado geral");
  opens({"NPage", "NPage"}, "(CDC)");
  const std::string c = session_->capture_text();
  session_->send_keys({"Escape"});
  // Coupon, move, voucher, copy, reversal, report, cancelled voucher.
  EXPECT_NE(line_with(c, "(COO)").find("000007"), std::string::npos) << c;
  EXPECT_NE(line_with(c, "(GNF)").find("000006"), std::string::npos) << c;
  EXPECT_NE(line_with(c, "(CDC)").find("0001"), std::string::npos) << c;
  EXPECT_NE(line_with(c, "(NFC)").find("0002"), std::string::npos) << c;
  EXPECT_NE(line_with(c, "(GRG)").find("000001"), std::string::npos) << c;
  EXPECT_NE(line_with(c, "(CCF)").find("000001"), std::string::npos) << c;
}

}  // namespace
