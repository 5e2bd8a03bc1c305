// The shell's state, held in one object behind the system's names (cfg,
// bdados, livre, the simulated printer and its notices), so that a test can
// start from fresh settings and no simulator.  The names are references
// bound to its fields during static initialisation (cadastro.cpp,
// factory_run.cpp), under the rule stated in ui/ui_state.h: made on first
// use, never replaced, only assigned in place; nothing opened or started
// in its making (the simulator starts from main).
//
// Threading: the notices are filled by the simulator's serving thread
// (note_simulator_complaint) under notices_mu; everything else belongs to
// the main thread.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/cadastro.h"
#include "sim/simulator.h"

namespace shell {

// One local settings file, open for one pass of the main loop, and whether
// its failure to open has been told already.
struct SettingsFile {
  const char* name;
  std::FILE* f = nullptr;
  bool reported = false;
};

// The local settings (cadastro.cpp): the records as read, and the bytes
// that stand in for each file when it cannot be opened, so that an
// unconfirmed change is still forgotten at the next pass exactly as when
// the file is there.
struct Settings {
  config cfg;
  cadastro bdados[kCadastroRecords];
  short livre = 0;
  SettingsFile config_file{"config.dat"};
  SettingsFile cadastro_file{"cadastro.dat"};
  config config_kept;
  cadastro cadastro_kept[kCadastroRecords];
  // Blanks, as new files would give.
  Settings();
};

struct ShellState {
  Settings settings;
  // The built-in simulated printer of --simulate; lives for the run.
  std::unique_ptr<sim::Simulator> simulator;
  // What the simulator complained of while serving, for the main thread to
  // show between two menus.
  std::mutex notices_mu;
  std::vector<std::string> notices;
  // --new-protocol: every run starts under this protocol.
  bool new_protocol_at_start = false;
};

// Made on first use; registered with platform::reset_all.
ShellState& shell_state();

// Closes the settings files, stops the simulated printer, forgets the
// notices and gives the settings their first blanks, as at program start.
void reset_shell();

}  // namespace shell
