// The console's process inside a tmux pane, found through /proc: the pane
// runs a shell script, and the console is that shell's child.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tmux_session.h"

namespace terminal_test {

inline std::string proc_stat(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The first child of `parent`, or -1.
inline pid_t child_of(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = proc_stat(static_cast<pid_t>(std::stoi(name)));
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 2, "%*c %d", &ppid) == 1 && ppid == parent)
      return static_cast<pid_t>(std::stoi(name));
  }
  return -1;
}

// The console started by the pane's shell, or -1 while there is none yet.
inline pid_t console_pid(TmuxSession& session) {
  const std::string pane = session.display("#{pane_pid}");
  if (pane.empty() || pane.find_first_not_of("0123456789") != std::string::npos) return -1;
  return child_of(static_cast<pid_t>(std::stoi(pane)));
}

// Whether the process still runs (a zombie has ended).
inline bool alive(pid_t pid) {
  const std::string stat = proc_stat(pid);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

}  // namespace terminal_test
