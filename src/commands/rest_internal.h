// What the restaurant handlers share between their files.
#pragma once

#include <optional>
#include <string>

namespace cmd::rest {

// The form window of every restaurant command, with its title.
void Janela(const char* titulo);
// An amount field of n digits with d implied decimals at (x, y), its blank
// drawn first; false on Escape (the command is abandoned).
bool Valor(int n, int d, int x, int y, long long& v);
// An EditLine text field of w characters at (x, y), its blank drawn first; false on
// Escape.
bool Linha(int x, int y, int w, std::string& s);
// Sends a payload built by rest_payloads (exact length) and shows the
// status.  A payload that could not be built is reported, never sent.
void Envia(const std::optional<std::string>& p);

}  // namespace cmd::rest
