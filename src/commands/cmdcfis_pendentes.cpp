// Entries of the coupon menu whose commands are built on their own: until
// then they return to the menu at once.
#include "commands/cmdcfis.h"

namespace cmd {

void Bilhete() {}
void Novos() {}
void AcresDescItemPosterior() {}

}  // namespace cmd
