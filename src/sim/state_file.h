// The state file: what a printer keeps across power cycles, in a small
// line-oriented text format of our own, replaced atomically on every save
// so that a simulator killed at any moment leaves the old or the new state.
#pragma once

#include <cstddef>
#include <string>

#include "sim/printer_data.h"

namespace sim {

// Far above the fiscal memory of any printer (some thousands of
// reductions); a larger file is refused, so that a device or a runaway file
// in its place cannot fill the memory.
inline constexpr std::size_t kMaxStateBytes = std::size_t(16) << 20;

// False (with `err`) for a file that is not a complete state of this format,
// or that holds a value no printer could (a date that does not exist, a
// counter or an amount past its width).
std::string serialize_state(const PrinterData& d);
bool parse_state(const std::string& text, PrinterData& d, std::string& err);

// Writes a temporary file beside `path`, syncs it and renames it over
// `path`, then syncs the directory.  A failure names `path`: the temporary
// is ours, the user only knows the file they asked for.
bool write_file_atomic(const std::string& path, const std::string& content, std::string& err);
// `exists` is false (and the call succeeds) when there is no such file.  A
// path that is not a regular file, or larger than kMaxStateBytes, fails.
bool read_file(const std::string& path, std::string& content, bool& exists, std::string& err);

// Takes the exclusive lock that says a simulator uses the state file at
// `path`: a descriptor to keep open while it does, or -1 with `err` (naming
// the file) when another simulator holds it or the lock cannot be made.
int lock_state_file(const std::string& path, std::string& err);

}  // namespace sim
