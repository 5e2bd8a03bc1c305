// The long readings as a user meets them: the real ecf-console on a pty of
// this program's own (80 x 25, xterm-256color), against the real ecf-sim,
// side by side with `cat` reading the same stream from the same simulator.
//
//   bench_reading [runs] [paced-KiB] [wait-seconds]
//
// 1. The fiscal-memory reading into "leitmemf.txt", unpaced, replies of
//    32 KiB, 512 KiB and 3.9 MiB, in shuffled rounds that run the console
//    and cat once for each size: the console from the key that closes the
//    status display (the reading starts; the 10 ms pause the keyboard
//    layer makes after it is stated and also taken out) and from the
//    reading's window on the terminal to the file complete; cat started on
//    the line, stopped in its first read and timed from its resumption
//    after the status bytes.  Ratios within each round, min / median / max;
//    the fit of time against size; CPU of all the console's threads from
//    the scheduler's own count beside cat's from its resumption; the
//    viewer's hand-over after the largest (file complete to the viewer
//    started) beside what the copy costs to write, and the console's peak
//    memory; the files compared with what cat got.
//    The fiscal memory dump into "Mf.dat" (512 KiB), from its window and
//    from its key, beside cat resumed right after the frame.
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
#include <string>
#include <thread>
#include <vector>

#include "platform/cp850.h"
#include "sim/printer.h"
#include "sim/printer_data.h"
#include "sim/state_file.h"

#include "bench_rounds.h"
#include "process_cpu.h"

namespace {

using bench::die;
using bench::read_all;
using bench::run_seconds;
using bench::secs;
using bench::spread;
using bench::Steady;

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
  std::vector<std::string> args = {"--state", state};
  if (paced) args.insert(args.end(), {"--fault", "baud=9600"});
  Sim s;
  s.pid = bench::start_sim(ECF_SIM_BIN, args, s.pty);
  if (s.pid < 0 || s.pty.empty()) die("ecf-sim did not start");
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
  Console(const std::string& dir, const std::string& port, const std::string& visual = "true") {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) die("forkpty");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      // The viewer of the saved reading returns at once (or only marks
      // that it started).
      setenv("VISUAL", visual.c_str(), 1);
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

// The peak resident memory of a process, in bytes.
size_t peak_rss(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);) {
    unsigned long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %lu kB", &kb) == 1) return kb * 1024;
  }
  return 0;
}

struct ReadingRun {
  double from_send = 0;    // the key that sends the command -> file closed
  double from_status = 0;  // the key that closes the status display -> file complete
  // The reading's window on the terminal -> file complete: without the 10 ms
  // pause the keyboard layer makes after the closing key.
  double from_window = 0;
  double cpu = 0;          // the console's CPU (all threads) from the key to the file complete
  double longest_silence = 0;  // on the terminal, while the reading came in
  // The gaps between the terminal's refreshes while the reading came in
  // (output less than 5 ms apart is one refresh).
  std::vector<double> gaps;
  double handover = -1;    // file complete -> the viewer started on its copy
  size_t rss = 0;          // the console's peak resident memory, once the viewer ran
  size_t file = 0;
};

