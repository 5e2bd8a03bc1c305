// A fresh, empty current directory for one test case: the console's files
// ("config.dat", "teclas.kbd", "banco.txt" ...) live in the current
// directory, so every case gets its own and leaves nothing behind.
#pragma once

#include <filesystem>
#include <string>

#include "support/scratch.h"

namespace testing_support {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "ecf-test-")
      : old_dir_(std::filesystem::current_path()), scratch_(prefix) {
    if (scratch_.ok()) std::filesystem::current_path(scratch_.path());
  }
  ~TempDir() { std::filesystem::current_path(old_dir_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return scratch_.ok(); }
  const std::string& error() const { return scratch_.error(); }
  const std::filesystem::path& path() const { return scratch_.path(); }

  static void write_file(const std::string& name, const std::string& bytes) {
    testing_support::write_file(name, bytes);
  }
  static std::string read_file(const std::string& name) { return testing_support::read_file(name); }

 private:
  std::filesystem::path old_dir_;
  ScratchDir scratch_;
};

}  // namespace testing_support
