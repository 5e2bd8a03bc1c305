// Runs a test body in a forked child, for what must not touch the test
// process: signal dispositions, flags that stay set, deaths by signal.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

// The child's wait status.  The body's result is its exit code.
inline int run_in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A test that dies of a signal on purpose leaves no core behind.
    struct rlimit none {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

}  // namespace testing_support
