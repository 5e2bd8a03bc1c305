// curses as the terminal files use it: the wide-character calls, and no
// function-like macros (curses' clear(), erase(), timeout() would rewrite
// ordinary member calls of the same name).
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#include <curses.h>
