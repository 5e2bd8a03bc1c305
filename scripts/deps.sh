#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Usage: scripts/deps.sh [PACKAGE...]
# Without arguments: everything that building, testing and packaging need
# on a fresh Debian machine.  As root it runs apt-get; otherwise it prints
# the exact command and fails, so that nothing is assumed to be on the
# machine.
set -euo pipefail

if [ $# -eq 0 ]; then
  # compilers and build; the tests (gtest, tmux as the real terminal); the
  # fuzzer (clang's runtime); the .deb (dpkg-shlibdeps finds its Depends).
  set -- g++ cmake make libncurses-dev \
    libgtest-dev libgmock-dev tmux \
    clang libclang-rt-14-dev \
    dpkg-dev
fi

missing=()
for pkg in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
