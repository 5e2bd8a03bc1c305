# Fails when a file of one layer includes a header of a layer above it, or
# when a layer above platform includes a system header of its own (POSIX,
# ncurses, Linux: anything but the C++ standard library, whose headers have
# neither ".h" nor a folder in their name).
# The link-time check (layer_check_<layer>) finds an upward call; this one
# also finds an upward use that needs no symbol (an inline function, a
# constant, a type), and a call into the machine that would link anywhere.
# Run as: cmake -DSRC=<src dir> -P check_layers.cmake
# The monitor stands above link and below shell, beside info, commands and
# tape: none of those may include it (nor it them).
set(order platform protocol ui link monitor info commands tape shell)
set(bad "")
list(LENGTH order n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  list(GET order ${i} layer)
  # What this layer may include: itself and the layers below.
  list(SUBLIST order 0 ${i} allowed)
  list(APPEND allowed ${layer})
  if(layer STREQUAL "info" OR layer STREQUAL "commands" OR layer STREQUAL "tape")
    list(REMOVE_ITEM allowed monitor)
  endif()
  if(layer STREQUAL "shell")
    list(APPEND allowed sim)
  endif()
  file(GLOB_RECURSE files ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp)
  foreach(f ${files})
    if(NOT layer STREQUAL "platform")
      # Only the platform edge knows the machine.
      file(STRINGS ${f} system REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]*(\\.h|/)[^>]*>")
      foreach(l ${system})
        file(RELATIVE_PATH rel ${SRC} ${f})
        string(APPEND bad "  ${rel}: ${l} (a system header: only platform/ may include it)\n")
      endforeach()
    endif()
    file(STRINGS ${f} lines REGEX "^#include \"[a-z_]+/")
    foreach(l ${lines})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" dir "${l}")
      list(FIND order ${dir} known)
      if(NOT dir STREQUAL "sim" AND known EQUAL -1)
        continue()
      endif()
      list(FIND allowed ${dir} ok)
      if(ok EQUAL -1)
        file(RELATIVE_PATH rel ${SRC} ${f})
        string(APPEND bad "  ${rel}: ${l}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
# The simulator is a program of its own: it includes none of the layers.
file(GLOB_RECURSE files ${SRC}/sim/*.h ${SRC}/sim/*.cpp)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^#include \"[a-z_]+/")
  foreach(l ${lines})
    string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" dir "${l}")
    list(FIND order ${dir} known)
    if(NOT known EQUAL -1)
      file(RELATIVE_PATH rel ${SRC} ${f})
      string(APPEND bad "  ${rel}: ${l}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "includes that break the layers (order: ${order}):\n${bad}")
endif()
message(STATUS "every layer includes only itself and the layers below")
