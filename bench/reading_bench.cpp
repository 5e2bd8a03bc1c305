// The long readings as a user meets them: the real ecf-console on a pty of
// this program's own (80 x 25, xterm-256color), against the real ecf-sim,
// side by side with `cat` reading the same stream from the same simulator.
//
//   bench_reading [runs] [paced-KiB] [wait-seconds]
//
// 1. The fiscal-memory reading into "leitmemf.txt", about 512 KiB, unpaced:
//    from the key that closes the status display (the reading starts) to
//    the file complete, and from the reading's window on the terminal (which
//    leaves out the 10 ms the keyboard layer waits after every key), beside
//    cat started on the same kind of stream.
//    The fiscal memory dump into "Mf.dat" (512 KiB), from its window to the
//    file renamed into place, beside cat from the frame on.
// 2. The same reading paced at 9600 baud (paced-KiB of it; 0 skips it): the
//    time from the key that sends the command to the file closed, against
//    the line time (10 bits a byte, both directions); the console's CPU
//    (all its threads) beside cat's on the same paced stream, both runs at
//    once on two simulators; the longest the terminal went without output
//    while the reading came in.
// 3. Wake-ups a second (context switches of all the console's threads) in
//    the idle main menu and in the receive and transmit wait windows, the
//    printer being a pty of this program's own that never answers (for the
//    transmit wait its output is stopped with tcflow).
//
// Figures, not assertions: absolute times depend on the machine.  The
// environment variable ECF_CONSOLE runs another build of the console instead.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/printer.h"
#include "sim/printer_data.h"
#include "sim/state_file.h"

#include "process_cpu.h"

namespace {

using Steady = std::chrono::steady_clock;

double secs(Steady::time_point a, Steady::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "bench_reading: %s\n", why.c_str());
  std::exit(1);
}

std::string g_dir;

// --- the printer's fiscal memory -------------------------------------------

// The payload of the fiscal-memory reading by reduction counters 1 to 9999,
// full (not simplified), over the line.
std::vector<uint8_t> reading_payload() {
  static const char kText[] = "\x1b\x08" "000001009999R";
  return std::vector<uint8_t>(kText, kText + sizeof kText - 1);
}

std::vector<uint8_t> frame_of(const std::vector<uint8_t>& payload) {
  const size_t len = payload.size() + 2;
  std::vector<uint8_t> f = {0x02, static_cast<uint8_t>(len & 0xFF), static_cast<uint8_t>(len >> 8)};
  unsigned sum = 0;
  for (uint8_t b : payload) {
    f.push_back(b);
    sum += b;
  }
  f.push_back(static_cast<uint8_t>(sum & 0xFF));
  f.push_back(static_cast<uint8_t>((sum >> 8) & 0xFF));
  return f;
}

sim::PrinterData with_reductions(unsigned n) {
  sim::PrinterData d = sim::default_printer(false);
  for (unsigned i = 0; i < n; ++i) {
    sim::ZRecord z;
    z.crz = i + 1;
    z.coo = 10 * (i + 1);
    z.gnf = i + 1;
    z.cro = 1;
    z.movement = {2003, 5, 1};
    z.when = {{2003, 5, 1}, 23, 0, 0};
    z.rates = d.rates;
    z.gt = 100000ull * (i + 1);
    z.gt_start = 100000ull * i;
    d.fm.push_back(z);
  }
  d.crz = n;
  return d;
}

// The size of the printer's whole reply to the reading with n reductions.
size_t reply_size(unsigned n) {
  sim::Printer p(sim::Printer::Model{}, with_reductions(n), [] { return int64_t{1051786800}; });
  return p.handle(reading_payload()).size();
}

// A state file whose fiscal memory makes a reply of at least `bytes`.
// Returns the reply's size.
size_t make_state(const std::string& path, size_t bytes) {
  const size_t base = reply_size(0);
  const size_t each = reply_size(1) - base;
  const auto n = static_cast<unsigned>((bytes - std::min(bytes, base) + each - 1) / each);
  std::string err;
  if (!sim::write_file_atomic(path, sim::serialize_state(with_reductions(n)), err)) die(err);
  return reply_size(n);
}

