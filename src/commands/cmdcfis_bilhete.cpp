// The passenger ticket's opening.
#include "commands/cmdcfis.h"

namespace cmd {

void Bilhete() {}

}  // namespace cmd
