// A headless console in a fresh, empty current directory: the shell's
// files ("config.dat", "teclas.kbd", "banco.txt" ...) live in the current
// directory, so every case gets its own and leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "link/frame.h"
#include "link/link.h"
#include "platform/reset_all.h"
#include "shell/cadastro.h"
#include "shell/shell_state.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"
#include "ui/keyboard.h"

namespace shell_test {

class TempDirTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    scratch_.emplace("ecf-shell-");
    ASSERT_TRUE(scratch_->ok()) << scratch_->error();
    dir_ = scratch_->path();
    // A link with no port open (the menus' discard step finds nothing),
    // the live keyboard, fresh settings.
    platform::reset_all();
  }
  void TearDown() override {
    // The files of the scratch folder are closed before it goes.
    platform::reset_all();
    scratch_.reset();
  }

  static void write_file(const std::string& name, const std::string& bytes) {
    testing_support::write_file(name, bytes);
  }
  static std::string read_file(const std::string& name) { return testing_support::read_file(name); }

  std::filesystem::path dir_;

 private:
  std::optional<testing_support::TempDir> scratch_;
};

}  // namespace shell_test
