#include "commands/cmdcfis.h"

namespace cmd {

// Placeholder until the menu lands: returns to the hub.

void Menu2(int) {}

}  // namespace cmd
