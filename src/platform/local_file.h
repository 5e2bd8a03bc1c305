// The console's own files in the current directory ("config.dat",
// "cadastro.dat", "banco.txt", the readings received, the keystroke files,
// and every file of that kind added later): one way to open them, safe
// against whatever a user or another program has put under that name.
//
// The file is opened without blocking, so that a FIFO holds neither the
// open() (waiting for its other end) nor, later, a read or a write; it is
// then used only when it is a regular file (a symbolic link to one counts).
// A directory, a FIFO, a device (a link to /dev/zero would never end a
// read), a socket is closed at once and refused with a reason, and the
// caller shows its usual message naming the file.  The stream is a plain
// C stream with the descriptor made blocking again, closed on exec, and
// never a controlling terminal.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

enum class FileAccess {
  Read,           // "rb": must exist
  Update,         // "r+b": must exist, read and written in place
  Replace,        // "wb": created or emptied
  ReplaceUpdate,  // "w+b": created or emptied, read and written
  Append,         // "ab": created, written at its end
  AppendExisting, // "ab": must exist, written at its end
  CreateNew,      // "ab": must not exist (not even as a link), created
};

struct LocalFile {
  std::FILE* f = nullptr;  // null when refused; the caller closes it
  std::string reason;      // why not, as the system says it, or "not a regular file"
  bool missing = false;    // refused only because there is no such file
};

// Must not be called from a signal handler.  Never blocks on the file's
// kind; a regular file on a local disk is read and written as usual.
LocalFile open_local_file(const std::string& name, FileAccess access);

// The reason text for what is not a regular file.
extern const char kNotARegularFile[];

}  // namespace platform
