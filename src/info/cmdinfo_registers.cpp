// Rec_info: the full reading of an older printer's registers into the
// variable image, one short read command after the other.
#include <cstdio>
#include <cstring>
#include <string>

#include "info/cmdinfo.h"
#include "info/cmdinfo_leitura.h"
#include "info/cmdinfo_records.h"
#include "info/cmdinfo_screens.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/serial.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace info {

namespace {

constexpr char REG = '#';

struct Passo {
  const char* msg;
  char cmd1;  // '#' register read, 0 plain read
  char cmd2;  // register or command number
  int n;      // reply bytes before the status
  uint8_t* into;
};

// The 39 reads after the status, in the printer's order.  The step names
// are the operator's (two are numbered 33).
const Passo* passos(size_t& count) {
  static const Passo k[] = {
      {"2 - Recebendo N. de serie", REG, 0, 15, info.serie},
      {"3 - Recebendo Versao do Firmware", REG, 1, 2, info.versao},
      {"4 - Recebendo CGC/IE", REG, 2, 33, info.CGC},
      {"5 - Recebendo Grande Total", REG, 3, 9, info.GT},
      {"6 - Recebendo Cancelamentos", REG, 4, 7, info.canc},
      {"7 - Recebendo Descontos", REG, 5, 7, info.desc},
      {"8 - Recebendo COO", REG, 6, 3, info.coo},
      {"9 - Recebendo CNS", REG, 7, 3, info.cns},
      {"10- Recebendo no. cupons cancelados", REG, 8, 2, info.cupcan},
      {"11- Recebendo no. de Reducoes", REG, 9, 2, info.cont_red},
      {"12- Recebendo no. de IT", REG, 10, 2, info.cont_it},
      {"13- Recebendo no. de Substituicoes", REG, 11, 2, info.cont_troca},
      {"14- Recebendo no. do ultimo item", REG, 12, 2, info.cont_item},
      {"15- Recebendo cliche", REG, 13, 186, info.cliche},
      {"16- Recebendo caixa", REG, 14, 2, info.caixa},
      {"17- Recebendo loja", REG, 15, 2, info.loja},
      {"18- Recebendo moeda", REG, 16, 2, info.moeda},
      {"19- Recebendo flags", REG, 17, 1, info.flags},
      {"20- Recebendo tempo ligada", REG, 18, 2, info.minlig},
      {"21- Recebendo tempo imprimindo", REG, 19, 2, info.minimp},
      {"22- Recebendo flag de intervencao", REG, 20, 1, info.flag_it},
      {"23- Recebendo flag de EPROM", REG, 21, 1, info.flag_eprom},
      {"24- Recebendo valor pago no ult cup", REG, 22, 7, info.valorpago},
      {"25- Recebendo data e hora atual", REG, 23, 6, info.data},
      {"26- Recebendo cont dos TPs N S ICMS", REG, 24, 18, info.cnsi[0]},
      {"27- Recebendo desc dos TPs N S ICMS", REG, 25, 171, info.descrnsi[0]},
      {"28- Recebendo data da ult reducao", REG, 26, 6, info.dataultred},
      {"29- Recebendo data do movimento", REG, 27, 3, info.datamov},
      {"30- Recebendo flag de truncamento", REG, 28, 1, info.flagtrunc},
      {"31- Recebendo flags de ISS", REG, 29, 2, info.flagiss},
      {"32- Recebendo acrescimos", REG, 30, 7, info.acrescimos},
      {"33- Recebendo contador de bilhetes", REG, 31, 3, info.contbil},
      {"33- Recebendo tipo da impressora", REG, static_cast<char>(253), 3, info.tipo},
      {"34- Recebendo aliquotas", 0, 26, 33, &info.alipro},
      {"35- Recebendo totalizadores", 0, 27, 219, info.tributados[0]},
      {"36- Recebendo subtotal", 0, 29, 7, info.subtotal},
      {"37- Recebendo formas de pagamento", REG, 32, 1925, reinterpret_cast<uint8_t*>(&fp)},
      {"38- Recebendo Receb.CNF nao vinc.", REG, 33, 1550, reinterpret_cast<uint8_t*>(rcb)},
      {"39- Recebendo departamentos", REG, 34, 600, reinterpret_cast<uint8_t*>(dep)},
  };
  count = sizeof k / sizeof k[0];
  return k;
}

// Each message overwrites the previous one on the same line.
void progresso(const char* msg) { ui::cprintf("%-35s\r", msg); }

}  // namespace

