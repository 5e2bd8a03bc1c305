// The 512 KiB fiscal-memory dump by the printer link alone, in-process with
// the built-in simulator, beside `cat` reading the same stream from the same
// kind of simulator.  This finds where the link's time goes; the figure a
// user sees is bench_reading's, from the real binaries.
//
//   bench_dump [rounds]
//
// Each round runs both sides once, in an order drawn for that round, each
// against a simulator of its own started for it (not timed):
// - the link as the dump command drives it: the frame sent (Transmite), the
//   image received into "Mf.dat" by RecebeArquivo (its size, a key stops
//   it, only a whole image replaces the file), then the status taken; there
//   is no screen in-process, so the display is headless and no counter is
//   drawn.  Timed from the frame's send to the status taken.
// - cat started on the line and stopped in its first read; the frame is
//   written by hand and cat resumed right after it; timed from its
//   resumption until its file holds the acknowledgement, the image and the
//   two status bytes, seen by inotify on each of its writes.
// The ratio is taken within each round.  The simulator's fiscal memory is
// full of reductions, so that the image has no long run of one byte, and
// every file is checked byte for byte against the reply the printer model
// gives for it; a mismatch is printed and the exit status is 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "link/control_bytes.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/recebe_arquivo.h"
#include "link/serial.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/steady_clock.h"
#include "sim/printer.h"
#include "sim/printer_data.h"
#include "sim/simulator.h"
#include "sim/state_file.h"
#include "ui/console.h"

namespace {

using bench::die;
using bench::secs;
using bench::Steady;

constexpr size_t kDump = 524288;
const uint8_t kPayload[] = {0x1B, 0x0B, 'M', 'F', '2'};

std::string g_dir;
std::string g_state;

// The scratch folder goes on every way out, a failure's too.
void remove_dir() {
  if (g_dir.empty()) return;
  const std::string rm = "rm -rf '" + g_dir + "'";
  [[maybe_unused]] const int r = std::system(rm.c_str());
}

// A printer whose fiscal memory is full: every 64-byte cell after the
// identity block holds a reduction, each with counters of its own.
sim::PrinterData full_memory() {
  sim::PrinterData d = sim::default_printer(false);
  const unsigned n = static_cast<unsigned>(kDump / 64 - 1);
  for (unsigned i = 0; i < n; ++i) {
    sim::ZRecord z;
    z.crz = i + 1;
    z.coo = 37 * (i + 1);
    z.gnf = i + 1;
    z.cro = 1 + i / 1000;
    z.movement = {2003, static_cast<int>(1 + i % 12), static_cast<int>(1 + i % 28)};
    z.when = {z.movement, 23, 0, 0};
    z.rates = d.rates;
    z.gt = 100003ull * (i + 1);
    z.gt_start = 100003ull * i;
    d.fm.push_back(z);
  }
  d.crz = n;
  return d;
}

// The simulator for one side of a round; ends the benchmark when it
// cannot start.
struct Sim {
  sim::Simulator s;
  Sim() : s(options()) {
    std::string err;
    if (!s.start(err)) die("the simulator did not start: " + err);
  }
  static sim::Options options() {
    sim::Options o;
    o.state_file = g_state;
    return o;
  }
};

// The link's side: Transmite, RecebeArquivo, take_status, as the fiscal
// memory dump command calls them.
double link_side(const std::string& file) {
  Sim sim;
  comm::reset_link(nullptr);
  comm::set_port_path(0, sim.s.slave_path());
  comm::init_com();
  comm::PedidoRecepcao p;
  p.arquivo = file;
  p.tamanho = kDump;
  p.tecla_para = true;
  p.guarda_parcial = false;
  char payload[sizeof kPayload];
  std::copy(kPayload, kPayload + sizeof kPayload, payload);
  const auto t0 = Steady::now();
  comm::Transmite(payload, 1, static_cast<int16_t>(sizeof payload));
  const comm::Recepcao r = comm::RecebeArquivo(p);
  comm::StatusReply st;
  if (r.recebidos == kDump) st = comm::take_status(1000);
  const double s = secs(t0, Steady::now());
  comm::close_com();
  if (!r.substituido || r.fim != comm::FimRecepcao::Completa)
    die("the link's dump did not complete: " + comm::describe(r) + " (" + std::to_string(r.recebidos) + " of " +
        std::to_string(kDump) + " bytes; first reply byte " + std::to_string(comm::Answ) + ")");
  if (!st.acknowledged()) die("the link did not get the status bytes after the image");
  return s;
}

// cat's side: stopped on the line, the frame by hand, resumed at once.
double cat_side(const std::string& file) {
  Sim sim;
  const int fd = bench::open_line(sim.s.slave_path());
  bench::StoppedCat k = bench::stopped_cat(fd, file);
  const size_t len = sizeof kPayload + 2;
  unsigned sum = 0;
  std::vector<uint8_t> frame = {0x02, static_cast<uint8_t>(len & 0xFF), static_cast<uint8_t>(len >> 8)};
  for (uint8_t b : kPayload) {
    frame.push_back(b);
    sum += b;
  }
  frame.push_back(static_cast<uint8_t>(sum & 0xFF));
  frame.push_back(static_cast<uint8_t>(sum >> 8));
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) die("cannot write the frame");
  const double s = bench::run_cat(k, 1 + kDump + 2);
  close(fd);
  return s;
}

