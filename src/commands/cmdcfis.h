// The fiscal coupon menu; tipo 0 coupon, 1 passenger ticket.
#pragma once

namespace cmd {

void Menu2(int tipo);

}  // namespace cmd
