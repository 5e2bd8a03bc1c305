// The payloads of the non-fiscal commands the menu and the detail-tape
// script share.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

// ESC 25: a withdrawal ("SA"), a supply ("SU") or a receipt in a
// totalizer ("#1" to "#9", or its code), the amount (14) and, when not
// empty, the payment form's name.
std::string PayloadReceb(std::string_view tipo, std::string_view valor,
                         std::string_view forma = {});
// ESC 20: text of the non-fiscal report; ESC 21 closes it.
std::string PayloadTextoNaoFiscal(std::string_view texto);
std::string PayloadFechaNaoFiscal();

}  // namespace cmd
