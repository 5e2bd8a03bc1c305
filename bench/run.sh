#!/bin/sh
# Builds the console with the benchmarks and prints their figures:
#   bench/run.sh [build-dir] [reading-runs] [paced-KiB]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
cmake -S "$src" -B "$build" -DECF_BENCH=ON -DECF_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target ecf-console bench_terminal bench_link bench_dump bench_rec_info bench_mfd_reading ecf-sim bench_reading bench_mf_dump bench_stop bench_decoder bench_monitor -j"$(nproc)" >/dev/null
echo "== bytes written and CPU, on a pty of the benchmark's own (TERM=xterm-256color)"
"$build/bench/bench_terminal" xterm-256color
echo
echo "== the same on an 8-colour terminal (TERM=screen)"
"$build/bench/bench_terminal" screen
echo
if command -v tmux >/dev/null 2>&1; then
  echo "== idle CPU under tmux"
  "$src/bench/idle_cpu_tmux.sh" "$build/src/ecf-console" 10
fi

echo
echo "== the printer link alone, in-process: receive throughput beside a read() loop, and CPU in the wait windows"
"$build/bench/bench_link" 64 10 7
echo
echo "== the 512 KiB fiscal-memory dump by the link alone, in-process, beside cat (the user's figure is the real binaries', below)"
"$build/bench/bench_dump" 31
echo
echo "== the full reading of the registers at 9600 baud: the console against the replies' line time and a bare client"
"$build/bench/bench_rec_info" 3
echo
echo "== the MFD reading at 9600 baud: the console against the replies' line time and a bare client"
"$build/bench/bench_mfd_reading" 3

echo
echo "== the real console against the real simulator, beside cat (three sizes unpaced, then paced)"
"$build/bench/bench_reading" "${2:-11}" "${3:-512}" 10

echo
echo "== ending on request while the line never stops sending"
"$build/bench/bench_stop" 5

echo
echo "== the 512 KiB fiscal memory dump into Mf.dat at 9600 baud: the console against the line time"
"$build/bench/bench_mf_dump" 512 1

echo
echo "== the protocol decoder alone: frames a second on a coupon day"
"$build/bench/bench_decoder" 300 11

echo
echo "== the monitor between two ptys: latency beside a direct pty pair and socat, 10 MiB each way, CPU beside socat -x"
"$build/bench/bench_monitor" 5 10 16
