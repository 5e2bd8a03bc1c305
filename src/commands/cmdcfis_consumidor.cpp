// Opening the coupon and cancelling the last one: both may name the
// consumer in the same window.
#include <algorithm>
#include <cstring>
#include <string>

#include "commands/campos.h"
#include "commands/cmdcfis.h"
#include "link/frame.h"
#include "ui/colors.h"
#include "ui/newmenu.h"

namespace cmd {

namespace {

struct Consumidor {
  std::string cpf, nome, endereco1, endereco2;
};

// Open text fields: Escape only empties the one being typed, so the
// window always yields its four texts.
Consumidor JanelaConsumidor() {
  ui::CreateWindow(10, 6, 64, 20);
  Rotulo(3, 3, "CPF do Consumidor:");
  Rotulo(3, 5, "Nome:");
  Rotulo(3, 7, "Endereco:");
  Consumidor c;
  c.cpf = CampoAberto(21, 3, 29);
  c.nome = CampoAberto(8, 5, 30);
  c.endereco1 = CampoAberto(12, 7, 40);
  c.endereco2 = CampoAberto(12, 8, 40);
  return c;
}

void Coloca(char* Protocolo, int inicio, int tamanho, const std::string& texto) {
  std::memcpy(Protocolo + inicio, texto.data(),
              std::min(texto.size(), static_cast<std::size_t>(tamanho)));
}

}  // namespace

void AbreFis2() {
  // Byte 1, the command number, is zero: the payload goes with its length.
  char Protocolo[150] = {};
  Protocolo[0] = kESC;

  static const char* const opcoes[] = {"[ 0 ] - NAO", "[ 1 ] - SIM"};
  const signed char r = ui::MenuItens(5, 5, 60, 10, ui::WHITE, ui::CYAN,
                                      "Informa CGC/CPF do Consumidor?", 2, opcoes, nullptr, 0);
  int tamanho = 2;
  if (r != 0) {
    // Each text has its fixed place; the payload ends at the first zero,
    // so a field follows only when the one before it was typed full.
    const Consumidor c = JanelaConsumidor();
    Coloca(Protocolo, 2, 29, c.cpf);
    Coloca(Protocolo, 31, 30, c.nome);
    Coloca(Protocolo, 61, 40, c.endereco1);
    Coloca(Protocolo, 101, 40, c.endereco2);
    tamanho = 2 + static_cast<int>(strnlen(Protocolo + 2, sizeof Protocolo - 2));
  }
  comm::Transmite(Protocolo, 1, static_cast<int16_t>(tamanho));
  comm::Status(1000);
}

void CancelaCupomFiscal() {
  std::string Protocolo{kESC, 0x0E};
  const Consumidor c = JanelaConsumidor();
  Protocolo += c.cpf;
  Protocolo += c.nome;
  Protocolo += c.endereco1;
  Protocolo += c.endereco2;
  comm::Transmite(Protocolo.data(), 0, 0);
  comm::Status(1000);
}

}  // namespace cmd
