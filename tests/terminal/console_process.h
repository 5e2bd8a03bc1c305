// Whether a process still runs, read from /proc (the console's pid comes
// from its run script: TmuxTest::console_pid).
#pragma once

#include <sys/types.h>

#include <string>

#include "support/scratch.h"

namespace terminal_test {

inline std::string proc_stat(pid_t pid) { return testing_support::read_file("/proc/" + std::to_string(pid) + "/stat"); }

// Whether the process still runs (a zombie has ended).
inline bool alive(pid_t pid) {
  const std::string stat = proc_stat(pid);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

}  // namespace terminal_test
