// A private temporary copy of a file for another program to show: a new
// folder of its own (mode 0700) under $TMPDIR, else /tmp, holding one file
// (mode 0600) under the name it is given, so that the viewer's title names
// the file the operator saved.  Nobody else can read it or put anything in
// its place.  The copy and its folder go when the program ends, however
// it ends (temp_registry.h), if remove_temp_file has not taken them.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Writes `contents` to the new file named `name` (its folder part, if any,
// dropped).  On success `path` is the file's path; on failure `error` says
// why and nothing is left behind.
bool write_temp_file(const std::string& name, const std::string& contents, std::string& path,
                     std::string& error);

// The same with the contents made a block at a time, so that a copy of any
// size is written without being held: `next` is called again and again
// and puts the next block into its argument (given empty); an empty block
// is the end, false a failure of the source (`error` is then `next`'s
// `why`, or a general reason when it left it empty).
using TempBlocks = std::function<bool(std::string& block, std::string& why)>;
bool write_temp_file(const std::string& name, const TempBlocks& next, std::string& path, std::string& error);

// Removes a file made by write_temp_file and its folder.
void remove_temp_file(const std::string& path);

}  // namespace platform
