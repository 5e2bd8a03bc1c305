// The payloads of the fiscal reports the menu and the detail-tape script
// share.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

// ESC 6: the reading X.
std::string PayloadLeituraX();
// ESC 5: the reduction Z, with an optional new date and time (12).
std::string PayloadReducao(std::string_view data_hora = {});
// ESC 8: the fiscal memory reading over a range (12: two dates ddmmaa or
// two counters), 'I' printed or 'R' returned over the line.
std::string PayloadLeitMem(std::string_view faixa, char tipo);
// ESC 19: the status alone.
std::string PayloadStatus();

}  // namespace cmd
