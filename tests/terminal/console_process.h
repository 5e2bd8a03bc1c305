// Whether a process still runs, read from /proc (the console's pid comes
// from its run script: TmuxTest::console_pid).
#pragma once

#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

namespace terminal_test {

inline std::string proc_stat(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Whether the process still runs (a zombie has ended).
inline bool alive(pid_t pid) {
  const std::string stat = proc_stat(pid);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

}  // namespace terminal_test
