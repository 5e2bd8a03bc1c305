// Receiving a long reading into its file.
#include <cstdint>
#include <string>

#include "commands/cmdrel_internal.h"
#include "link/recebe_arquivo.h"
#include "platform/cp850.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace cmd::rel {

Recepcao RecebeLeitura(const char* arquivo, const std::function<void(long)>& progresso,
                       int fim, long limite) {
  comm::PedidoRecepcao p;
  p.arquivo = arquivo;
  p.limite = static_cast<uint64_t>(limite);
  // An abort keeps the text up to there: the reading as far as it came is
  // what the operator wants to see.
  p.guarda_parcial = true;
  p.progresso = [&](uint64_t antes) { progresso(static_cast<long>(antes)); };
  if (fim) p.fecha = [fim](std::string& s) { s.push_back(static_cast<char>(fim)); };
  const comm::Recepcao c = comm::RecebeArquivo(p);
  Recepcao r;
  r.gravados = static_cast<long>(c.gravados);
  r.excedida = c.fim == comm::FimRecepcao::Excedida;
  if (!c.substituido) {
    // No answer, or a file that failed: the old file (if any) is still
    // there, and it is not this reading.
    r.arquivo_ok = false;
    r.erro = c.erro.empty() ? comm::describe(c) : c.erro;
  }
  return r;
}

void AvisaLeituraExcedida(const char* arquivo) {
  ui::savescr();
  const std::string msg = "Leitura interrompida apos " + std::to_string(kMaiorLeitura) +
                          " bytes\r\n      sem fim de texto; " + arquivo + "\r\n      guarda o que chegou";
  ui::MsgBox(msg.c_str());
  (void)ui::EsperaTecla();
  ui::rstscr();
}

void AvisaFalhaArquivo(const char* arquivo, const std::string& erro) {
  ui::savescr();
  const std::string msg =
      "Não foi possível gravar\r\n      "_cp + std::string(arquivo) + ":\r\n      " + erro;
  ui::MsgBox(msg.c_str());
  (void)ui::EsperaTecla();
  ui::rstscr();
}

}  // namespace cmd::rel
