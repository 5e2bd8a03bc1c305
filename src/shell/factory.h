// Program entry, the main menu, the demonstration hub and the orderly exit.
#pragma once

#include <string>

namespace shell {

// The console's main(): options, start-up, the main loop.  Returns the exit
// status for the options that end at once (--help, --list-ports, errors).
int run(int argc, char** argv);

// After the options and the keystroke files: the link on COM1, the printer
// check, the older protocol, the backdrop, then the main loop.  Ends only
// through sai() (ui/sai.h).
[[noreturn]] void main_program();

// One pass of the main loop: the local files opened, the main menu shown,
// the choice carried out, the files closed.
void main_menu_pass();

// Shows, between two menus, what the built-in simulated printer reported
// while it served (it may not draw on the screen itself).
void show_simulator_notices();
// Keeps a complaint of the simulated printer for the next of those moments;
// safe from any thread.
void note_simulator_complaint(const std::string& what);

void MenuDemo();
void Testes();
void ImprimeCFcomNItens(int n);

}  // namespace shell
