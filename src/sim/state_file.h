// The state file: what a printer keeps across power cycles, in a small
// line-oriented text format of our own, replaced atomically on every save
// so that a simulator killed at any moment leaves the old or the new state.
#pragma once

#include <string>

#include "sim/printer_data.h"

namespace sim {

std::string serialize_state(const PrinterData& d);
// False (with `err`) for a file that is not a complete state of this format.
bool parse_state(const std::string& text, PrinterData& d, std::string& err);

// Writes a temporary file beside `path`, syncs it and renames it over
// `path`, then syncs the directory.  A failure names `path`: the temporary
// is ours, the user only knows the file they asked for.
bool write_file_atomic(const std::string& path, const std::string& content, std::string& err);
// `exists` is false (and the call succeeds) when there is no such file.
bool read_file(const std::string& path, std::string& content, bool& exists, std::string& err);

}  // namespace sim
