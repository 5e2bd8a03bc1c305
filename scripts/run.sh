#!/usr/bin/env bash
# Builds ecf-console and starts it.  Without arguments it runs against the
# built-in simulated printer; arguments are passed to ecf-console (for
# example: scripts/run.sh --com1 /dev/ttyUSB0).  Arguments that name no port
# (a keystroke MODE such as 0 or 1, --trace FILE) keep the simulator, so that
# `scripts/run.sh 0` records and `scripts/run.sh 1` plays back against it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

"$here/scripts/deps.sh" g++ cmake make libncurses-dev

build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DECF_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ecf-console ecf-sim >/dev/null

simulate=yes
for a in "$@"; do
  case $a in
    --com[1-4] | --com[1-4]=* | --simulate | --simulate=* | --list-ports | --help | --version) simulate=no ;;
  esac
done
if [ $simulate = yes ]; then
  set -- --simulate "$@"
fi
exec "$build/src/ecf-console" "$@"
