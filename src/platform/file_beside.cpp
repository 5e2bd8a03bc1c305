#include "platform/file_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/local_file.h"
#include "platform/temp_registry.h"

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
  const std::string base = folder_of(name) + "." + name.substr(folder_of(name).size()) + ".";
  for (int tries = 0; tries < 100; ++tries) {
    r.path = base + std::to_string(::getpid()) + "." + std::to_string(g_serial++) + ".tmp";
    const int fd = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      r.reason = std::strerror(errno);
      r.path.clear();
      return r;
    }
    r.f = ::fdopen(fd, "wb");
    if (!r.f) {
      r.reason = std::strerror(errno);
      ::close(fd);
      ::unlink(r.path.c_str());
      r.path.clear();
      return r;
    }
    track_temporary(r.path);
    return r;
  }
  r.reason = std::strerror(EEXIST);
  r.path.clear();
  return r;
}

bool rename_over(const std::string& from, const std::string& to, std::string& reason) {
  if (::rename(from.c_str(), to.c_str()) == 0) {
    untrack_temporary(from);
    return true;
  }
  reason = std::strerror(errno);
  return false;
}

void remove_quietly(const std::string& path) {
  if (path.empty()) return;
  ::unlink(path.c_str());
  untrack_temporary(path);
}

bool replace_file(const std::string& name, const void* data, std::size_t size, std::string& reason) {
  FileBeside fb = create_beside(name);
  if (!fb.f) {
    reason = fb.reason;
    return false;
  }
  struct stat old {};
  if (::stat(name.c_str(), &old) == 0) ::fchmod(::fileno(fb.f), old.st_mode & 07777);
  errno = 0;
  bool ok = std::fwrite(data, 1, size, fb.f) == size;
  int e = errno;
  // A full disk may show only when the stream's buffer goes out, or when
  // the file system gives the blocks: each step is looked at.
  if (ok && std::fflush(fb.f) != 0) ok = false, e = errno;
  if (ok && ::fsync(::fileno(fb.f)) != 0) ok = false, e = errno;
  if (std::fclose(fb.f) != 0 && ok) ok = false, e = errno;
  if (!ok) {
    reason = std::strerror(e ? e : EIO);
    remove_quietly(fb.path);
    return false;
  }
  if (!rename_over(fb.path, name, reason)) {
    remove_quietly(fb.path);
    return false;
  }
  return true;
}

FileAppend open_append(const std::string& name) {
  FileAppend a;
  a.name = name;
  LocalFile lf = open_local_file(name, FileAccess::AppendExisting);
  if (!lf.f && lf.missing) {
    lf = open_local_file(name, FileAccess::CreateNew);
    a.created = lf.f != nullptr;
  }
  if (!lf.f) {
    a.reason = lf.reason;
    return a;
  }
  struct stat st {};
  if (::fstat(::fileno(lf.f), &st) != 0) {
    a.reason = std::strerror(errno);
    std::fclose(lf.f);
    if (a.created) ::unlink(name.c_str());
    return a;
  }
  std::setvbuf(lf.f, nullptr, _IONBF, 0);
  a.f = lf.f;
  a.length = st.st_size;
  track_append(::fileno(a.f), a.length, a.created ? name : std::string());
  return a;
}

bool keep_append(FileAppend& a, std::string& reason) {
  if (!a.f) return false;
  // Untracked while the descriptor is still ours: once closed, its number
  // may name another file.
  untrack_append(::fileno(a.f));
  std::FILE* f = a.f;
  a.f = nullptr;
  errno = 0;
  if (std::fclose(f) == 0) return true;
  reason = std::strerror(errno ? errno : EIO);
  // The descriptor is gone: the cut goes by name.
  if (a.created) {
    ::unlink(a.name.c_str());
  } else {
    [[maybe_unused]] const int r = ::truncate(a.name.c_str(), static_cast<off_t>(a.length));
  }
  return false;
}

void undo_append(FileAppend& a) {
  if (!a.f) return;
  const int fd = ::fileno(a.f);
  if (a.created) {
    ::unlink(a.name.c_str());
  } else {
    [[maybe_unused]] const int r = ::ftruncate(fd, static_cast<off_t>(a.length));
  }
  untrack_append(fd);
  std::fclose(a.f);
  a.f = nullptr;
}

}  // namespace platform