// --- processes -------------------------------------------------------------

struct Sim {
  pid_t pid = -1;
  std::string pty;
};

Sim start_sim(const std::string& state, bool paced) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) die("pipe");
  Sim s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(out[1], 1);
    std::vector<std::string> args = {ECF_SIM_BIN, "--state", state};
    if (paced) {
      args.push_back("--fault");
      args.push_back("baud=9600");
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char buf[256];
  std::string line;
  while (line.find('\n') == std::string::npos) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) die("ecf-sim did not start");
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  s.pty = line.substr(0, line.find('\n'));
  return s;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Context switches of all the threads of a process: each is a wake-up.
unsigned long long switches_of(pid_t pid) {
  unsigned long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(tasks.c_str());
  if (!d) return 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(tasks + "/" + e->d_name + "/status");
    std::string line;
    while (std::getline(f, line)) {
      unsigned long long v = 0;
      if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %llu", &v) == 1 ||
          std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %llu", &v) == 1)
        total += v;
    }
  }
  closedir(d);
  return total;
}

// --- the console on a pty --------------------------------------------------

class Console {
 public:
  Console(const std::string& dir, const std::string& port) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) die("forkpty");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("VISUAL", "true", 1);  // the viewer of the saved reading returns at once
      setenv("EDITOR", "true", 1);
      unsetenv("ESCDELAY");
      // ECF_CONSOLE names another build to compare (an older one, say).
      const char* bin = std::getenv("ECF_CONSOLE") ? std::getenv("ECF_CONSOLE") : ECF_CONSOLE_BIN;
      execl(bin, bin, "--com1", port.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Console() {
    stop(pid_);
    close(master_);
  }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }

  // Reads what is there within ms; false when nothing came.
  bool pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<size_t>(n));
    last_output_ = Steady::now();
    return true;
  }
  // Until the output (since the last mark) holds `text`, then until quiet.
  void expect(const char* text, int limit_ms = 20000) {
    const auto end = Steady::now() + std::chrono::milliseconds(limit_ms);
    while (out_.find(text, mark_) == std::string::npos) {
      if (Steady::now() > end) die(std::string("the console did not show \"") + text + "\"");
      pump(50);
    }
    quiet(150);
  }
  bool shown(const char* text) const { return out_.find(text, mark_) != std::string::npos; }
  void quiet(int ms) {
    while (pump(ms)) {
    }
  }
  void type(const std::string& keys) {
    mark_ = out_.size();
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) die("typing");
  }
  Steady::time_point last_output() const { return last_output_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string out_;
  size_t mark_ = 0;
  Steady::time_point last_output_{};
};

// From start-up to the main menu; with no printer, past the detection menu.
void to_main_menu(Console& c, bool printer) {
  if (!printer) {
    c.expect("Ignora o aviso");
    c.type("\x1b[B\x1b[B\r");
  }
  c.expect("Sai do Programa");
}

// Main menu -> demonstration -> fiscal reports.
void to_reports_menu(Console& c) {
  c.type("4");
  c.expect("Relatorios Fiscais");
  c.type("3");
  c.expect("Memoria Fiscal em Arquivo");
}

struct ReadingRun {
  double from_send = 0;    // the key that sends the command -> file closed
  double from_status = 0;  // the key that closes the status display -> file closed
  // The reading's window on the terminal -> file closed: without the 10 ms
  // pause the keyboard layer makes after every key.
  double from_window = 0;
  double cpu = 0;          // the console's CPU from the sending key to the file closed
  double longest_silence = 0;  // on the terminal, while the reading came in
  size_t file = 0;
};

