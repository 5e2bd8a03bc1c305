// Runs a body of child_main.cpp in a process of its own, for what must not
// touch the test process: signal dispositions, flags that stay set, deaths
// by signal.
//
// The child is started with posix_spawn: between the fork and the exec
// nothing runs but the kernel's own steps, so another thread of the test
// process holding a lock (the allocator's, the sanitizers') cannot leave
// the child waiting for it.  A child that has not ended in time is killed
// and the test fails instead of hanging; the child also dies with the
// test process, so nothing is left behind.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

// The child's wait status.  `args` are the body's name and its arguments;
// descriptors named there must be open without FD_CLOEXEC.
inline int run_child(const std::vector<std::string>& args, int timeout_ms = 30000) {
  std::vector<std::string> words{ECF_PLATFORM_CHILD_BIN};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words{"ECF_TEST_PARENT=" + std::to_string(getpid())};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ECF_TEST_PARENT=", 0) != 0) env_words.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& w : env_words) envp.push_back(w.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int err = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (err != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(err);
    return -1;
  }
  // Waits for the child's end without looking again and again: its pidfd
  // becomes readable when it ends.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      status = -1;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ADD_FAILURE() << "child " << args.at(0) << " still running after " << timeout_ms
                    << " ms: killed";
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (pidfd >= 0) close(pidfd);
  return status;
}

}  // namespace testing_support
