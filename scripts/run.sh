#!/usr/bin/env bash
# Builds ecf-console and starts it.  Without arguments it runs against the
# built-in simulated printer; any arguments are passed to ecf-console
# instead (for example: scripts/run.sh --com1 /dev/ttyUSB0).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

"$here/scripts/deps.sh" g++ cmake make libncurses-dev

build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DECF_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ecf-console ecf-sim >/dev/null

if [ $# -eq 0 ]; then
  set -- --simulate
fi
exec "$build/src/ecf-console" "$@"
