// What a user or another program may leave under the name of one of the
// console's files, none of which is a file to read or write: a FIFO (an
// open or a read of it waits for a writer for ever), a directory, and a
// symbolic link to /dev/zero (a read of it never ends).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace testing_support {

struct NotAFile {
  const char* name;
  void (*make)(const std::string& path);
  bool (*still_there)(const std::string& path);
};

// Failures name the kind instead of dumping its bytes.
inline void PrintTo(const NotAFile& k, std::ostream* os) { *os << k.name; }

inline const NotAFile kNotAFile[] = {
    {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
     [](const std::string& p) { return std::filesystem::is_fifo(p); }},
    {"directory", [](const std::string& p) { std::filesystem::create_directory(p); },
     [](const std::string& p) { return std::filesystem::is_directory(p); }},
    {"link_to_dev_zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
     [](const std::string& p) { return std::filesystem::is_symlink(p); }},
};

}  // namespace testing_support
