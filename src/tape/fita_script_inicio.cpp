// The start of the detail-tape script: nothing here changes the printer.
#include <cstdio>
#include <string>

#include "info/cmdinfo.h"
#include "info/cmdinfo_records.h"
#include "link/fixed_reading.h"
#include "link/serial.h"
#include "tape/fita_check.h"
#include "tape/fita_config.h"
#include "tape/fita_janelas.h"
#include "tape/fita_parfit.h"
#include "tape/fita_script_internal.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/newmenu.h"

namespace tape {

namespace {

// Walks the operator through the choices and checks that must succeed before the rest of the
// script may run. inicio() chains the steps and stops at the first that returns false. The yes/no
// answers go into the caller's Roteiro, while the printer's state travels through the shared
// info::info, which introducao() has read in before verificacoes() and aliquotas_existentes() look
// at it. The rates and names that resumo() lists come from `p`, so the parameters are chosen
// first.
constexpr uint8_t kRegistroTipo = 253;  // 0: a passenger-ticket printer
// A mask, not a value: other bits of flags[0] have their own meaning, such as 0x04, which
// programa() tests for daylight saving.
constexpr uint8_t kReducaoFeita = 0x08;
// Compared with the whole byte flag_it[0], unlike the mask above.
constexpr uint8_t kIntervencao = 0xAA;

// ESC (27) gives up; entry 0 goes to initparfit() and any other result to ConfigParfit(). Their
// own success decides whether the script goes on.
bool parametros() {
  static const char* const kModos[] = {"[ 0 ] - Default", "[ 1 ] - Configurada"};
  reset_parfit();
  const signed char r = ui::MenuItens(10, 7, 70, 13, 15, 3, "Fita Detalhe", 2, kModos, nullptr, 0);
  if (r == 27) return false;
  if (r == 0) return initparfit();
  return ConfigParfit();
}

// The printer must be of the kind the operator chose.
bool tipo_de_impressora(bool bilhete) {
  // The register's three bytes (the type first), as the full reading takes
  // them, so the status after them is read as the status.
  unsigned char resposta[sizeof info::info.tipo] = {};
  const comm::Reading l =
      comm::receive_n_bytes(sizeof resposta, '#', static_cast<char>(kRegistroTipo), resposta);
  const unsigned char tipo = resposta[0];
  // This test must come before the type is used: the buffer starts zeroed, so a reading that
  // brought nothing would otherwise pass for type 0, a ticket printer.
  if (!l.complete()) {
    aviso("Erro na leitura do tipo de impressora\r\n" + comm::describe(l));
    return false;
  }
  // Both sides must agree. Answer yes with type 0 passes, answer no with type 2 passes; yes with 2
  // or no with 0 ends the script.
  if (bilhete != (tipo == 0)) {
    ui::CreateWindow(10, 10, 70, 15);
    ui::cputs("Escolha o tipo de Impressora correto");
    (void)ui::Le_Tecla();
    return false;
  }
  return true;
}

// Keys typed ahead are dropped, so the one that starts the reading or leaves with ESC was pressed
// with this screen up.
bool introducao() {
  ui::CreateWindow(1, 1, 80, 24);
  ui::cputs("Impressao da fita detalhe para Pedido de Uso do ECF\r\n\r\n\r\n");
  ui::cputs("A proxima tela contem informacoes do estado atual da impressora.\r\n");
  ui::cputs("Anote as informacoes relevantes.\r\n\r\n\r\n");
  ui::cputs("Pressione Qualquer tecla para continuar ou [ESC] para retornar\r\n");
  while (ui::kbhit()) (void)ui::getch();
  if (tecla() == 27) return false;
  comm::trash_data_rx();
  // Starts false, so the reading counts as complete only if Rec_info says so.
  bool completa = false;
  (void)info::Rec_info(&completa);
  // A reading that stopped put the old image back, with its completeness:
  // the checks below must not be made on it, even when an earlier reading
  // was complete.
  if (!completa)
    aviso("Leitura da impressora interrompida:\r\nas verificacoes nao podem ser feitas.\r\nFita detalhe encerrada.");
  return completa;
}

// A blocking condition: its window, the tone, a key, and the script ends.
void bloqueio(int ci, int li, int cf, int lf, const char* texto) {
  ui::savescr();
  ui::CreateWindow(ci, li, cf, lf);
  tom();
  ui::cputs(texto);
  (void)tecla();
  ui::rstscr();
}

// Relies on the image introducao() has just read. The first two conditions end the script whatever
// key is pressed; existing movement only warns, and any key but ESC goes on.
bool verificacoes() {
  ui::CreateWindow(1, 1, 80, 24);
  ui::cputs("Efetuando verificacoes....\r\n\r\n\r\n");
  if (info::info.flags[0] & kReducaoFeita) {
    bloqueio(2, 5, 78, 20,
             "Impressora Bloqueada!!!!!!! Ja houve Reducao Z neste dia\r\n\r\nVoce pode:\r\n"
             "    a) Colocar em intervencao tecnica e zerar a CMOS\r\n"
             "    b) Executar o programa amanha\r\n");
    return false;
  }
  if (info::info.flag_it[0] == kIntervencao) {
    bloqueio(10, 5, 70, 10, "Retire a impressora de intervencao tecnica.");
    return false;
  }
  if (info::info.datamov[0] != 0) {
    ui::savescr();
    ui::CreateWindow(2, 5, 78, 20);
    ui::cputs(
        "Ja existe movimento no dia\r\n\r\nVoce pode:\r\n"
        "a) efetuar uma intervencao tecnica e zerar a CMOS\r\n"
        "b) Efetuar uma Reducao Z porem o equipamento so ficara operante\r\n"
        "   no dia seguinte\r\n"
        "c) Prosseguir, porem as programacoes de vinculacao ao ISS, nomeacao\r\n"
        "   dos TPs Nao sujeitos ao ICMS e horario de verao nao serao executadas\r\n\r\n"
        "Pressione [ESC] para sair ou outra tecla para continuar\r\n");
    if (tecla() == 27) return false;
    ui::rstscr();
  }
  return true;
}

// Writes on in the window verificacoes() opened. Only an empty first rate counts as an error;
// later ones may be blank.
bool resumo(const Roteiro& r) {
  ui::cputs(r.bilhete ? "Emite Bilhete de Passagem\r\n" : "Emite cupom Fiscal\r\n");
  const bool erro = aliquota(p, 0).empty();
  for (int i = 0; i < kAliquotas; ++i) {
    const std::string_view a = aliquota(p, i);
    ui::cprintf("Aliquota%.2d = ", i + 1);
    // An empty rate is shown blank; a short one shows what it has.
    if (!a.empty()) {
      // Pads to four characters so that d[0] to d[3] exist: "1850" shows as 18,50% and "7" as "7 ,
      // %". A fifth character, the ISS mark, is left out here.
      const std::string d = std::string(a.substr(0, 4)) + std::string(4 - std::min<size_t>(4, a.size()), ' ');
      ui::cprintf("%c%c,%c%c%%", d[0], d[1], d[2], d[3]);
    }
    ui::cputs("\r\n");
  }
  ui::cputs("Mais...");
  (void)ui::Le_Tecla();
  ui::clrscr();
  for (int j = 0; j < kItens; ++j) {
    const std::string_view t = item(p, j);
    if (!t.empty()) ui::cputs("ITEM" + std::string(1, char('1' + j)) + " = " + std::string(t) + "\r\n");
  }
  ui::cputs(r.hverao ? "Horario de verao\r\n" : "Horario Normal\r\n");
  ui::cputs("Totalizadores do ISS: ");
  for (int i = 0; i < kAliquotas; ++i) {
    const std::string_view a = aliquota(p, i);
    // The length is tested before the fifth character is read. "05001" as the third rate prints
    // "S03, ".
    if (a.size() >= 5 && a[4] == '1') ui::cprintf("S%.2d, ", i + 1);
  }
  ui::cputs("\r\n");
  for (int j = 0; j < kTotalizadores; ++j) {
    const std::string_view t = tpns(p, j);
    // Skipped entries keep their place in the numbering: with only the first and third named, the
    // list shows #1 and #3, the same codes totalizadores() sends.
    if (t.empty()) continue;
    std::string linha(1, '#');
    linha += char('1' + j);
    linha += " = ";
    linha += t;
    linha += "\r\n";
    ui::cputs(linha);
  }
  // Checked only now, so the operator sees the whole list before the script ends.
  if (erro) {
    ui::cputs("Existem Erros.");
    (void)tecla();
    return false;
  }
  ui::cputs("Caso as informacoes acima estejam corretas pressione [S] para continuar.");
  return tecla() == 'S';
}

// programa() starts at the rate after alipro: with 3 already programmed it sends from the fourth
// on, so the operator must agree with S first.
bool aliquotas_existentes() {
  if (info::info.alipro == 0) return true;
  ui::savescr();
  ui::CreateWindow(10, 10, 70, 18);
  ui::cprintf("Ja existem %d aliquotas programadas\r\n", info::info.alipro);
  ui::cputs("Pressione [S] para continuar.");
  if (tecla() != 'S') return false;
  ui::rstscr();
  return true;
}

}  // namespace

// On false, `r` may already hold some of the answers. The `rest` answer is not asked here.
bool inicio(Roteiro& r) {
  if (!parametros()) return false;
  const ui::Resposta verao = pergunta("Horario de Verao?");
  if (verao == ui::Resposta::Abandona) return false;
  r.hverao = verao == ui::Resposta::Sim;
  const ui::Resposta bilhete = pergunta("Bilhete de Passagem?");
  if (bilhete == ui::Resposta::Abandona) return false;
  r.bilhete = bilhete == ui::Resposta::Sim;
  if (!tipo_de_impressora(r.bilhete)) return false;
  if (!introducao()) return false;
  if (!verificacoes()) return false;
  if (!resumo(r)) return false;
  return aliquotas_existentes();
}

}  // namespace tape
