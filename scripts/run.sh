#!/usr/bin/env bash
# Builds ecf-console and starts it.  Without arguments it runs against the
# built-in simulated printer; arguments are passed to ecf-console (for
# example: scripts/run.sh --com1 /dev/ttyUSB0).  Arguments that name no port
# (a keystroke MODE such as 0 or 1, --trace FILE) keep the simulator, so that
# `scripts/run.sh 0` records and `scripts/run.sh 1` plays back against it.
#
# The console works in the current folder (its settings, readings, recorded
# keys); run from here it works in a folder of its own, run/ at the top of
# the repository (ignored by git; ECF_RUN_DIR names another), which starts
# with the example FITA.INI. Relative paths given to it (a state or paper
# file, a trace) are taken from there too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

"$here/scripts/deps.sh" g++ cmake make libncurses-dev

build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DECF_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ecf-console ecf-sim >/dev/null

simulate=yes
value=no  # the argument before was an option that takes the next as its value
for a in "$@"; do
  if [ $value = yes ]; then value=no; continue; fi
  case $a in
    --com[1-4]) simulate=no; value=yes ;;
    --com[1-4]=* | --simulate | --simulate=* | --list-ports | --help | --version) simulate=no ;;
    --trace | --trace-format) value=yes ;;
    -*) ;;
    */*) simulate=no ;;  # a device path is COM1
  esac
done
if [ $simulate = yes ]; then
  set -- --simulate "$@"
fi
work=${ECF_RUN_DIR:-$here/run}
mkdir -p "$work"
[ -e "$work/FITA.INI" ] || cp "$here/examples/FITA.INI" "$work/FITA.INI"
echo "ecf-console: working in $work (settings, readings, recorded keys, FITA.INI)" >&2
cd "$work"
exec "$build/src/ecf-console" "$@"
