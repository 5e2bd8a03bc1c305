#include "platform/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/temp_registry.h"

namespace platform {

bool write_temp_file(const std::string& name, const std::string& contents, std::string& path,
                     std::string& error) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
  dir += "/ecf-view-XXXXXX";
  std::vector<char> templ(dir.begin(), dir.end());
  templ.push_back('\0');
  if (!mkdtemp(templ.data())) {
    error = std::strerror(errno);
    return false;
  }
  const std::string folder = templ.data();
  const size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") base = "arquivo.txt";
  const std::string file = folder + "/" + base;
  // From here an exit or a crash takes the copy and its folder away.
  track_temporary(file, true);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < contents.size()) {
    const ssize_t w = write(fd, contents.data() + done, contents.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += static_cast<size_t>(w);
  }
  if (!ok) error = std::strerror(errno);
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) {
    unlink(file.c_str());
    rmdir(folder.c_str());
    untrack_temporary(file);
    return false;
  }
  path = file;
  return true;
}

void remove_temp_file(const std::string& path) {
  unlink(path.c_str());
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) rmdir(path.substr(0, slash).c_str());
  untrack_temporary(path);
}

}  // namespace platform
