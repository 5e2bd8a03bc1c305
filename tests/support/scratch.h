// A scratch folder for one test, and the reading and writing of its files:
// the console's files live in folders of their own, so every case gets a
// fresh one and leaves nothing behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace testing_support {

// The whole of a file, byte for byte; empty when there is none.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh, empty folder under the system's temporary one, named
// <prefix><random>, removed with all it holds (even where a case took its
// own write permission away).  error() says why there is none.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "ecf-test-") {
    namespace fs = std::filesystem;
    std::random_device rd;
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path p = fs::temp_directory_path(ec) / (prefix + std::to_string(rd()));
      if (fs::create_directory(p, ec)) {
        dir_ = p;
        return;
      }
    }
    error_ = "cannot create a scratch folder under " + fs::temp_directory_path(ec).string() + ": " +
             ec.message();
  }
  ~ScratchDir() {
    if (dir_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !dir_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return dir_; }
  std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
  std::string error_;
};

}  // namespace testing_support
