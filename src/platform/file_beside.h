// A file written beside the one it will replace: what a long reception
// writes goes into a new file in the same folder, and only a complete
// reception takes the old file's name (rename is atomic within a folder),
// so a reception that fails leaves the old file exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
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
// the usual permissions, a new empty file in name's folder, under a name
// of its own that nothing else holds (a link planted under any name is
// never followed).  Until rename_over or remove_quietly is given its
// path, an exit or a crash removes it (temp_registry.h).
FileBeside create_beside(const std::string& name);

// Gives `from` the name `to`, replacing it; false with the reason.
bool rename_over(const std::string& from, const std::string& to, std::string& reason);

// Removes a file that is no longer wanted; errors are of no use here.
void remove_quietly(const std::string& path);

// Writes a whole file through a new file beside it, synced to the disk
// before it takes the name, so that a full disk, a size limit or a crash
// leaves the old file as it was.  The permissions of the file it replaces
// are kept.  False with the reason, the old file untouched.
bool replace_file(const std::string& name, const void* data, std::size_t size, std::string& reason);

// Records added to the end of a file in place, without a copy of what is
// there: until keep_append, an undo_append, an exit or a crash cuts the
// file back to the length it had (or removes it, when it was created for
// this), so that the old records are never lost and the file never keeps
// half of what was added.  The stream is unbuffered: every fwrite is at
// once in the file, and the cut takes away all of it.
struct FileAppend {
  std::FILE* f = nullptr;  // null when refused
  std::string name;
  std::string reason;      // why not, as the system says it
  std::int64_t length = 0; // the file's length before
  bool created = false;    // there was no such file
};
FileAppend open_append(const std::string& name);
// Keeps what was added and closes the file; false with the reason when
// the close fails, and then what was added is cut back.
bool keep_append(FileAppend& a, std::string& reason);
// Cuts the file back (or removes it) and closes it.
void undo_append(FileAppend& a);

}  // namespace platform
