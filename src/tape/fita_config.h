// The on-screen editor of the detail-tape parameters.
#pragma once

namespace tape {

// Edits `p` in six steps (rate count, rates, item descriptions, totalizer
// names, rounding, save).  The edited record is used by the script whether
// or not it is saved; only the "SIM" answer writes "FITA.INI".  False when
// Escape at the save question gave the script up (nothing written).
bool ConfigParfit();

}  // namespace tape
