// ecf-sim: a simulated fiscal printer on a pseudo-terminal.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sim/simulator.h"

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
  // Only the pipe is touched here; the main thread stops and cleans up.
  if (g_signal_pipe[1] >= 0) (void)!::write(g_signal_pipe[1], "s", 1);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(sim::usage_text(), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ecf-sim %s\n", ECF_VERSION);
      return 0;
    }
  }
  sim::Options opt;
  std::string err;
  if (!sim::parse_args(argc, argv, opt, err)) {
    std::fprintf(stderr, "ecf-sim: %s\nTry 'ecf-sim --help'.\n", err.c_str());
    return 2;
  }
  if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) {
    std::perror("ecf-sim: pipe");
    return 1;
  }
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A closed terminal ends it as cleanly as SIGTERM: the --link symlink goes too.
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  sim::Simulator s(opt);
  if (!s.start(err)) {
    std::fprintf(stderr, "ecf-sim: %s\n", err.c_str());
    return 1;
  }
  std::printf("%s\n", s.slave_path().c_str());
  std::fflush(stdout);
  s.wait(g_signal_pipe[0]);
  s.stop();
  return 0;
}
