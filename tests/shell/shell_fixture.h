// A headless console in a fresh, empty current directory: the shell's
// files ("config.dat", "teclas.kbd", "banco.txt" ...) live in the current
// directory, so every case gets its own and leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>

#include "link/frame.h"
#include "link/link.h"
#include "platform/reset_all.h"
#include "shell/cadastro.h"
#include "shell/shell_state.h"
#include "support/headless_fixture.h"
#include "ui/keyboard.h"

namespace shell_test {

class TempDirTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    old_dir_ = fs::current_path();
    std::random_device rd;
    for (;;) {
      dir_ = fs::temp_directory_path() / ("ecf-shell-" + std::to_string(rd()));
      if (fs::create_directory(dir_)) break;
    }
    fs::current_path(dir_);
    // A link with no port open (the menus' discard step finds nothing),
    // the live keyboard, fresh settings.
    platform::reset_all();
  }
  void TearDown() override {
    namespace fs = std::filesystem;
    // The files of the scratch folder are closed before it goes.
    platform::reset_all();
    fs::current_path(old_dir_);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string read_file(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_dir_;
};

}  // namespace shell_test