// Waits for the console's "leitmemf.txt" to be complete (the reading is
// written beside it and renamed over it at the end; a file written in
// place shows as its close), pumping
// its terminal meanwhile and noting the longest gap between outputs.
ReadingRun console_reading(const std::string& dir, const std::string& port) {
  Console c(dir, port);
  to_main_menu(c, true);
  to_reports_menu(c);
  c.type("4");
  c.expect("(D/C)");
  c.type("C");
  c.expect("Contador Inicial");
  c.type("1\r");
  c.quiet(150);
  c.type("9999\r");
  c.expect("Simplificada");

  const int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (in < 0 || inotify_add_watch(in, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) die("inotify");
  ReadingRun r;
  const double cpu0 = process_cpu_seconds(c.pid());
  const auto sent = Steady::now();
  c.type("0");  // not simplified: the command goes out
  c.expect("ACK ", 600000);
  const auto status_key = Steady::now();
  c.type("\r");
  auto last = Steady::now();
  bool done = false;
  Steady::time_point closed{}, window{};
  while (!done) {
    pollfd p[2] = {{c.master(), POLLIN, 0}, {in, POLLIN, 0}};
    if (poll(p, 2, 1000) < 0) continue;
    if (p[0].revents & POLLIN) {
      c.pump(0);
      if (window == Steady::time_point{} && c.shown("Recebendo")) window = c.last_output();
      r.longest_silence = std::max(r.longest_silence, secs(last, c.last_output()));
      last = c.last_output();
    }
    if (p[1].revents & POLLIN) {
      alignas(inotify_event) char buf[4096];
      const ssize_t n = read(in, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->len && std::strcmp(e->name, "leitmemf.txt") == 0) {
          done = true;
          closed = Steady::now();
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    if (secs(sent, Steady::now()) > 1800) die("the reading did not end");
  }
  r.longest_silence = std::max(r.longest_silence, secs(last, closed));
  r.cpu = process_cpu_seconds(c.pid()) - cpu0;
  r.from_send = secs(sent, closed);
  r.from_status = secs(status_key, closed);
  r.from_window = window == Steady::time_point{} ? r.from_status : secs(window, closed);
  struct stat st {};
  stat((dir + "/leitmemf.txt").c_str(), &st);
  r.file = static_cast<size_t>(st.st_size);
  close(in);
  return r;
}

struct CatRun {
  double seconds = 0;
  double cpu = 0;
};

// cat on the simulator's pty: the frame sent by hand; unpaced, the status
// bytes are taken first and cat starts a moment later, as the console's
// reading does after its status display; paced, cat takes the whole reply.
CatRun cat_reading(const std::string& port, size_t reply, bool paced, const std::string& out) {
  const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) die("cannot open the simulator's pty");
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  tcsetattr(fd, TCSANOW, &t);
  const std::vector<uint8_t> frame = frame_of(reading_payload());
  const auto sent = Steady::now();
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) die("frame");
  size_t expect = reply;
  if (!paced) {
    uint8_t st[3];
    for (size_t got = 0; got < 3;) {
      const ssize_t n = read(fd, st + got, 3 - got);
      if (n <= 0) die("no status from the simulator");
      got += static_cast<size_t>(n);
    }
    expect -= 3;
    usleep(150000);
  }
  unlink(out.c_str());  // the size looked at below is this run's
  const auto start = paced ? sent : Steady::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 0);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  CatRun r;
  struct stat st {};
  for (;;) {
    if (stat(out.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= expect) break;
    usleep(paced ? 5000 : 200);
    if (secs(start, Steady::now()) > 1800) die("cat did not get the whole reading");
  }
  r.seconds = secs(start, Steady::now());
  kill(pid, SIGTERM);
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  r.cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  close(fd);
  return r;
}

// The fiscal memory dump into "Mf.dat" (512 KiB, exactly): from the dump's
// window on the terminal to the file renamed into place.
double console_dump(const std::string& dir, const std::string& port) {
  Console c(dir, port);
  to_main_menu(c, true);
  c.type("4");
  c.expect("Informacoes da Impressora");
  c.type("5");
  c.expect("Leitura dos Dados da Memoria Fiscal");
  c.type("7");
  c.expect("Informe o Numero de Bytes");
  const int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (in < 0 || inotify_add_watch(in, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) die("inotify");
  c.type("\x1b[B\r");  // "512k"
  Steady::time_point window{}, done{};
  const auto sent = Steady::now();
  while (done == Steady::time_point{}) {
    pollfd p[2] = {{c.master(), POLLIN, 0}, {in, POLLIN, 0}};
    if (poll(p, 2, 1000) < 0) continue;
    if (p[0].revents & POLLIN) {
      c.pump(0);
      if (window == Steady::time_point{} && c.shown("Recebendo")) window = c.last_output();
    }
    if (p[1].revents & POLLIN) {
      alignas(inotify_event) char buf[4096];
      const ssize_t n = read(in, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->len && std::strcmp(e->name, "Mf.dat") == 0) done = Steady::now();
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    if (secs(sent, Steady::now()) > 600) die("the dump did not end");
  }
  close(in);
  return secs(window == Steady::time_point{} ? sent : window, done);
}

// cat on the same dump: the frame by hand, cat from then on, until the
// acknowledgement, the image and the two status bytes are in.
double cat_dump(const std::string& port, const std::string& out) {
  const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) die("cannot open the simulator's pty");
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  static const char kPayload[] = "\x1b\x0bMF2";
  const std::vector<uint8_t> frame = frame_of(std::vector<uint8_t>(kPayload, kPayload + 5));
  unlink(out.c_str());
  const auto start = Steady::now();
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) die("frame");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 0);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(127);
  }
  struct stat st {};
  while (!(stat(out.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= 1 + 524288 + 2)) {
    usleep(200);
    if (secs(start, Steady::now()) > 600) die("cat did not get the whole dump");
  }
  const double d = secs(start, Steady::now());
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(fd);
  return d;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string fresh_dir(const char* name) {
  const std::string d = g_dir + "/" + name;
  const std::string cmd = "rm -rf '" + d + "' && mkdir -p '" + d + "'";
  if (std::system(cmd.c_str()) != 0) die("mkdir");
  return d;
}

void unpaced(int runs) {
  const std::string state = g_dir + "/state-unpaced";
  const size_t reply = make_state(state, 512 * 1024);
  std::printf("== the fiscal-memory reading into a file, unpaced: %zu bytes of reply\n", reply);
  std::vector<double> console, window, cat;
  for (int i = 0; i < runs; ++i) {
    Sim s = start_sim(state, false);
    const ReadingRun r = console_reading(fresh_dir("console"), s.pty);
    const CatRun k = cat_reading(s.pty, reply, false, g_dir + "/cat.out");
    stop(s.pid);
    std::printf("  run %d: console %.4f s from the key, %.4f s from its window (file %zu bytes); cat %.4f s\n",
                i + 1, r.from_status, r.from_window, r.file, k.seconds);
    std::fflush(stdout);
    console.push_back(r.from_status);
    window.push_back(r.from_window);
    cat.push_back(k.seconds);
  }
  const double c = median(console), w = median(window), k = median(cat);
  std::printf("  median of %d: console %.4f s from the key (%.2f x cat), %.4f s from its window (%.2f x cat);"
              " cat %.4f s (target <= 2)\n",
              runs, c, c / k, w, w / k, k);
}

void dump(int runs) {
  const std::string state = g_dir + "/state-dump";
  make_state(state, 0);
  std::printf("== the fiscal memory dump into Mf.dat (512 KiB), unpaced\n");
  std::vector<double> console, cat;
  for (int i = 0; i < runs; ++i) {
    Sim s = start_sim(state, false);
    const double c = console_dump(fresh_dir("console-dump"), s.pty);
    const double k = cat_dump(s.pty, g_dir + "/cat-dump.out");
    stop(s.pid);
    std::printf("  run %d: console %.4f s from its window, cat %.4f s from the frame\n", i + 1, c, k);
    std::fflush(stdout);
    console.push_back(c);
    cat.push_back(k);
  }
  std::printf("  median of %d: console %.4f s, cat %.4f s, console / cat %.2f (target <= 2)\n", runs,
              median(console), median(cat), median(console) / median(cat));
}

void paced(int runs, size_t kib) {
  const std::string state_a = g_dir + "/state-paced-console";
  const std::string state_b = g_dir + "/state-paced-cat";
  const size_t reply = make_state(state_a, kib * 1024);
  make_state(state_b, kib * 1024);
  const double line = static_cast<double>(reply + frame_of(reading_payload()).size()) * 10 / 9600;
  std::printf("== the same reading paced at 9600 baud: %zu bytes of reply, line time %.1f s\n", reply, line);
  for (int i = 0; i < runs; ++i) {
    Sim a = start_sim(state_a, true);
    Sim b = start_sim(state_b, true);
    CatRun k;
    std::thread cat([&] { k = cat_reading(b.pty, reply, true, g_dir + "/cat-paced.out"); });
    const ReadingRun r = console_reading(fresh_dir("console-paced"), a.pty);
    cat.join();
    stop(a.pid);
    stop(b.pid);
    std::printf("  run %d: console %.2f s = %.4f x line time; cat %.2f s = %.4f x line time\n", i + 1,
                r.from_send, r.from_send / line, k.seconds, k.seconds / line);
    std::printf("         CPU: console %.3f s, cat %.3f s, console / cat %.2f (target <= 1.2)\n", r.cpu,
                k.cpu, k.cpu > 0 ? r.cpu / k.cpu : 0.0);
    std::printf("         the terminal's longest silence during the reading: %.0f ms (target <= 250)\n",
                1000 * r.longest_silence);
    std::fflush(stdout);
  }
}

// Wake-ups a second over `s` seconds.
double wakeups(pid_t pid, int s) {
  const unsigned long long a = switches_of(pid);
  sleep(static_cast<unsigned>(s));
  return static_cast<double>(switches_of(pid) - a) / s;
}

void waits(int s) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) die("openpty");
  const std::string port = ttyname(slave);
  // The silent printer: its side is read and dropped, so that the console's
  // frames go out, and it answers nothing.
  std::atomic<bool> done{false};
  std::thread drain([&] {
    char buf[4096];
    while (!done) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) > 0 && read(master, buf, sizeof buf) <= 0) break;
    }
  });
  std::printf("== wake-ups a second (context switches of all the console's threads), %d s each\n", s);
  {
    Console c(fresh_dir("waits"), port);
    to_main_menu(c, false);
    c.quiet(1000);
    std::printf("  idle main menu:       %6.1f (target 0)\n", wakeups(c.pid(), s));
    to_reports_menu(c);
    c.type("0");  // the reading X: the command goes out and no reply comes
    c.expect("Aguardando recepcao");
    std::printf("  receive wait window:  %6.1f (target <= 10)\n", wakeups(c.pid(), s));
    c.type("x");
    c.expect("Retentar");
    c.type("N");
    c.quiet(500);
    // Whatever the abort shows is closed the way its keys say; back in the
    // reports menu, the printer stops taking bytes.
    for (int i = 0; i < 3 && !c.shown("Memoria Fiscal em Arquivo"); ++i) {
      c.type("\r");
      c.quiet(300);
    }
    tcflow(slave, TCOOFF);
    c.type("0");
    c.expect("Aguardando Transmissao");
    std::printf("  transmit wait window: %6.1f (target <= 10)\n", wakeups(c.pid(), s));
    c.type("x");
    c.expect("Retentar");
    c.type("N");
    tcflow(slave, TCOON);
    c.quiet(300);
  }
  done = true;
  drain.join();
  close(master);
  close(slave);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  const size_t kib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 512;
  const int wait_s = argc > 3 ? std::atoi(argv[3]) : 10;
  signal(SIGPIPE, SIG_IGN);
  char tmpl[] = "/tmp/ecf-bench-reading-XXXXXX";
  if (!mkdtemp(tmpl)) die("mkdtemp");
  g_dir = tmpl;
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::fflush(stdout);
  if (wait_s > 0) waits(wait_s);
  if (runs > 0) unpaced(runs);
  if (runs > 0) dump(runs);
  if (kib > 0) paced(1, kib);
  if (getloadavg(load, 3) == 3) std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  const std::string rm = "rm -rf '" + g_dir + "'";
  [[maybe_unused]] const int r = std::system(rm.c_str());
  return 0;
}
