// The restaurant forms: the sale record and its variants, the table check,
// joins, the table coupon, the conference coupon, the linked voucher, the
// fractional closing and the reports on paper.
#include <cctype>
#include <string>
#include <vector>

#include "commands/campos.h"
#include "commands/rest.h"
#include "commands/rest_internal.h"
#include "commands/rest_payloads.h"
#include "link/frame.h"
#include "platform/cp850.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/pergunta.h"

namespace cmd {

namespace rest {

// The forms below place their labels and fields for this one frame, so a change of its size
// affects all of them.
void Janela(const char* titulo) { ui::JanelaMenu(3, 3, 77, 21, ui::WHITE, ui::CYAN, titulo); }

// Reads n digits, d of them decimals, into a whole number without the comma: with n = 8 and d = 2,
// 12,50 gives v = 1250. Fourteen digits, the widest field used here, fit easily in a long long.
// When the field is abandoned v keeps its old value.
bool Valor(int n, int d, int x, int y, long long& v) {
  Branco(x, y, d > 0 ? n + 1 : n);
  std::string s;
  if (!CampoValor(n, d, x, y, s)) return false;
  v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return true;
}

// Replaces s, where CampoValor appends to its string. When the line is abandoned s is left as it
// was.
bool Linha(int x, int y, int w, std::string& s) {
  Branco(x, y, w);
  auto t = EditLine(x, y, w);
  if (!t) return false;
  s = *t;
  return true;
}

// An empty optional stands for a value that does not fit its field: the operator is told and
// nothing is sent.
void Envia(const std::optional<std::string>& p) {
  if (!p) {
    AvisoFalha("valor fora do campo");
    return;
  }
  // The copy gives Transmite a writable buffer, since p is const. The length goes as an int16_t,
  // so a payload must stay within 32767 bytes.
  std::string Protocolo = *p;
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
  comm::Status(1000);
}

}  // namespace rest

using namespace rest;

namespace {

// A key from `letras` at (x, y), upper-cased, written there; 0 for Escape,
// which gives the form up as in every other field.  Other keys are ignored.
char Escolha(int x, int y, const char* letras) {
  for (;;) {
    ui::gotoxy(x, y);
    const short t = ui::Le_Tecla();
    if (t == 27) return 0;
    const int k = t > 0 ? std::toupper(t) : 0;
    if (k == 0) continue;
    for (const char* l = letras; *l; ++l) {
      if (k == *l) {
        ui::putch(k);
        return static_cast<char>(k);
      }
    }
  }
}

// Selects the title, the extra destination field and the payload builder of the one form the three
// commands share.
enum class Registro { Venda, Cancelamento, Transferencia };

// The sale record form and its two variants; nothing is sent when the
// operator abandons a field or answers N.
void FormRegistro(Registro tipo) {
  Janela(tipo == Registro::Cancelamento ? "Informe os dados do Registro de Cancelamento"
                                        : "Informe os dados do Registro de Venda");
  Rotulo(2, 3, "Mesa:");
  Rotulo(2, 5, "Codigo do Item:");
  Rotulo(2, 7, "Descricao do Item:");
  Rotulo(2, 9, "A/D:");
  Rotulo(10, 9, "Valor A/D:");
  Rotulo(2, 11, "Quantidade:");
  Rotulo(2, 13, "Valor Unitario:");
  Rotulo(2, 15, "Sit.Tributaria:");
  if (tipo == Registro::Transferencia) Rotulo(2, 16, "Mesa Destino:");
  Rotulo(2, 17, "Confirma? S/N:");
  Branco(7, 3, 4);
  Branco(17, 5, 14);
  Branco(20, 7, 17);
  Branco(6, 9, 1);
  Branco(20, 9, 9);
  Branco(13, 11, 7);
  Branco(17, 13, 9);
  Branco(17, 15, 2);
  if (tipo == Registro::Transferencia) Branco(15, 16, 4);
  Branco(16, 17, 1);

  restaurante r;
  long long mesa = 0, mesa2 = 0;
  if (!Valor(4, 0, 7, 3, mesa)) return;
  if (!Valor(14, 0, 17, 5, r.codigo)) return;
  if (!Linha(20, 7, 17, r.descricao)) return;
  r.flgad = Escolha(6, 9, "AD0");
  if (r.flgad == 0) return;
  if (!Valor(8, 2, 20, 9, r.acr_desc)) return;
  if (!Valor(6, 3, 13, 11, r.qtde)) return;
  if (!Valor(8, 2, 17, 13, r.vlr_unit)) return;
  if (!Linha(17, 15, 2, r.aliquota)) return;
  if (tipo == Registro::Transferencia && !Valor(4, 0, 15, 16, mesa2)) return;
  r.mesa = static_cast<long>(mesa);
  if (Escolha(16, 17, "SN") != 'S') return;
  switch (tipo) {
    case Registro::Venda: Envia(PayloadRegistraVenda(r)); break;
    case Registro::Cancelamento: Envia(PayloadCancelaVenda(r)); break;
    case Registro::Transferencia: Envia(PayloadTransferenciaItens(r, static_cast<long>(mesa2))); break;
  }
}

}  // namespace

void RegistraVenda() { FormRegistro(Registro::Venda); }
void CancelaVenda() { FormRegistro(Registro::Cancelamento); }
void TransferenciaItens() { FormRegistro(Registro::Transferencia); }

// Asks for the table, the kind of adjustment and its value. Leaving any of the questions ends the
// command before Envia.
void ConferenciaMesa() {
  Janela("Informe os dados do Registro de Cancelamento");
  Rotulo(2, 3, "Mesa:");
  long long mesa = 0;
  if (!Valor(4, 0, 7, 3, mesa)) return;
  Rotulo(5, 5, "Acrescimo ou Desconto? (A/D)");
  const char ad = TeclaEscolha("AD");
  if (ad == 0) return;
  ui::putch(ad);
  Rotulo(5, 6, "Percentual ou Valor? (P/V)");
  const char pv = TeclaEscolha("PV");
  if (pv == 0) return;
  ui::putch(pv);
  const bool perc = pv == 'P';
  const char* rotulo = ad == 'A' ? (perc ? "Acréscimo Percentual:"_cp : "Valor do acréscimo:"_cp)
                                 : (perc ? "Desconto Percentual:" : "Valor do desconto:");
  Rotulo(5, 7, rotulo);
  long long v = 0;
  // Ten per cent and an amount of 10,00 both give v = 1000, so the payload builder needs the
  // Ajuste argument to tell them apart. The columns follow the label lengths, 27 for a percentage
  // and 25 for an amount.
  if (perc ? !Valor(4, 2, 27, 7, v) : !Valor(14, 2, 25, 7, v)) return;
  Envia(PayloadConferenciaMesa(static_cast<long>(mesa), ad, perc ? Ajuste::Percentual : Ajuste::Valor, v));
}

void JuntaTransfereMesa() {
  Janela("Informe os numeros da Mesa origem e Mesa destino");
  Rotulo(2, 3, "Mesa Origem:");
  Rotulo(2, 5, "Mesa Destino:");
  Branco(15, 5, 4);
  long long o = 0, d = 0;
  // The || stops at the first abandoned field, so the destination is not asked for once the origin
  // was left.
  if (!Valor(4, 0, 14, 3, o) || !Valor(4, 0, 15, 5, d)) return;
  Envia(PayloadJuntaTransfereMesa(static_cast<long>(o), static_cast<long>(d)));
}

void CupomFiscalR() {
  Janela("Informe o numero da Mesa e se desejar o CGC/CPF do consumidor");
  Rotulo(2, 3, "Mesa:");
  Rotulo(2, 5, "CGC/CPF:");
  Branco(10, 5, 30);
  long long mesa = 0;
  std::string cgc;
  // Escape in the CGC/CPF field abandons the whole coupon; it does not mean a coupon without a
  // consumer.
  if (!Valor(4, 0, 7, 3, mesa) || !Linha(10, 5, 29, cgc)) return;
  Envia(PayloadCupomFiscalR(static_cast<long>(mesa), cgc));
}

void RelatorioMesasAberto() {
  Janela("Emite Relatorio de Mesas em Aberto");
  static const char* const kTipos[2] = {"[ 0 ] - Relatorio Parcial", "[ 1 ] - Relatorio Completo"};
  // The menu can return other values than its two entries and Escape, such as -1 for F1; those
  // show it again.
  for (;;) {
    const signed char r =
        ui::MenuItens(4, 6, 59, 12, ui::WHITE, ui::CYAN, "Escolha o tipo de Relatorio", 2, kTipos,
                      nullptr, 0);
    if (r == 27) return;
    if (r == 0 || r == 1) {
      Envia(PayloadRelatorioMesasAberto(r == 1));
      return;
    }
  }
}

void ImprimeCardapio() { Envia(PayloadImprimeCardapio()); }
void CancelaCupomR() { Envia(PayloadCancelaCupom()); }

void ComprovanteNF() {
  Janela("Informe a Forma de pagamento, Valor e COO");
  Rotulo(2, 3, "Forma:");
  Rotulo(2, 5, "Valor:");
  Rotulo(2, 7, "COO:");
  Branco(8, 5, 15);
  Branco(8, 7, 6);
  std::string forma;
  long long valor = 0, coo = 0;
  // The fields are read in screen order, and the six digits of the COO fit in a long.
  if (!Linha(8, 3, 16, forma) || !Valor(14, 2, 8, 5, valor) || !Valor(6, 0, 8, 7, coo)) return;
  Envia(PayloadComprovanteNF(forma, valor, static_cast<long>(coo)));
}

void AbreCCM() {
  Janela("Informe os numeros da Mesa origem e Mesa destino");
  Rotulo(2, 3, "Mesa:");
  long long mesa = 0;
  if (!Valor(4, 0, 7, 3, mesa)) return;
  Envia(PayloadAbreCCM(static_cast<long>(mesa)));
}

void FechaCCM() {
  Janela("");
  Rotulo(2, 3, "A/D:  ");
  Rotulo(2, 5, "Valor:");
  Branco(8, 5, 15);
  std::string ad;
  long long valor = 0;
  if (!Linha(8, 3, 1, ad) || !Valor(14, 2, 8, 5, valor)) return;
  // If ad is empty, ad[0] is still defined and yields the NUL character, which is then what the
  // builder receives.
  Envia(PayloadFechaCCM(ad[0], valor));
}

void FechaFrac() {
  Janela("");
  Rotulo(2, 3, "Numero de Cupons:");
  long long n = 0;
  // The window holds kFracMax amount rows: any other count is refused at
  // the field and asked again.
  for (;;) {
    if (!Valor(2, 0, 19, 3, n)) return;
    if (n >= 1 && n <= kFracMax) break;
    ui::savescr();
    const std::string msg = "Use de 1 a " + std::to_string(kFracMax) + " cupons";
    ui::MsgBox(msg.c_str());
    (void)ui::EsperaTecla();
    ui::rstscr();
  }
  const int cupons = static_cast<int>(n);
  for (int i = 0; i < cupons; ++i) {
    ui::gotoxy(2, 5 + i);
    ui::textcolor(ui::WHITE);
    ui::textbackground(ui::CYAN);
    ui::cprintf("Valor%1.2d:", i + 1);
    Branco(10, 5 + i, 15);
  }
  std::vector<long long> valores(static_cast<std::size_t>(cupons));
  for (int i = 0; i < cupons; ++i)
    if (!Valor(14, 2, 10, 5 + i, valores[static_cast<std::size_t>(i)])) return;

  const ui::Resposta r = ui::PerguntaSimNao(10, 7, 70, 13, "Informa CGC/CPF?", ui::Grafia::NaoSim);
  if (r == ui::Resposta::Abandona) return;
  std::vector<std::string> cgc;
  if (r == ui::Resposta::Sim && cupons > 1) {
    // The first coupon has no field of its own: coupons 2 to n.
    Janela("");
    for (int i = 1; i < cupons; ++i) {
      ui::gotoxy(2, 4 + i);
      ui::textcolor(ui::WHITE);
      ui::textbackground(ui::CYAN);
      ui::cprintf("CGC/CPF%1.2d:", i + 1);
      Branco(12, 4 + i, 29);
    }
    for (int i = 1; i < cupons; ++i) {
      std::string c;
      if (!Linha(12, 4 + i, 29, c)) return;
      cgc.push_back(c);
    }
  }
  Envia(PayloadFechaFrac(valores, cgc));
}

}  // namespace cmd
