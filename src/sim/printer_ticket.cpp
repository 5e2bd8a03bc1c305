// The passenger ticket's opening: its fixed part of 261 characters (the
// three flags, six texts of 40, the boarding date and time, seat, platform
// and type), then the destination state and the passenger's identity, each
// in its own place.
#include "sim/printer.h"

namespace sim {

namespace {

constexpr size_t kFixed = 261;
constexpr size_t kUf = 261, kRg = 263, kName = 292, kAddr1 = 322, kAddr2 = 362, kEnd = 402;

// Where a field sits; a payload may end inside or before it.
std::string_view part(std::string_view a, size_t at, size_t width) {
  if (at >= a.size()) return {};
  return a.substr(at, width);
}

bool two_digits(std::string_view a, size_t at, unsigned lo, unsigned hi) {
  uint64_t v = 0;
  return parse_digits(a.substr(at, 2), v) && v >= lo && v <= hi;
}

const char* const kStates[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                               "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                               "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

}  // namespace

uint16_t Printer::check_ticket(std::string_view a) const {
  // The type may be left out with all that follows it (the opening of
  // kFixed - 1 characters: no type, no destination state).
  if (a.size() < kFixed - 1 || a.size() > kEnd) return rc_param_count;
  for (size_t i = 0; i < 3; ++i)
    if (a[i] != '0' && a[i] != '1') return rc_param_type;
  // dd mm yy hh mm ss
  if (!two_digits(a, 243, 1, 31) || !two_digits(a, 245, 1, 12) || !two_digits(a, 247, 0, 99) ||
      !two_digits(a, 249, 0, 23) || !two_digits(a, 251, 0, 59) || !two_digits(a, 253, 0, 59))
    return rc_bad_datetime;
  uint64_t v = 0;
  if (!parse_digits(a.substr(255, 2), v) || !parse_digits(a.substr(257, 3), v))
    return rc_param_type;
  if (a.size() > 260 && !parse_digits(a.substr(260, 1), v)) return rc_bad_transport_type;
  // The state may be left blank; given, it must be one of the country's.
  const std::string uf = upper(part(a, kUf, 2));
  if (!trim(uf).empty()) {
    bool known = false;
    for (const char* s : kStates) known = known || uf == s;
    if (!known) return rc_bad_state;
  }
  return rc_ok;
}

std::string Printer::ticket_text(std::string_view a) const {
  auto text = [&](size_t at) { return std::string(trim(a.substr(at, 40))); };
  std::string s;
  s += "DE:      " + text(3) + "\n";
  s += "PARA:    " + text(43) + "\n";
  s += "LINHA:   " + text(83) + "   PREFIXO: " + text(123) + "\n";
  s += "AGENTE:  " + text(163) + "   AG\xD2NCIA: " + text(203) + "\n";  // "AGÊNCIA"
  s += "EMBARQUE: " + std::string(a.substr(243, 2)) + "/" + std::string(a.substr(245, 2)) + "/" +
       std::string(a.substr(247, 2)) + " " + std::string(a.substr(249, 2)) + ":" +
       std::string(a.substr(251, 2)) + ":" + std::string(a.substr(253, 2)) + "\n";
  s += "POLTRONA: " + std::string(a.substr(255, 2)) + "  PLATAFORMA: " + std::string(a.substr(257, 3)) +
       "  TIPO: " + std::string(part(a, 260, 1)) + "\n";
  if (std::string_view uf = trim(part(a, kUf, 2)); !uf.empty())
    s += "UF DESTINO: " + std::string(uf) + "\n";
  if (a[1] == '1') s += "VALOR PAGO IMPRESSO\n";
  if (std::string_view rg = trim(part(a, kRg, 29)); !rg.empty()) s += "RG passageiro: " + std::string(rg) + "\n";
  if (std::string_view n = trim(part(a, kName, 30)); !n.empty()) s += "Nome: " + std::string(n) + "\n";
  if (std::string_view e = trim(part(a, kAddr1, 40)); !e.empty())
    s += "Endere\x87o: " + std::string(e) + "\n";  // "Endereço"
  if (std::string_view e = trim(part(a, kAddr2, 40)); !e.empty()) s += "          " + std::string(e) + "\n";
  if (a[0] == '1') s += "--- CANHOTO ---\n";
  return s;
}

}  // namespace sim
