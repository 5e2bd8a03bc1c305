// A file written beside the one it will replace: what a long reception
// writes goes into a new file in the same folder, and only a complete
// reception takes the old file's name (rename is atomic within a folder),
// so a reception that fails leaves the old file exactly as it was.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

struct FileBeside {
  std::FILE* f = nullptr;  // null when refused; closed by the caller
  std::string path;        // the new file's own name, beside `name`
  std::string reason;      // why not, as the system says it
};

// Refuses at once when `name` is there and is not a regular file (a
// directory, a FIFO, a device): renaming over it would replace something
// that is not a saved reading.  Otherwise creates, exclusively and with
// the usual permissions, a new empty file in name's folder.
FileBeside create_beside(const std::string& name);

// Gives `from` the name `to`, replacing it; false with the reason.
bool rename_over(const std::string& from, const std::string& to, std::string& reason);

// Removes a file that is no longer wanted; errors are of no use here.
void remove_quietly(const std::string& path);

}  // namespace platform