int interrompida(const char* msg, const std::string& why) {
  ui::CreateWindow(10, 10, 70, 16);
  ui::cputs("Leitura interrompida no passo:\r\n");
  ui::cputs(msg);
  ui::cputs("\r\n");
  // The longest return-code names are wider than the window.
  ui::cputs(why.substr(0, 57));
  ui::gotoxy(1, 5);
  ui::cputs("Pressione uma tecla");
  (void)ui::EsperaTecla();
  return 27;
}

namespace {

bool repete(comm::Reply r) { return r == comm::Reply::Refused || r == comm::Reply::Unanswered; }

}  // namespace

comm::Reading le_passo(int n, char cmd1, char cmd2, unsigned char* ptr, int& tentativas) {
  comm::Reading r;
  for (tentativas = 1;; ++tentativas) {
    r = comm::receive_n_bytes(n, cmd1, cmd2, ptr);
    if (r.complete() || !repete(r.status.reply) || tentativas > kRepeticoes) return r;
  }
}

comm::StatusReply le_status(char cmd2, int& tentativas) {
  comm::StatusReply st;
  for (tentativas = 1;; ++tentativas) {
    char Protocolo[3] = {0x1B, cmd2, 0};
    comm::Transmite(Protocolo, 1, 2);
    st = comm::take_status(1000);
    if (st.acknowledged() || !repete(st.reply) || tentativas > kRepeticoes) return st;
  }
}

std::string motivo(const std::string& why, int tentativas) {
  return tentativas > 1 ? why + " (" + std::to_string(tentativas) + " tentativas)" : why;
}

namespace {

// The image as it was before a reading, put back when the reading stops:
// a stopped reading leaves the last complete one (or the zeros of the
// start) and never a mix of the two.
struct Anterior {
  Info info_;
  formapgto fp_;
  receb rcb_[50];
  departamento dep_[20];
  bool completa;
  Anterior() : info_(info), fp_(fp), completa(info_completa) {
    std::memcpy(rcb_, rcb, sizeof rcb);
    std::memcpy(dep_, dep, sizeof dep);
  }
  void repoe() const {
    info = info_;
    fp = fp_;
    std::memcpy(rcb, rcb_, sizeof rcb);
    std::memcpy(dep, dep_, sizeof dep);
    info_completa = completa;
  }
};

int para(const Anterior& antes, const char* msg, const std::string& why) {
  antes.repoe();
  return interrompida(msg, why);
}

}  // namespace

int Rec_info(bool* completa) {
  if (completa) *completa = false;
  const Anterior antes;
  ui::CreateWindow(20, 10, 60, 13);

  const char* const primeiro = "1 - Recebendo Status";
  progresso(primeiro);
  int tentativas = 0;
  // The status read answers with the status alone: it is the data.
  const comm::StatusReply st = le_status(0x13, tentativas);
  if (!st.acknowledged() || (st.has_code && st.code != 0))
    return para(antes, primeiro, motivo(comm::describe(st), tentativas));
  info.status[0] = st.st1;
  info.status[1] = st.st2;

  size_t count = 0;
  const Passo* k = passos(count);
  for (size_t i = 0; i < count; ++i) {
    progresso(k[i].msg);
    const comm::Reading r = le_passo(k[i].n, k[i].cmd1, k[i].cmd2, k[i].into, tentativas);
    if (!r.complete()) return para(antes, k[i].msg, motivo(describe(r), tentativas));
  }
  info_completa = true;
  if (completa) *completa = true;
  return show_info();
}

}  // namespace info