// The reading into "leitmemf.txt" to the file complete (the reading is
// written beside it and renamed over it at the end), pumping the terminal
// meanwhile and noting the longest gap between outputs; then the viewer's
// start, when `viewer` names a marker file for it to touch.
ReadingRun console_reading(const std::string& dir, const std::string& port, bool viewer = false) {
  Console c(dir, port, viewer ? "touch " + dir + "/visto" : "true");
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
  if (in < 0 || inotify_add_watch(in, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB) < 0) die("inotify");
  ReadingRun r;
  const auto sent = Steady::now();
  c.type("0");  // not simplified: the command goes out
  c.expect("ACK ", 600000);
  const double cpu0 = run_seconds(c.pid());
  const auto status_key = Steady::now();
  c.type("\r");
  auto last = Steady::now();
  bool done = false, seen = false;
  Steady::time_point closed{}, window{}, shown{};
  while (!done || (viewer && !seen)) {
    pollfd p[2] = {{c.master(), POLLIN, 0}, {in, POLLIN, 0}};
    if (poll(p, 2, 1000) < 0) continue;
    // The terminal first: a window shown in the same instant as the file
    // completes is stamped before it.
    if (p[0].revents & POLLIN) {
      c.pump(0);
      if (window == Steady::time_point{} && c.shown("Recebendo")) window = c.last_output();
      if (!done) {
        const double gap = secs(last, c.last_output());
        r.longest_silence = std::max(r.longest_silence, gap);
        if (gap > 0.005) r.gaps.push_back(gap * 1000);
        last = c.last_output();
      }
    }
    if (p[1].revents & POLLIN) {
      alignas(inotify_event) char buf[4096];
      const ssize_t n = read(in, buf, sizeof buf);
      const auto now = Steady::now();
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (!done && e->len && std::strcmp(e->name, "leitmemf.txt") == 0 && (e->mask & IN_MOVED_TO)) {
          done = true;
          closed = now;
          r.cpu = run_seconds(c.pid()) - cpu0;
        }
        if (!seen && e->len && std::strcmp(e->name, "visto") == 0) {
          seen = true;
          shown = now;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    if (secs(sent, Steady::now()) > 1800) die("the reading did not end");
  }
  r.longest_silence = std::max(r.longest_silence, secs(last, closed));
  r.from_send = secs(sent, closed);
  r.from_status = secs(status_key, closed);
  r.from_window = window == Steady::time_point{} ? r.from_status : secs(window, closed);
  if (viewer) {
    r.handover = secs(closed, shown);
    r.rss = peak_rss(c.pid());
  }
  struct stat st {};
  stat((dir + "/leitmemf.txt").c_str(), &st);
  r.file = static_cast<size_t>(st.st_size);
  close(in);
  return r;
}

// What the viewer's copy costs to make by itself: the file read, turned
// into UTF-8 a block at a time and written to a new file beside it.
double copy_write_seconds(const std::string& from, const std::string& to) {
  const auto t0 = Steady::now();
  FILE* in = std::fopen(from.c_str(), "rb");
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (!in || out < 0) die("copy");
  cp850::Utf8Text t;
  std::string block;
  char buf[65536];
  for (bool end = false; !end;) {
    const size_t n = std::fread(buf, 1, sizeof buf, in);
    end = n == 0;
    block.clear();
    t.put(std::string_view(buf, n), end, block);
    if (!block.empty() && write(out, block.data(), block.size()) != static_cast<ssize_t>(block.size())) die("copy");
  }
  std::fclose(in);
  close(out);
  const double s = secs(t0, Steady::now());
  unlink(to.c_str());
  return s;
}

struct CatRun {
  double seconds = 0;
  double cpu = 0;
};

// cat on the simulator's pty: the frame sent by hand; unpaced, the status
// bytes are taken first and cat resumes a moment later, as the console's
// reading starts after its status display; paced, cat takes the whole
// reply and is timed from the frame.
CatRun cat_reading(const std::string& port, size_t reply, bool paced, const std::string& out) {
  const int fd = bench::open_line(port);
  bench::StoppedCat k = bench::stopped_cat(fd, out);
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
  CatRun r;
  r.seconds = bench::run_cat(k, expect, 1800, &r.cpu);
  // Paced, from the frame to cat ended and reaped.
  if (paced) r.seconds = secs(sent, Steady::now());
  close(fd);
  return r;
}

// The fiscal memory dump into "Mf.dat" (512 KiB, exactly): from the key
// that picks the size and from the dump's window (its first byte has
// come) to the file renamed into place.
struct DumpRun {
  double from_key = 0, from_window = 0;
};

DumpRun console_dump(const std::string& dir, const std::string& port) {
  Console c(dir, port);
  to_main_menu(c, true);
  c.type("4");
  c.expect("Informacoes da Impressora");
  c.type("5");
  c.expect("Leitura dos Dados da Memoria Fiscal");
  c.type("7");
  c.expect("Informe o Numero de Bytes");
  c.type("\x1b[B");  // "512k"
  c.quiet(200);
  const int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (in < 0 || inotify_add_watch(in, dir.c_str(), IN_MOVED_TO) < 0) die("inotify");
  c.type("\r");
  Steady::time_point window{}, done{};
  const auto key = Steady::now();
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
    if (secs(key, Steady::now()) > 600) die("the dump did not end");
  }
  close(in);
  DumpRun r;
  r.from_key = secs(key, done);
  r.from_window = secs(window == Steady::time_point{} ? key : window, done);
  return r;
}

// cat on the same dump: stopped, the frame by hand, resumed at once, until
// the acknowledgement, the image and the two status bytes are in.
double cat_dump(const std::string& port, const std::string& out) {
  const int fd = bench::open_line(port);
  bench::StoppedCat k = bench::stopped_cat(fd, out);
  static const char kPayload[] = "\x1b\x0bMF2";
  const std::vector<uint8_t> frame = frame_of(std::vector<uint8_t>(kPayload, kPayload + 5));
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) die("frame");
  const double s = bench::run_cat(k, 1 + 524288 + 2, 1800);
  close(fd);
  return s;
}

