/*
 * Writes a copy into a directory freshly made by mkdtemp, pulling blocks from a callback until one
 * comes back empty. The whole-string form feeds the same loop through a one-shot callback. The
 * file is registered as a temporary before it is created and unregistered only after it is
 * deleted, so an interruption between those steps still finds it listed.
 */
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
  bool given = false;
  // The second call leaves the cleared block empty, which ends the loop; empty contents end it on
  // the first call and give an empty file.
  return write_temp_file(
      name,
      [&](std::string& block, std::string&) {
        if (!given) block = contents;
        given = true;
        return true;
      },
      path, error);
}

namespace {

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // A write may take only part of the data: with 10 bytes and 4 accepted, the next pass starts
    // at offset 4.
    const ssize_t w = write(fd, data.data() + done, data.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool write_temp_file(const std::string& name, const TempBlocks& next, std::string& path, std::string& error) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
  dir += "/ecf-view-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> templ(dir.begin(), dir.end());
  templ.push_back('\0');
  if (!mkdtemp(templ.data())) {
    error = std::strerror(errno);
    return false;
  }
  const std::string folder = templ.data();
  const size_t slash = name.rfind('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // "a/b.txt" gives "b.txt"; "a/" leaves nothing, and "." or ".." would name a directory.
  if (base.empty() || base == "." || base == "..") base = "arquivo.txt";
  const std::string file = folder + "/" + base;
  // From here an exit or a crash takes the copy and its folder away.
  track_temporary(file, true);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (!ok) error = std::strerror(errno);
  std::string block;
  while (ok) {
    block.clear();
    std::string why;
    if (!next(block, why)) {
      ok = false;
      error = why.empty() ? "erro de leitura" : why;
    } else if (block.empty()) {
      break;
    } else if (!write_all(fd, block)) {
      ok = false;
      error = std::strerror(errno);
    }
  }
  // close runs even after a failure, but its error counts only if nothing failed earlier, keeping
  // the first reason.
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
  // rmdir takes only an empty directory, so the unlink comes first.
  if (slash != std::string::npos && slash > 0) rmdir(path.substr(0, slash).c_str());
  untrack_temporary(path);
}

}  // namespace platform
