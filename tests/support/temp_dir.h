// A fresh, empty current directory for one test case: the console's files
// ("config.dat", "teclas.kbd", "banco.txt" ...) live in the current
// directory, so every case gets its own and leaves nothing behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir() : old_dir_(std::filesystem::current_path()) {
    namespace fs = std::filesystem;
    std::random_device rd;
    for (;;) {
      dir_ = fs::temp_directory_path() / ("ecf-test-" + std::to_string(rd()));
      if (fs::create_directory(dir_)) break;
    }
    fs::current_path(dir_);
  }
  ~TempDir() {
    namespace fs = std::filesystem;
    fs::current_path(old_dir_);
    std::error_code ec;
    // A case may have taken its own write permission away.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

  static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string read_file(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
};

}  // namespace testing_support