// Where two byte strings part, or -1 when they are the same.
long first_difference(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// Prints what differs; true when all is as the printer model says.
bool check(int round, const std::string& link_file, const std::string& cat_file, const std::string& reply) {
  const std::string a = bench::read_all(link_file);
  const std::string b = bench::read_all(cat_file);
  const std::string image = reply.size() >= 1 + kDump ? reply.substr(1, kDump) : std::string();
  bool ok = true;
  const auto report = [&](const char* what, const std::string& x, const std::string& y) {
    const long at = first_difference(x, y);
    if (at < 0) return;
    ok = false;
    std::printf("  round %d: MISMATCH, %s: %zu and %zu bytes, first difference at byte %ld\n", round, what, x.size(),
                y.size(), at);
  };
  report("link's Mf.dat against the printer's image", a, image);
  report("cat's file against the printer's whole reply", b, reply);
  report("link's Mf.dat against the image in cat's file", a, b.size() >= 1 ? b.substr(1, kDump) : std::string());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
  if (rounds < 1) die("usage: bench_dump [rounds], rounds >= 1");
  char tmpl[] = "/tmp/ecf-bench-dump-XXXXXX";
  if (!mkdtemp(tmpl)) die("mkdtemp");
  g_dir = tmpl;
  std::atexit(remove_dir);
  g_state = g_dir + "/state";
  const sim::PrinterData data = full_memory();
  std::string err;
  if (!sim::write_file_atomic(g_state, sim::serialize_state(data), err)) die("the simulator's state: " + err);
  // What the printer answers: the file of each side is checked against it.
  sim::Printer model(sim::Printer::Model{}, data, [] { return int64_t{1051786800}; });
  const sim::Bytes answer = model.handle(sim::Bytes(kPayload, kPayload + sizeof kPayload));
  const std::string reply(answer.begin(), answer.end());
  if (reply.size() != 1 + kDump + 2 || static_cast<uint8_t>(reply[0]) != comm::ACK)
    die("the printer model's reply to the dump is " + std::to_string(reply.size()) + " bytes, not ACK, " +
        std::to_string(kDump) + " and the status");

  platform::SteadyClock clock;
  platform::ScriptedKeyboard keys(clock);
  platform::HeadlessDisplay display;
  platform::RecordingLauncher launcher;
  platform::install({&display, &keys, &clock, &launcher});
  platform::set_exit_throws(true);
  ui::reset_console();

  std::printf("== the %zu-byte fiscal-memory dump by the LINK ALONE, in-process with the built-in simulator\n"
              "   (headless display, no counter drawn): where the link's time goes, not what a user sees;\n"
              "   the user's figure is bench_reading's, from the real binaries.\n"
              "   link: Transmite, RecebeArquivo into Mf.dat as the dump command asks, take_status; timed\n"
              "   from the frame's send to the status taken.\n"
              "   cat: started on the line, stopped in its first read, resumed right after the frame is\n"
              "   written; timed from its resumption until its file holds ACK + image + status, seen by\n"
              "   inotify on each of its writes (no polling period).\n"
              "   %d rounds, the order of the two sides drawn for each; the ratio taken within each round.\n",
              kDump, rounds);
  std::fflush(stdout);
  std::vector<double> link_ms, cat_ms, ratio;
  int bad = 0;
  for (int round = 1; round <= rounds; ++round) {
    const std::string lf = g_dir + "/Mf.dat", cf = g_dir + "/cat.out";
    std::remove(lf.c_str());
    std::remove(cf.c_str());
    double l = 0, c = 0;
    const std::vector<int> order = bench::shuffled(2);
    for (int side : order) {
      if (side == 0)
        l = link_side(lf);
      else
        c = cat_side(cf);
    }
    link_ms.push_back(l * 1000);
    cat_ms.push_back(c * 1000);
    ratio.push_back(l / c);
    std::printf("  round %d (%s first): link %.2f ms, cat %.2f ms, link / cat %.2f\n", round,
                order[0] == 0 ? "link" : "cat", l * 1000, c * 1000, l / c);
    if (!check(round, lf, cf, reply)) ++bad;
    std::fflush(stdout);
  }
  std::printf("  min / median / max:\n");
  std::printf("    link, frame to status: %s ms\n", bench::spread(link_ms).c_str());
  std::printf("    cat from its resumption: %s ms\n", bench::spread(cat_ms).c_str());
  std::printf("    link / cat, within each round: %s x\n", bench::spread(ratio).c_str());
  if (bad)
    std::printf("  files: %d of %d rounds MISMATCHED (see above)\n", bad, rounds);
  else
    std::printf("  files: in all %d rounds Mf.dat, cat's file and the printer's reply agree byte for byte\n",
                rounds);
  platform::install({});
  return bad ? 1 : 0;
}
