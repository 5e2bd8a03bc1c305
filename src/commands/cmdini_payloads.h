// The payloads of the programming commands, built from their values; the
// menu's handlers and the detail-tape script both lay them out here.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

// ESC 7: a tax rate (4 digits, 2 implied decimals) and its kind, "1" for
// a service tax (ISS), "0" for a goods tax.
std::string PayloadAliquota(std::string_view valor, bool iss);
// The same command with a rate as stored (the detail-tape parameters):
// its characters go as they are, the mark included, whatever it is.
std::string PayloadAliquota(std::string_view aliquota);
// ESC 18: switches daylight-saving time.
std::string PayloadHorarioVerao();
// ESC 40: names a non-fiscal totalizer; `codigo` is its two characters
// ("#1" to "#9"), the name goes as given.
std::string PayloadNomeia(std::string_view codigo, std::string_view nome);
// ESC 39: "0" truncates, "1" rounds (as register 28 reads the mode back).
std::string PayloadTrunca(bool arredonda);

}  // namespace cmd
