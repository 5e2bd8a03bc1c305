// The restaurant's answers: the free memory, and the three text answers
// saved to files and shown in the viewer.
#include <cstdio>
#include <string>

#include "commands/campos.h"
#include "commands/cmdrel_internal.h"
#include "commands/rest.h"
#include "commands/rest_internal.h"
#include "commands/rest_payloads.h"
#include "info/bcd.h"
#include "link/control_bytes.h"
#include "link/fixed_reading.h"
#include "link/frame.h"
#include "link/recebe_arquivo.h"
#include "link/serial.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"
#include "ui/viewer.h"

namespace cmd {

const char kRelMesas[] = "relmesas.txt";
const char kCardapio[] = "cardapio.txt";
const char kRvMesa[] = "rvmesa.txt";

namespace {

void Transmite(std::string Protocolo) {
  comm::Transmite(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()));
}

// The file could not be made this reading's: a box names it and the
// reason; no viewer starts.
bool Recebido(const char* arquivo, const comm::Recepcao& r) {
  // A text that never ended keeps what came, and the operator is told.
  if (r.fim == comm::FimRecepcao::Excedida) rel::AvisaLeituraExcedida(arquivo);
  if (r.substituido) return true;
  rel::AvisaFalhaArquivo(arquivo, r.erro.empty() ? comm::describe(r) : r.erro);
  return false;
}

void TextoPelaSerial(const std::string& comando, const char* arquivo) {
  Transmite(comando);
  comm::Status(1000);
  ui::CreateWindow(10, 5, 50, 10);
  comm::PedidoRecepcao p;
  p.arquivo = arquivo;
  // An abort ends the text as its ETX would: the file keeps what came.
  p.guarda_parcial = true;
  p.progresso = [](uint64_t antes) {
    ui::gotoxy(2, 2);
    ui::cprintf("Recebidos:%llu bytes", static_cast<unsigned long long>(antes));
  };
  const comm::Recepcao r = comm::RecebeArquivo(p);
  if (Recebido(arquivo, r)) ui::MostraArquivo(arquivo);
  (void)ui::EsperaTecla();
}

}  // namespace

void RecebeMemoriaLivre() {
  std::string Protocolo = rest::PayloadMemoriaLivre();
  uint8_t b[3] = {};
  const bool completo =
      comm::receive_fixed(Protocolo.data(), 1, static_cast<int16_t>(Protocolo.size()), b, sizeof b) == sizeof b;
  // The status display shows a refusal (a NAK, the status bits, the
  // return code) or an abort as for any command, and takes the status
  // bytes, so that the link stays in step; the number follows only when
  // its three bytes came.
  comm::Status(1000);
  if (!completo) return;
  info::bcd n;
  for (auto& x : n.number) x = 0;
  n.number[7] = b[0];
  n.number[8] = b[1];
  n.number[9] = b[2];
  n <<= 4;
  char texto[info::kBcdTextSize];
  n.string(texto, "vpsz0");
  ui::CreateWindow(10, 5, 50, 10);
  ui::cputs("Numero de Bytes livres:");
  ui::cprintf("%s", texto);
  (void)ui::EsperaTecla();
}

void RelMesasAbertoSerial() { TextoPelaSerial(rest::PayloadRelMesasAbertoSerial(), kRelMesas); }
void CardapioPelaSerial() { TextoPelaSerial(rest::PayloadCardapioPelaSerial(), kCardapio); }

namespace {

// One line of "rvmesa.txt": the nine members of the returned record, each
// followed by a space (70 characters).
void LinhaRegistro(const std::string& r, std::string& out) {
  static const int kLarguras[9] = {4, 8, 1, 8, 6, 14, 17, 2, 1};
  std::size_t at = 0;
  for (int w : kLarguras) {
    out.append(r, at, static_cast<std::size_t>(w));
    out.push_back(' ');
    at += static_cast<std::size_t>(w);
  }
}

}  // namespace

void RecebeRegMesa() {
  rest::Janela("Informe o numero da Mesa ");
  Rotulo(2, 3, "Mesa:");
  long long mesa = 0;
  if (!rest::Valor(4, 0, 7, 3, mesa)) return;
  const auto p = rest::PayloadRecebeRegMesa(static_cast<long>(mesa));
  if (!p) return;
  Transmite(*p);
  comm::Status(1000);

  ui::CreateWindow(10, 5, 50, 10);
  // Only whole records become lines: one cut short by the end mark is
  // dropped and counted, and no record is written twice.
  std::string registro;
  long linhas = 0, cortados = 0;
  comm::PedidoRecepcao q;
  q.arquivo = kRvMesa;
  q.anexa = true;
  q.guarda_parcial = true;
  q.progresso = [](uint64_t antes) {
    ui::gotoxy(2, 2);
    ui::cprintf("Recebidos:%llu bytes", static_cast<unsigned long long>(antes));
  };
  q.converte = [&](uint8_t b, std::string& out) {
    registro.push_back(static_cast<char>(b));
    if (registro.size() < rest::kRegVenda) return;
    if (linhas > 0) out.push_back('\n');
    LinhaRegistro(registro, out);
    registro.clear();
    ++linhas;
  };
  q.fecha = [&](std::string& out) {
    if (!registro.empty()) ++cortados;
    // The run ends with CR LF; a run without records adds nothing.
    if (linhas > 0) out += "\r\n";
  };
  const comm::Recepcao r = comm::RecebeArquivo(q);
  ui::gotoxy(2, 3);
  ui::cprintf("Registros:%ld", linhas);
  if (cortados) {
    ui::gotoxy(2, 4);
    ui::cprintf("Registro incompleto descartado:%ld", cortados);
  }
  if (Recebido(kRvMesa, r)) ui::MostraArquivo(kRvMesa);
  (void)ui::EsperaTecla();
}

}  // namespace cmd
