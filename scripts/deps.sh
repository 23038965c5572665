#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages the suite builds, runs and tests with. Sourced by ./tavo, ./check and
# scripts/fuzz: `ensure_packages run`, `test`, `fuzz` or `package` (the .deb build and its
# check, scripts/package-check.sh) installs whatever is missing.
# libcups2 is loaded at run time with dlopen (the first print run), so it is named on its own.
RUN_PACKAGES=(cmake g++ make pkg-config libncurses-dev libinih-dev libcups2-dev libcups2 scdoc
              libcli11-dev libical-dev)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
               cups cups-daemon cups-client socat abook khard python3 hledger ledger calcurse khal
               strace bash-completion locales clang-format
               radicale vdirsyncer curl)
# lintian and devscripts' hardening-check judge the package; bash-completion runs its completions.
PACKAGE_PACKAGES=(dpkg-dev file tmux man-db lintian devscripts bash-completion)
# clang with libFuzzer and its sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-dev)

ensure_packages() {
  local wanted=("${RUN_PACKAGES[@]}")
  case "${1:-run}" in
    test) wanted+=("${TEST_PACKAGES[@]}") ;;
    fuzz) wanted+=("${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
    package) wanted+=("${PACKAGE_PACKAGES[@]}") ;;
  esac
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
      echo "Please install as root: apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
