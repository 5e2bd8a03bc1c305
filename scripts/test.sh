#!/usr/bin/env bash
# Builds the console and runs the whole test suite; CI runs exactly this.
#
#   scripts/test.sh          every stage, one after the other:
#     release   the optimised build a user gets (warnings as errors, with
#               the benchmarks), and the whole suite run on it
#     asan      the whole suite under AddressSanitizer and
#               UndefinedBehaviorSanitizer
#     clang     the whole suite built with clang++ (and the fuzz target)
#     install   the release build installed into a temporary prefix, the
#               .deb and the .tar.gz made, the programs run out of each
#     fuzz      the frame-decoder and protocol-decoder fuzzers for a short
#               fixed time each
#   scripts/test.sh --quick  one build and the unit tests, no terminal
#                            (tmux) and no end-to-end cases: the inner loop
#
# Each stage prints one line; a stage that fails prints what failed in full
# (the compiler's errors, the failing tests' output). The complete logs stay
# in each build folder (build-*/build.log, build-*/test.log).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Most of the suite's time is spent waiting (paced lines, a terminal's
# answer, a signal's effect), not computing: on a small machine more tests
# run at once than there are cores, so that one test's wait is another's
# turn. Every test waits on its condition, so this is safe under load.
test_jobs=$((jobs < 4 ? 4 : jobs))
quick=0
case "${1-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

if [ $quick -eq 1 ]; then
  "$here/scripts/deps.sh" g++ cmake make libgtest-dev libgmock-dev libncurses-dev
else
  "$here/scripts/deps.sh" g++ cmake make libgtest-dev libgmock-dev libncurses-dev \
    tmux clang libclang-rt-14-dev dpkg-dev
fi

started=$SECONDS
stage_start=0
total_run=0
begin() { stage_start=$SECONDS; printf '%-9s %-46s' "$1" "$2"; }
passed() { printf 'ok  %4ds  %s\n' $((SECONDS - stage_start)) "$1"; }

# What a failed build said: its error lines with their context, else its end.
show_build_failure() {
  local log=$1
  echo "FAILED (full log: $log)"
  if grep -qE 'error|Error' "$log"; then
    grep -nE -B2 -A6 '(error|Error)' "$log" | head -n 200
  else
    tail -n 60 "$log"
  fi
}

