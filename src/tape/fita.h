// The detail-tape script: prepares a printer from the parameters in `p`
// and prints the fixed set of documents that goes with a request to put
// the printer into use.
#pragma once

namespace tape {

// Runs the script; returns to the demonstration menu when it ends, is left
// or is stopped by an error the operator does not ignore.
void Fita();

}  // namespace tape
