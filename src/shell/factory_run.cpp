// The program's entry: the command line, then whatever must be settled
// before the terminal is taken over (keystroke files, trace file, the
// simulated printer), then the real screen and the main program.
#include <iostream>
#include <memory>
#include <string>

#include "link/serial.h"
#include "platform/platform.h"
#include "platform/real_platform.h"
#include "shell/factory.h"
#include "shell/keyboard.h"
#include "shell/options.h"
#include "sim/simulator.h"

namespace shell {

namespace {

constexpr const char* kProgram = "ecf-console";

// The simulated printer lives for the whole run.
std::unique_ptr<sim::Simulator> g_simulator;

int fail(const std::string& what, int status) {
  std::cerr << kProgram << ": " << what << "\n";
  return status;
}

bool start_simulator(const Options& o, std::string& error) {
  sim::Options so;
  if (!sim::parse_option_list(o.simulate_options, so, error)) {
    error = "--simulate: " + error;
    return false;
  }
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

}  // namespace

int run(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse_options(argc, argv, o, error)) {
    std::cerr << kProgram << ": " << error << "\n"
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

  for (int i = 0; i < 4; ++i)
    if (auto path = port_path(o, i)) comm::set_port_path(i, *path);

  // Everything that can fail is settled here, while the terminal is still
  // the user's and nothing has been sent to the printer.
  modo_getch = keystroke_mode(o.mode);
  if (!open_keyboard_files(modo_getch, error)) return fail(error, 1);
  if (!o.trace.empty() && !comm::set_trace_file(o.trace, error))
    return fail("--trace: " + error, 1);
  if (o.simulate && !start_simulator(o, error)) {
    close_keyboard_files();
    return fail(error, 1);
  }

  if (!platform::start_real_platform(error)) {
    close_keyboard_files();
    return fail(error, 1);
  }
  main_program();
}

}  // namespace shell
