// The files that exist only while some work runs, and what the program must
// undo if it ends before that work does: a reception's new file beside its
// target, the viewer's copy in its private folder, a settings file's
// replacement, a file being appended to in place.
//
// Their owners remove them (or keep them) on the way out of the work; but
// the orderly exit (exit_process, which runs std::exit and so no local
// destructor) and a crash (the fatal-signal handler) skip that way.  Both
// call remove_tracked_temporaries(), which undoes whatever is still tracked.
//
// The table is fixed and its entries are published whole, so that the
// crash handler, which may only make async-signal-safe calls (unlink,
// rmdir, ftruncate), can walk it while another thread is stopped anywhere.
// Registration and its end: main thread only.  A path is kept absolute, so
// that the undo does not depend on the working folder at the time.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Tracks `path`, a file the program has just created (with `and_folder`,
// also the folder made for it alone, removed after it).  False when the
// table is full or the path too long: the owner still removes it, only an
// exit in the middle would leave it.
bool track_temporary(const std::string& path, bool and_folder = false);
// Its owner has renamed it, removed it or kept it: no longer undone.
void untrack_temporary(const std::string& path);

// Tracks an append in place to the open descriptor `fd`: the undo cuts
// the file back to `length` bytes, or, when `created` is not empty (the
// file did not exist before), removes that file.
bool track_append(int fd, int64_t length, const std::string& created);
void untrack_append(int fd);

// Async-signal-safe: removes every tracked temporary, cuts every tracked
// append back, and forgets them.
void remove_tracked_temporaries() noexcept;

}  // namespace platform