# What failed tests said: each failing test's block of output (ctest prints
# it right after the test's line with --output-on-failure), and the summary.
show_test_failure() {
  local log=$1
  echo "FAILED (full log: $log)"
  awk '
    /Test +#[0-9]+: .*(\*\*\*|Failed|Exception|Timeout|Not Run)/ && !/ Passed / { show = 1 }
    /^ *Start +[0-9]+: / { show = 0 }
    /^[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed / { show = 0 }
    /tests passed, .* failed out of|The following tests FAILED/ { show = 1 }
    show { print }
  ' "$log"
}

# configure + build one folder; $1 folder, $2 label, the rest cmake options.
build() {
  local dir=$1 what=$2
  shift 2
  mkdir -p "$dir"
  begin "$(basename "$dir" | sed 's/^build-//')" "build $what"
  if ! { cmake -S "$here" -B "$dir" -DECF_WERROR=ON "$@" &&
         cmake --build "$dir" -j"$jobs"; } >"$dir/build.log" 2>&1; then
    show_build_failure "$dir/build.log"
    exit 1
  fi
  passed "$dir/build.log"
}

# run the suite of one folder; $1 folder, the rest ctest options.
suite() {
  local dir=$1
  shift
  begin "$(basename "$dir" | sed 's/^build-//')" "test $*"
  if ! (cd "$dir" && ctest -j"$test_jobs" --output-on-failure --timeout 300 "$@") >"$dir/test.log" 2>&1; then
    show_test_failure "$dir/test.log"
    exit 1
  fi
  local line
  line=$(grep -E 'tests passed' "$dir/test.log" | tail -n 1)
  total_run=$((total_run + $(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')))
  passed "$line"
}

if [ $quick -eq 1 ]; then
  build "$here/build-quick" "(RelWithDebInfo)" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  suite "$here/build-quick" -L unit
  echo "== unit tests passed in $((SECONDS - started)) s (logs in build-quick/)"
  echo "tests: $total_run passed, 0 failed"
  exit 0
fi

# --- release: what a user gets from scripts/run.sh and the packages, with
# warnings as errors (the optimiser finds warnings of its own); the plain
# suite runs on it, so the same code is not compiled twice without need.
build "$here/build-release" "(Release, tests, benchmarks)" -DCMAKE_BUILD_TYPE=Release -DECF_BENCH=ON
suite "$here/build-release"

# --- sanitizers: the same suite where every memory or undefined-behaviour
# fault ends the test.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build "$here/build-asan" "(Debug, ASan + UBSan)" -DCMAKE_BUILD_TYPE=Debug -DECF_SANITIZE=ON
suite "$here/build-asan"
unset ASAN_OPTIONS UBSAN_OPTIONS

# --- clang: the whole suite with the second compiler too, so that code only
# one of them accepts never reaches main; its folder also builds the fuzz
# target, which needs clang's libFuzzer.
CXX=clang++ build "$here/build-clang" "(clang++, RelWithDebInfo, fuzz target)" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECF_FUZZ=ON
suite "$here/build-clang"

# --- install and packages: what a user installs, run from where it went;
# the .deb and the .tar.gz, and the programs out of each of them.
begin install "install, .deb, .tar.gz, run each"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
log="$here/build-release/install.log"
if ! (
  set -e
  cmake --install "$here/build-release" --prefix "$stage/prefix"
  "$stage/prefix/bin/ecf-console" --version
  "$stage/prefix/bin/ecf-sim" --version
  for page in ecf-console.1 ecf-sim.1; do
    test -s "$stage/prefix/share/man/man1/$page"*
    if command -v man >/dev/null; then
      # groff's own warnings about the page's markup fail the run.
      warnings=$(man --warnings -l "$stage/prefix/share/man/man1/$page"* 2>&1 >/dev/null)
      if [ -n "$warnings" ]; then echo "$page: $warnings"; exit 1; fi
    fi
  done
  cd "$here/build-release"
  rm -f ./*.deb ./*.tar.gz
  cpack
  deb=$(ls "$here"/build-release/*.deb)
  tgz=$(ls "$here"/build-release/*.tar.gz)
  dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends|Maintainer):'
  dpkg-deb -x "$deb" "$stage/deb"
  "$stage/deb/usr/bin/ecf-console" --version
  "$stage/deb/usr/bin/ecf-sim" --version
  # What Debian asks of a package: compressed manual pages, a copyright
  # file, a maintainer who can be named.
  test -s "$stage/deb/usr/share/man/man1/ecf-sim.1.gz"
  test -s "$stage/deb/usr/share/man/man1/ecf-console.1.gz"
  test -s "$stage/deb/usr/share/doc/ecf-console/copyright"
  test -s "$stage/deb/usr/share/doc/ecf-console/examples/FITA.INI"
  if dpkg-deb --field "$deb" Maintainer | grep -q '@localhost'; then
    echo "the package's maintainer is a local address"; exit 1
  fi
  mkdir "$stage/tgz" && tar -xzf "$tgz" -C "$stage/tgz"
  "$stage"/tgz/*/bin/ecf-console --version
  "$stage"/tgz/*/bin/ecf-sim --version
  echo "packages: $(basename "$deb") $(basename "$tgz")"
) >"$log" 2>&1; then
  echo "FAILED (full log: $log)"
  tail -n 40 "$log"
  exit 1
fi
passed "$(grep '^packages:' "$log" | sed 's/^packages: //')"

# --- fuzz: short fixed runs from empty corpora, the simulator's frame
# decoder (what the printer takes in) and the protocol decoder (what the
# trace and the monitor read from any line).
fuzz() {
  local target=$1 seconds=$2
  local fz="$here/build-clang"
  local log="$fz/$target.log"
  begin fuzz "$target, $seconds s"
  mkdir -p "$fz/corpus-$target"
  if ! "$fz/fuzz/$target" -max_total_time="$seconds" -seed=1 "$fz/corpus-$target" >"$log" 2>&1; then
    echo "FAILED (full log: $log)"
    tail -n 60 "$log"
    exit 1
  fi
  passed "$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
}
fuzz fuzz_frame_decoder 30
fuzz fuzz_protocol_decoder 20

echo "== all stages passed in $((SECONDS - started)) s (logs: build-*/build.log, build-*/test.log)"
echo "tests: $total_run passed, 0 failed"
