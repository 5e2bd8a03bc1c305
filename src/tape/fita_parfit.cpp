#include "tape/fita_parfit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_beside.h"
#include "platform/local_file.h"
#include "platform/reset_all.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace tape {

namespace {

void termina(char* membro, std::size_t largura) {
  if (std::memchr(membro, 0, largura) == nullptr) membro[largura - 1] = 0;
}

}  // namespace

parfit& parametros_fita() {
  static parfit the_parameters{};
  static const bool registered = (platform::on_reset_all(&reset_parfit), true);
  (void)registered;
  return the_parameters;
}

parfit& p = parametros_fita();

void reset_parfit() { std::memset(&parametros_fita(), 0, sizeof(parfit)); }

std::string_view texto(const char* membro, std::size_t largura) {
  const void* fim = std::memchr(membro, 0, largura);
  return {membro, fim ? static_cast<std::size_t>(static_cast<const char*>(fim) - membro) : largura};
}

void guarda(char* membro, std::size_t largura, std::string_view s) {
  // One byte is kept for the zero: a 25-character totalizer name is cut to 19.
  const std::size_t n = std::min(s.size(), largura - 1);
  std::memcpy(membro, s.data(), n);
  membro[n] = 0;
}

parfit parfit_de(const uint8_t* dados, std::size_t n) {
  parfit r;
  // A short file leaves spaces behind it: 100 bytes fill al and the first four characters of
  // item[0]. termina then puts a zero in the last byte of each string that has none.
  std::memset(&r, ' ', sizeof r);
  std::memcpy(&r, dados, std::min(n, kParfit));
  for (auto& a : r.al) termina(a, kLarguraAliquota);
  for (auto& i : r.item) termina(i, kLarguraItem);
  for (auto& t : r.tpns) termina(t, kLarguraTotalizador);
  return r;
}

std::array<uint8_t, kParfit> bytes_de(const parfit& r) {
  std::array<uint8_t, kParfit> b{};
  std::memcpy(b.data(), &r, kParfit);
  return b;
}

Leitura le_parfit(const std::string& nome, parfit& r) {
  // Reading only: a file the operator may not write loads all the same.
  platform::LocalFile lf = platform::open_local_file(nome, platform::FileAccess::Read);
  if (!lf.f) return {false, lf.missing, lf.reason};
  uint8_t dados[kParfit];
  const std::size_t n = std::fread(dados, 1, kParfit, lf.f);
  const bool falhou = std::ferror(lf.f) != 0;
  // Taken before fclose, which may change errno. r is assigned only after a good read, so a
  // failure leaves the caller's record as it was.
  const int erro = errno;
  std::fclose(lf.f);
  if (falhou) return {false, false, std::strerror(erro)};
  r = parfit_de(dados, n);
  return {true, false, {}};
}

Leitura grava_parfit(const std::string& nome, const parfit& r) {
  const auto b = bytes_de(r);
  std::string motivo;
  if (!platform::replace_file(nome, b.data(), b.size(), motivo)) return {false, false, motivo};
  return {true, false, {}};
}

bool initparfit() {
  const Leitura l = le_parfit(kFitaIni, p);
  if (l.ok) return true;
  ui::CreateWindow(15, 5, 65, 10);
  if (l.faltando) {
    ui::cputs("ERRO: Faltando arquivo FITA.INI\r\n");
  } else {
    ui::cputs("ERRO: Nao foi possivel ler FITA.INI\r\n");
    ui::cputs(l.motivo);
    ui::cputs("\r\n");
  }
  ui::cputs("Pressione qualquer tecla para retornar");
  (void)ui::EsperaTecla();
  return false;
}

}  // namespace tape
