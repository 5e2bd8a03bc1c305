#include "commands/cmdrel.h"

namespace cmd {

// Placeholder until the menu lands: returns to the hub.

void Menu4() {}

}  // namespace cmd
