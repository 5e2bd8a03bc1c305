// The detail-tape parameters: the record `parfit`, its one instance `p`,
// and the file "FITA.INI" that holds it.
//
// The file is the 367 bytes of the record, in the record's order, with no
// header, separator or line end, so that a file written by the program of
// the DOS days loads unchanged and one written here loads there.  Every
// member but `trunc` is a zero-terminated string inside its width; a loaded
// file is made so whatever it held, so nothing past a member is ever shown
// or sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tape {

constexpr int kAliquotas = 16;
constexpr int kItens = 3;
constexpr int kTotalizadores = 9;
constexpr std::size_t kLarguraAliquota = 6;      // 4 digits, the ISS mark, zero
constexpr std::size_t kLarguraItem = 30;         // 29 characters and zero
constexpr std::size_t kLarguraTotalizador = 20;  // 19 characters and zero

// al[0] is the record's `al1`, item[0] its `item1`, tpns[0] its `tpns1`.
struct parfit {
  char al[kAliquotas][kLarguraAliquota];
  char item[kItens][kLarguraItem];
  char tpns[kTotalizadores][kLarguraTotalizador];
  uint8_t trunc;  // 0 "Trunca", 1 "Arredonda"
};
static_assert(sizeof(parfit) == 367, "FITA.INI is the record byte for byte");
static_assert(offsetof(parfit, al) == 0);
static_assert(offsetof(parfit, item) == 96);
static_assert(offsetof(parfit, tpns) == 186);
static_assert(offsetof(parfit, trunc) == 366);

constexpr std::size_t kParfit = sizeof(parfit);
constexpr const char* kFitaIni = "FITA.INI";

// The detail-tape parameters' one object, made on first use and registered
// with platform::reset_all.
parfit& parametros_fita();
// The system's name for it: a reference bound during static
// initialisation, so the object is never replaced, only assigned in place
// (reset_parfit, or `p = ...`); nothing may use it during static
// initialisation.
extern parfit& p;
// Back to zeros, as at start and at each start of the script.
void reset_parfit();

// A member as text, up to its terminating zero.
std::string_view texto(const char* membro, std::size_t largura);
inline std::string_view aliquota(const parfit& r, int k) { return texto(r.al[k], kLarguraAliquota); }
inline std::string_view item(const parfit& r, int j) { return texto(r.item[j], kLarguraItem); }
inline std::string_view tpns(const parfit& r, int j) { return texto(r.tpns[j], kLarguraTotalizador); }
// Stores s (cut to the width less one) and its zero.
void guarda(char* membro, std::size_t largura, std::string_view s);

// The record from up to 367 bytes of a file: what the file does not cover
// stays spaces, and every string member ends inside its width (its last
// byte becomes zero when the file held none there).
parfit parfit_de(const uint8_t* dados, std::size_t n);
std::array<uint8_t, kParfit> bytes_de(const parfit& r);

// Reading and writing the file.  `motivo` says why not, in words for the
// message window; `faltando` when there is no such file.
struct Leitura {
  bool ok = false;
  bool faltando = false;
  std::string motivo;
};
Leitura le_parfit(const std::string& nome, parfit& r);
// Writes a temporary file beside it and renames it over the old one, so a
// failed write leaves the old file as it was.
Leitura grava_parfit(const std::string& nome, const parfit& r);

// Loads `p` from "FITA.INI".  When the file is missing or cannot be read,
// says so in a window, waits for a key and returns false: the script does
// not go on, the program does.
bool initparfit();

}  // namespace tape
