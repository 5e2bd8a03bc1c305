// Port selection and printer detection.
#pragma once

namespace comm {

void menu_com();
void check_printer();

}  // namespace comm
