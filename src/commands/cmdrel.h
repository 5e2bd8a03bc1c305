// The fiscal reports menu (reading X, reduction Z, fiscal memory readings).
#pragma once

namespace cmd {

void Menu4();

}  // namespace cmd
