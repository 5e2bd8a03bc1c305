/*
 * Creates a uniquely named file in the target's folder for the caller to fill and close, then
 * either moves it over the target or deletes it. When creation fails, f is null, reason is set and
 * path is empty, which remove_quietly() ignores.
 */
#include "platform/file_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/local_file.h"

namespace platform {

namespace {

std::string folder_of(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::atomic<unsigned> g_serial{0};

}  // namespace

FileBeside create_beside(const std::string& name) {
  FileBeside r;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    r.reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotARegularFile;
    return r;
  }
  // "logs/a.txt" gives the base "logs/.a.txt.", and so a name such as "logs/.a.txt.4321.0.tmp".
  const std::string base = folder_of(name) + "." + name.substr(folder_of(name).size()) + ".";
  for (int tries = 0; tries < 100; ++tries) {
    r.path = base + std::to_string(::getpid()) + "." + std::to_string(g_serial++) + ".tmp";
    const int fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      // The name is taken: the next try has a new serial. Other errors end the search.
      if (errno == EEXIST) continue;
      r.reason = std::strerror(errno);
      r.path.clear();
      return r;
    }
    r.f = ::fdopen(fd, "wb");
    if (!r.f) {
      // The text is taken before close and unlink can change errno.
      r.reason = std::strerror(errno);
      ::close(fd);
      ::unlink(r.path.c_str());
      r.path.clear();
    }
    return r;
  }
  r.reason = std::strerror(EEXIST);
  r.path.clear();
  return r;
}

bool rename_over(const std::string& from, const std::string& to, std::string& reason) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

void remove_quietly(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace platform
