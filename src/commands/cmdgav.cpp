#include "commands/cmdgav.h"

namespace cmd {

// Placeholder until the menu lands: returns to the hub.

void Menu7() {}

}  // namespace cmd
