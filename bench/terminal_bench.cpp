// What the console costs its terminal: bytes written to reach the main menu,
// to move the bar, to close and reopen the menu, against a full repaint;
// and the CPU it uses while it idles in the menu.
//
//   bench_terminal [TERM] [idle-seconds]
//
// The console runs on a pty this program owns, 80 x 25, with no printer
// (COM1 is a path that does not exist).  Every step waits until the
// console has been quiet for a while, then counts what it wrote.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "process_cpu.h"

namespace {

constexpr int kQuietMs = 400;

int g_master = -1;
pid_t g_child = -1;

// Reads what the console writes until it has been quiet for kQuietMs (or
// `limit_ms` passed).
std::string read_until_quiet(int limit_ms = 10000) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  char buf[8192];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{g_master, POLLIN, 0};
    const int r = poll(&p, 1, kQuietMs);
    if (r <= 0) break;
    const ssize_t n = read(g_master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Reads until the output holds one of `needles`, then until quiet.
std::string read_until_seen(std::initializer_list<const char*> needles, int limit_ms = 15000) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  auto seen = [&] {
    for (const char* n : needles)
      if (out.find(n) != std::string::npos) return true;
    return false;
  };
  char buf[8192];
  while (!seen() && std::chrono::steady_clock::now() < end) {
    pollfd p{g_master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(g_master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out + read_until_quiet();
}

void type(const std::string& keys) {
  [[maybe_unused]] const ssize_t n = write(g_master, keys.data(), keys.size());
}

void resize(int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(g_master, TIOCSWINSZ, &ws);  // the console, on its controlling tty, gets SIGWINCH
}

std::string g_dir;

void remove_dir() {
  const std::string rm = "rm -rf '" + g_dir + "'";
  [[maybe_unused]] const int r = std::system(rm.c_str());
}

// The console did not show what was expected: stop it and say so.
int give_up(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  kill(g_child, SIGKILL);
  waitpid(g_child, nullptr, 0);
  remove_dir();
  return 1;
}

void report(const char* what, size_t bytes) { std::printf("  %-52s %7zu bytes\n", what, bytes); }

}  // namespace

int main(int argc, char** argv) {
  const std::string term = argc > 1 ? argv[1] : "xterm-256color";
  const int idle_s = argc > 2 ? std::atoi(argv[2]) : 10;
  char tmpl[] = "/tmp/ecf-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = tmpl;
  g_dir = dir;

  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  g_child = forkpty(&g_master, nullptr, nullptr, &ws);
  if (g_child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (g_child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("ESCDELAY");
    execl(ECF_CONSOLE_BIN, ECF_CONSOLE_BIN, "--com1", "./no-such-port", static_cast<char*>(nullptr));
    _exit(127);
  }

  std::printf("ecf-console on a %s pty, 80 x 25\n", term.c_str());
  std::fflush(stdout);
  // Start-up with no printer: the port notice (if any), then the detection
  // failure menu.
  std::string startup = read_until_seen({"Ignora o aviso", "Ok"});
  if (startup.find("Ignora o aviso") == std::string::npos) {
    type("\r");  // a notice about the absent port
    startup += read_until_seen({"Ignora o aviso"});
  }
  if (startup.find("Ignora o aviso") == std::string::npos) return give_up("the detection failure menu did not appear");
  report("start-up to the detection failure menu", startup.size());

  type("\x1b[B\x1b[B\r");  // "Ignora o aviso e continua"
  const std::string menu = read_until_seen({"MAIO/03"});
  if (menu.find("MAIO/03") == std::string::npos) return give_up("the main menu did not appear");
  report("detection menu -> main menu (backdrop and menu drawn)", menu.size());

  type("\x1b[B");
  report("Down: bar moved once", read_until_quiet().size());
  type("\x1b[A");
  report("Up: bar moved back", read_until_quiet().size());
  type("\x1b");
  report("ESC: main menu closed and shown again", read_until_quiet().size());

  resize(81, 26);
  const size_t repaint = read_until_quiet().size();
  resize(80, 25);
  read_until_quiet();
  report("full repaint (terminal resized)", repaint);

  const double cpu0 = process_cpu_seconds(g_child);
  size_t idle_bytes = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(idle_s);
  while (std::chrono::steady_clock::now() < end) idle_bytes += read_until_quiet(idle_s * 1000).size();
  const double cpu = process_cpu_seconds(g_child) - cpu0;
  std::printf("  idle %d s in the main menu: %.3f s CPU = %.3f%% of one core, %zu bytes written\n", idle_s,
              cpu, 100.0 * cpu / idle_s, idle_bytes);

  type("7");
  read_until_quiet(3000);
  int status = 0;
  pid_t w = 0;
  for (int i = 0; i < 50 && (w = waitpid(g_child, &status, WNOHANG)) == 0; ++i) usleep(100000);
  if (w == g_child && WIFEXITED(status))
    std::printf("  item 7: exit status %d\n", WEXITSTATUS(status));
  else {
    std::printf("  item 7: the console did not end; killed\n");
    kill(g_child, SIGKILL);
    waitpid(g_child, &status, 0);
  }
  close(g_master);
  remove_dir();
  return 0;
}
