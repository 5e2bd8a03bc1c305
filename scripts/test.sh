#!/usr/bin/env bash
# Builds the console and runs the whole test suite: once with warnings as
# errors, once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# once more built with clang++, a Release build with warnings as errors,
# installed into a temporary prefix and packaged (.deb, .tar.gz), then a
# short fixed run of the frame-decoder fuzzer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$here/scripts/deps.sh" g++ cmake make libgtest-dev libgmock-dev libncurses-dev \
  tmux clang libclang-rt-14-dev
# the .deb: dpkg-shlibdeps
"$here/scripts/deps.sh" dpkg-dev

run_suite() {
  local dir=$1
  shift
  echo "== build $dir ($*)"
  cmake -S "$here" -B "$dir" -DECF_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" >/dev/null
  echo "== test $dir"
  (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 300)
}

run_suite "$here/build-ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DECF_SANITIZE=ON

# --- clang: the whole suite is built and run with the second compiler too,
# so that code only one of them accepts never reaches main.
CXX=clang++ run_suite "$here/build-clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# --- end clang

# --- release: the optimised build a user gets from scripts/run.sh and the
# packages, with warnings as errors too (the optimiser finds warnings of
# its own); the benchmarks are built with it.
echo "== build $here/build-release (Release)"
cmake -S "$here" -B "$here/build-release" -DCMAKE_BUILD_TYPE=Release -DECF_WERROR=ON -DECF_BENCH=ON >/dev/null
cmake --build "$here/build-release" -j"$jobs" >/dev/null
# --- end release

# --- install and packages: what a user installs, run from where it went;
# the .deb and the .tar.gz, and the programs out of each of them.
echo "== install and packages"
stage=$(mktemp -d)
cmake --install "$here/build-release" --prefix "$stage/prefix" >/dev/null
"$stage/prefix/bin/ecf-console" --version
"$stage/prefix/bin/ecf-sim" --version
for page in ecf-console.1 ecf-sim.1; do
  test -s "$stage/prefix/share/man/man1/$page"
  if command -v man >/dev/null; then
    # groff's own warnings about the page's markup fail the run.
    warnings=$(man --warnings -l "$stage/prefix/share/man/man1/$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then echo "$page: $warnings" >&2; exit 1; fi
  fi
done
(cd "$here/build-release" && rm -f ./*.deb ./*.tar.gz && cpack >/dev/null)
deb=$(ls "$here"/build-release/*.deb)
tgz=$(ls "$here"/build-release/*.tar.gz)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends):'
dpkg-deb -x "$deb" "$stage/deb"
"$stage/deb/usr/bin/ecf-console" --version
"$stage/deb/usr/bin/ecf-sim" --version
test -s "$stage/deb/usr/share/man/man1/ecf-sim.1"
mkdir "$stage/tgz" && tar -xzf "$tgz" -C "$stage/tgz"
"$stage"/tgz/*/bin/ecf-console --version
"$stage"/tgz/*/bin/ecf-sim --version
echo "packages: $(basename "$deb") $(basename "$tgz")"
rm -rf "$stage"
# --- end install and packages

if command -v clang++ >/dev/null; then
  echo "== fuzz frame decoder (fixed time)"
  fz="$here/build-fuzz"
  CXX=clang++ cmake -S "$here" -B "$fz" -DECF_FUZZ=ON -DECF_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$fz" -j"$jobs" --target fuzz_frame_decoder >/dev/null
  mkdir -p "$fz/corpus"
  "$fz/fuzz/fuzz_frame_decoder" -max_total_time=30 -seed=1 "$fz/corpus" 2>&1 | tail -n 3
fi
echo "== all tests passed"