// Least squares of y against x: the fixed part and the cost per unit.
void fit(const std::vector<double>& x, const std::vector<double>& y, double& fixed, double& per) {
  const double n = static_cast<double>(x.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const double d = n * sxx - sx * sx;
  per = d != 0 ? (n * sxy - sx * sy) / d : 0;
  fixed = n > 0 ? (sy - per * sx) / n : 0;
}

std::string fresh_dir(const char* name) {
  const std::string d = g_dir + "/" + name;
  const std::string cmd = "rm -rf '" + d + "' && mkdir -p '" + d + "'";
  if (std::system(cmd.c_str()) != 0) die("mkdir");
  return d;
}

// The fixed pause the keyboard layer makes after the key that closes the
// status display: in every key-to-file figure of the reading.
constexpr double kClosingKeyPause = 0.010;

void unpaced(int runs) {
  const size_t sizes[3] = {32 * 1024, 512 * 1024, 4'090'000};
  const char* names[3] = {"32 KiB", "512 KiB", "3.9 MiB"};
  size_t reply[3];
  std::string state[3];
  for (int s = 0; s < 3; ++s) {
    state[s] = g_dir + "/state-unpaced-" + std::to_string(s);
    reply[s] = make_state(state[s], sizes[s]);
  }
  std::printf("== the fiscal-memory reading into a file, unpaced: replies of %zu, %zu and %zu bytes;\n"
              "   %d shuffled rounds, each running the console and cat once for each size;\n"
              "   cat is timed from its resumption (started, stopped in its first read, resumed after\n"
              "   the status bytes); ratios are taken within each round\n",
              reply[0], reply[1], reply[2], runs);
  std::vector<double> key[3], window[3], cat[3], r_window[3], r_key[3], r_key_np[3], cpu[3], r_cpu[3], silence[3],
      cat_cpu[3];
  std::vector<double> handover, copy, beyond, rss;
  unsigned same = 0, compared = 0;
  for (int round = 0; round < runs; ++round) {
    const std::vector<int> order = bench::shuffled(6);  // size * 2 + (0 console, 1 cat)
    ReadingRun cr[3];
    CatRun kr[3];
    for (int v : order) {
      const int s = v / 2;
      Sim sim = start_sim(state[s], false);
      if (v % 2 == 0) {
        const std::string dir = fresh_dir(("console-" + std::to_string(s)).c_str());
        cr[s] = console_reading(dir, sim.pty, s == 2);
        if (s == 2) {
          handover.push_back(cr[s].handover);
          copy.push_back(copy_write_seconds(dir + "/leitmemf.txt", dir + "/copia.txt"));
          beyond.push_back(cr[s].handover - copy.back());
          rss.push_back(static_cast<double>(cr[s].rss) / 1e6);
        }
      } else {
        kr[s] = cat_reading(sim.pty, reply[s], false, g_dir + "/cat-" + std::to_string(s) + ".out");
      }
      stop(sim.pid);
    }
    for (int s = 0; s < 3; ++s) {
      // The file holds the text and its end mark (0x1A); cat got the text
      // and the ETX.
      const std::string a = read_all(g_dir + "/console-" + std::to_string(s) + "/leitmemf.txt");
      const std::string b = read_all(g_dir + "/cat-" + std::to_string(s) + ".out");
      ++compared;
      if (!a.empty() && a.size() == b.size() && a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0) ++same;
      key[s].push_back(cr[s].from_status);
      window[s].push_back(cr[s].from_window);
      cat[s].push_back(kr[s].seconds);
      r_window[s].push_back(cr[s].from_window / kr[s].seconds);
      r_key[s].push_back(cr[s].from_status / kr[s].seconds);
      r_key_np[s].push_back((cr[s].from_status - kClosingKeyPause) / kr[s].seconds);
      cpu[s].push_back(cr[s].cpu);
      cat_cpu[s].push_back(kr[s].cpu);
      r_cpu[s].push_back(kr[s].cpu > 0 ? cr[s].cpu / kr[s].cpu : 0);
      silence[s].push_back(cr[s].longest_silence * 1000);
    }
    std::printf("  round %d: window/cat %.2f %.2f %.2f; cpu/cat %.2f %.2f %.2f\n", round + 1,
                r_window[0].back(), r_window[1].back(), r_window[2].back(), r_cpu[0].back(), r_cpu[1].back(),
                r_cpu[2].back());
    std::fflush(stdout);
  }
  for (int s = 0; s < 3; ++s) {
    std::printf("  %s (reply %zu bytes), min / median / max:\n", names[s], reply[s]);
    std::vector<double> w = window[s], k = key[s], c = cat[s];
    for (double& x : w) x *= 1000;
    std::printf("    console from its window to the file complete: %s ms\n", spread(w, "%.2f", "run").c_str());
    for (double& x : k) x *= 1000;
    for (double& x : c) x *= 1000;
    std::printf("    console from the closing key (holds the 10 ms pause after it): %s ms\n",
                spread(k, "%.2f", "run").c_str());
    std::printf("    cat from its resumption: %s ms\n", spread(c, "%.2f", "run").c_str());
    std::printf("    window / cat: %s x (goal <= 1.0 at 512 KiB and 3.9 MiB)\n", spread(r_window[s]).c_str());
    std::printf("    key / cat: %s x with the 10 ms pause; %s x without it\n", spread(r_key[s]).c_str(),
                spread(r_key_np[s]).c_str());
    std::vector<double> nsb;
    for (double x : cpu[s]) nsb.push_back(x * 1e9 / static_cast<double>(reply[s]));
    std::printf("    console CPU (all threads), key to file: %s ns a byte; / cat's: %s x (goal <= 1.1)\n",
                spread(nsb, "%.2f", "run").c_str(), spread(r_cpu[s]).c_str());
    std::printf("    the terminal's longest silence: %s ms\n", spread(silence[s], "%.0f", "run").c_str());
  }
  // The fit of time against size, every run of every size.
  std::vector<double> x, yw, yk, yc, ycpu, ykcpu;
  for (int s = 0; s < 3; ++s)
    for (size_t i = 0; i < window[s].size(); ++i) {
      x.push_back(static_cast<double>(reply[s]));
      yw.push_back(window[s][i]);
      yk.push_back(key[s][i]);
      yc.push_back(cat[s][i]);
      ycpu.push_back(cpu[s][i]);
      ykcpu.push_back(cat_cpu[s][i]);
    }
  double f = 0, p = 0;
  fit(x, yw, f, p);
  std::printf("  fit, console from its window: %.2f ms fixed + %.2f ns a byte\n", f * 1000, p * 1e9);
  fit(x, yk, f, p);
  std::printf("  fit, console from the key:    %.2f ms fixed (10 ms of it the pause after the key; %.2f without) + %.2f ns a byte\n",
              f * 1000, (f - kClosingKeyPause) * 1000, p * 1e9);
  fit(x, yc, f, p);
  std::printf("  fit, cat from its resumption: %.2f ms fixed + %.2f ns a byte\n", f * 1000, p * 1e9);
  fit(x, ycpu, f, p);
  std::printf("  fit, console CPU:             %.2f ms fixed + %.2f ns a byte\n", f * 1000, p * 1e9);
  fit(x, ykcpu, f, p);
  std::printf("  fit, cat CPU:                 %.2f ms fixed + %.2f ns a byte\n", f * 1000, p * 1e9);
  std::printf("  viewer hand-over after %zu bytes (file complete -> viewer started): %s ms\n", reply[2],
              spread([&] { auto v = handover; for (double& y : v) y *= 1000; return v; }(), "%.2f", "run").c_str());
  std::printf("    the copy's own write (read, converted, written by this program): %s ms\n",
              spread([&] { auto v = copy; for (double& y : v) y *= 1000; return v; }(), "%.2f", "run").c_str());
  std::printf("    hand-over beyond the copy's write: %s ms (goal <= 5)\n",
              spread([&] { auto v = beyond; for (double& y : v) y *= 1000; return v; }(), "%.2f", "run").c_str());
  std::printf("    console's peak RSS: %s MB (goal <= 8)\n", spread(rss, "%.1f", "run").c_str());
  std::printf("  files: %u of %u the console's byte for byte what cat got\n", same, compared);
}

void dump(int runs) {
  const std::string state = g_dir + "/state-dump";
  make_state(state, 0);
  std::printf("== the fiscal memory dump into Mf.dat (512 KiB), unpaced, %d shuffled rounds; cat from its\n"
              "   resumption right after the frame, the console from its window (the first byte has come)\n",
              runs);
  std::vector<double> window, key, cat, ratio;
  for (int i = 0; i < runs; ++i) {
    DumpRun c{};
    double k = 0;
    for (int side : bench::shuffled(2)) {  // 0 the console, 1 cat
      Sim s = start_sim(state, false);
      if (side == 0)
        c = console_dump(fresh_dir("console-dump"), s.pty);
      else
        k = cat_dump(s.pty, g_dir + "/cat-dump.out");
      stop(s.pid);
    }
    window.push_back(c.from_window * 1000);
    key.push_back(c.from_key * 1000);
    cat.push_back(k * 1000);
    ratio.push_back(c.from_window / k);
  }
  std::printf("  console from its window: %s ms\n", spread(window, "%.2f", "run").c_str());
  std::printf("  console from the key that picks the size (holds the 50 ms pause of a menu key): %s ms\n",
              spread(key, "%.2f", "run").c_str());
  std::printf("  cat from its resumption: %s ms\n", spread(cat, "%.2f", "run").c_str());
  std::printf("  window / cat: %s x (goal <= 1.0)\n", spread(ratio).c_str());
  const std::string a = read_all(g_dir + "/console-dump/Mf.dat");
  const std::string b = read_all(g_dir + "/cat-dump.out");
  std::printf("  Mf.dat %s the image cat got\n",
              a.size() == 524288 && b.size() >= 1 + a.size() && b.compare(1, a.size(), a) == 0 ? "is byte for byte"
                                                                                            : "DIFFERS from");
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
    std::printf("         the terminal's longest silence during the reading: %.0f ms\n", 1000 * r.longest_silence);
    std::printf("         gaps between its refreshes, min / median / max: %s ms (goal: longest <= 110)\n",
                spread(r.gaps, "%.1f", "gap").c_str());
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
