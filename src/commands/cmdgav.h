// The cash drawer and authentication menu.
#pragma once

namespace cmd {

void Menu7();

}  // namespace cmd
