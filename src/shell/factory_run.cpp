// The program's entry: the command line, then whatever must be settled
// before the terminal is taken over (keystroke files, trace file, the
// simulated printer), then the real screen and the main program.
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/serial.h"
#include "monitor/monitor.h"
#include "platform/platform.h"
#include "platform/real_platform.h"
#include "shell/factory.h"
#include "shell/options.h"
#include "shell/shell_state.h"
#include "sim/simulator.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/newmenu.h"

namespace shell {

namespace {

constexpr const char* kProgram = "ecf-console";

// Names for fields of the shell's one state, bound before main (the rule
// is in ui/ui_state.h).  The simulated printer lives for the whole run.
std::unique_ptr<sim::Simulator>& g_simulator = shell_state().simulator;

// What the simulator complained of while serving, kept for the main thread
// to show: the serving thread must not touch the screen.
std::mutex& g_notices_mu = shell_state().notices_mu;
std::vector<std::string>& g_notices = shell_state().notices;

int fail(const std::string& what, int status) {
  std::cerr << kProgram << ": " << what << "\n";
  return status;
}

bool start_simulator(sim::Options so, std::string& error) {
  so.report = note_simulator_complaint;
  auto s = std::make_unique<sim::Simulator>(so);
  if (!s->start(error)) {
    error = "simulated printer: " + error;
    return false;
  }
  comm::set_port_path(0, s->slave_path());
  g_simulator = std::move(s);
  platform::at_exit([] { g_simulator.reset(); });
  return true;
}

// The monitor: its ends and trace settled while the terminal is still the
// user's, then its screen until it is left.
int run_monitor(const Options& o) {
  monitor::Options mo;
  mo.printer = o.printer;
  mo.pos = o.pos;
  mo.pos_link = o.pos_link;
  mo.tap_tx = o.tap_tx;
  mo.tap_rx = o.tap_rx;
  mo.baud = o.baud;
  mo.trace = o.trace;
  mo.trace_jsonl = o.trace_jsonl;
  std::string error = monitor::check_options(mo);
  if (!error.empty()) {
    std::cerr << kProgram << ": " << error << "\n"
              << "Try '" << kProgram << " --help'.\n";
    return 2;
  }
  if (!monitor::start(mo, error)) return fail(error, 1);
  if (!platform::start_real_platform(error)) {
    platform::run_exit_handlers();
    return fail(error, 1);
  }
  monitor::run();
}

}  // namespace

void note_simulator_complaint(const std::string& what) {
  std::lock_guard<std::mutex> g(g_notices_mu);
  g_notices.push_back(what);
}

void show_simulator_notices() {
  std::vector<std::string> notices;
  {
    std::lock_guard<std::mutex> g(g_notices_mu);
    notices.swap(g_notices);
  }
  for (const std::string& what : notices) {
    ui::savescr();
    ui::CreateWindow(4, 9, 76, 15);
    ui::gotoxy(2, 2);
    ui::cputs("Impressora simulada:");
    ui::gotoxy(2, 3);
    // The reason comes from the system (a path and its error): shown as
    // glyphs, cut to the window.
    ui::cputs(what.substr(0, 69));
    ui::gotoxy(2, 5);
    ui::cputs("Tecle algo para continuar");
    // Read from the live keyboard: the notice is not part of a recording.
    (void)ui::EsperaTeclaDireta();
    ui::rstscr();
  }
}

int run(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse_options(argc, argv, o, error)) {
    std::cerr << kProgram << ": " << error << "\n"
              << "Try '" << kProgram << " --help'.\n";
    return 2;
  }
  // The simulator's options are part of the command line: a bad one is a
  // usage error like any other, told before anything starts.
  sim::Options so;
  if (o.simulate && !sim::parse_option_list(o.simulate_options, so, error)) {
    std::cerr << kProgram << ": --simulate: " << error << "\n"
              << "Try '" << kProgram << " --help'.\n";
    return 2;
  }
  if (o.help) {
    std::cout << usage_text();
    return 0;
  }
  if (o.version) {
    std::cout << kProgram << " " << ECF_VERSION << "\n";
    return 0;
  }
  if (o.list_ports) {
    std::string list;
    comm::list_ports(list);
    std::cout << list;
    return 0;
  }

  if (o.monitor) return run_monitor(o);

  for (int i = 0; i < 4; ++i)
    if (auto path = port_path(o, i)) comm::set_port_path(i, *path);

  // Everything that can fail is settled here, while the terminal is still
  // the user's and nothing has been sent to the printer.
  ui::modo_getch = keystroke_mode(o.mode);
  if (!ui::open_keyboard_files(ui::modo_getch, error)) return fail(error, 1);
  if (!o.trace.empty() &&
      !comm::set_trace_file(o.trace, error,
                            o.trace_jsonl ? comm::trace::Format::Jsonl : comm::trace::Format::Text))
    return fail("--trace: " + error, 1);
  shell_state().new_protocol_at_start = new_protocol_at_start(o);
  if (o.simulate && !start_simulator(so, error)) {
    ui::close_keyboard_files();
    return fail(error, 1);
  }

  if (!platform::start_real_platform(error)) {
    ui::close_keyboard_files();
    return fail(error, 1);
  }
  main_program();
}

}  // namespace shell
