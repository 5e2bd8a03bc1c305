// What the full readings share.
#pragma once

#include <string>

namespace info {

// Where a reading stopped and why, until a key; returns ESC.
int interrompida(const char* msg, const std::string& why);

}  // namespace info
