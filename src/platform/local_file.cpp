#include "platform/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

const char kNotARegularFile[] = "not a regular file";

namespace {

struct Mode {
  int flags;
  const char* stdio;
};

Mode mode_of(FileAccess a) {
  switch (a) {
    case FileAccess::Read: return {O_RDONLY, "rb"};
    case FileAccess::Update: return {O_RDWR, "r+b"};
    case FileAccess::Replace: return {O_WRONLY | O_CREAT | O_TRUNC, "wb"};
    case FileAccess::ReplaceUpdate: return {O_RDWR | O_CREAT | O_TRUNC, "w+b"};
    case FileAccess::Append: return {O_WRONLY | O_CREAT | O_APPEND, "ab"};
    case FileAccess::AppendExisting: return {O_WRONLY | O_APPEND, "ab"};
    case FileAccess::CreateNew: return {O_WRONLY | O_CREAT | O_EXCL | O_APPEND, "ab"};
  }
  return {O_RDONLY, "rb"};
}

// A FIFO opened for writing without a reader gives ENXIO, a socket
// ENXIO too: both are "not a regular file" to the user.
bool names_something_else(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

LocalFile open_local_file(const std::string& name, FileAccess access) {
  LocalFile r;
  const Mode m = mode_of(access);
  // O_TRUNC empties only a regular file: on anything else it does nothing,
  // so the check after the open comes in time.
  const int fd = ::open(name.c_str(), m.flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int e = errno;
    r.missing = e == ENOENT;
    r.reason = e == ENXIO && names_something_else(name) ? kNotARegularFile : std::strerror(e);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotARegularFile;
    ::close(fd);
    return r;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  r.f = ::fdopen(fd, m.stdio);
  if (r.f == nullptr) {
    r.reason = std::strerror(errno);
    ::close(fd);
  }
  return r;
}

}  // namespace platform
