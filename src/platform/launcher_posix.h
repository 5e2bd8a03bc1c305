// Starting another program on the user's terminal: fork + execvp, no shell
// (a file name is an argument, never a command line), with the display
// handed over for the child's lifetime.
#pragma once

#include "platform/platform.h"

namespace platform {

class PosixLauncher : public Launcher {
 public:
  // `display` is suspended while the child runs; it must outlive the
  // launcher (null: nothing to hand over).
  explicit PosixLauncher(Display* display) : display_(display) {}

  // The child's exit status (128 + signal when a signal ended it), or -1
  // with `error` naming the program and the reason when it could not be
  // started.  Like system(), the console ignores SIGINT and SIGQUIT while
  // it waits, so a Ctrl+C meant for the child does not end the console.
  int run(const std::vector<std::string>& argv, std::string& error) override;

 private:
  Display* display_;
};

}  // namespace platform
