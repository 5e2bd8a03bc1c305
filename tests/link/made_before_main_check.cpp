// A program holding every layer of the console whole, so that every static
// initialiser of the console runs before its main: by then the link (and
// its POSIX device) must not have been made.  The system's names for the
// state objects' fields are bound during static initialisation; binding one
// to the Link instead of to the link's state would make the Link, and a
// device, before main.
#include <cstdio>

#include "link/link.h"

int main() {
  if (!comm::link_made()) return 0;
  std::fprintf(stderr, "the link (and its serial device) was made before main\n");
  return 1;
}
