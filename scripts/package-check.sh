#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package and checks it as a user would get it: unpacked with dpkg -x into a
# temporary root, its dependencies against what its programs link, no launch token in any
# installed text, every man page rendering cleanly, tavo --help and --version, and one start of
# the phone book from the install in a pty (tmux) with nothing else on the machine to lean on.
set -euo pipefail
# Nothing at the end of a pipe stops reading early (grep -q, awk exit): with pipefail the
# writer's SIGPIPE would fail the check.
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages package

# Built as a distributor would: dpkg-buildflags' hardening flags, and the time stamps of the man
# pages and of the package's files taken from the changelog's last entry.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l changelog -STimestamp)}
build_package() {
  local build=$1
  cmake -S . -B "$build" -DTAVO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
    -DTAVO_DPKG_BUILDFLAGS=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" >"$build/package-build.log" 2>&1 ||
    { cat "$build/package-build.log" >&2; exit 1; }
  rm -f "$build"/tavorilo-modules_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
}
build=build-package
build_package "$build"
deb=$(ls "$build"/tavorilo-modules_*.deb)

work=$(mktemp -d)
socket="tavo-package-check-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package-check: $*" >&2
  exit 1
}

# No lintian error or warning; each info tag is fixed or overridden in the package with its reason.
lintian_report=$(lintian --pedantic --info --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian:
$lintian_report"
lintian_report=$(grep -v '^running with root privileges' <<<"$lintian_report" || true)
echo "package-check: lintian --pedantic: ${lintian_report:-clean}"

# The same sources built in another directory give the same bytes.
build_package "$work/second"
cmp "$deb" "$work/second/$(basename "$deb")" >/dev/null ||
  fail "two builds of the package differ: $deb and $work/second/$(basename "$deb")"
echo "package-check: two builds give the same package"

# The changelog's last entry is the version being packaged.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$(dpkg-parsechangelog -l changelog -SVersion)" = "$version" ] ||
  fail "the changelog's last entry is not version $version"
root=$work/root
dpkg -x "$deb" "$root"
echo "package-check: $deb"

# Every library an installed program links comes from a package the .deb depends on.
depends=$(dpkg-deb -f "$deb" Depends)
echo "package-check: Depends: $depends"
# The package that holds exactly this path (dpkg -S also matches longer paths).
owner() {
  { dpkg -S "$1" 2>/dev/null || true; } |
    awk -F': ' -v p="$1" '$2 == p && !seen { sub(/:.*/, "", $1); print $1; seen = 1 }'
}
depends_on() { tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -xF -- "$1" >/dev/null; }
while read -r elf; do
  for lib in $(objdump -p "$elf" | awk '/NEEDED/ {print $2}'); do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l && !seen { print $NF; seen = 1 }')
    [ -n "$path" ] || fail "$elf needs $lib, which is not installed here"
    real=$(readlink -f "$path")
    package=
    # With merged /usr, dpkg knows a library under the name its package shipped it by.
    for name in "$real" "$path" "${real#/usr}" "/usr$path"; do
      [ -n "$package" ] || package=$(owner "$name")
    done
    [ -n "$package" ] || fail "no package owns $path ($lib of $elf)"
    depends_on "$package" || fail "Depends lacks $package ($lib of $elf)"
  done
done < <(find "$root" -type f -exec sh -c 'file -b "$1" | grep -q ^ELF && echo "$1"' _ {} \;)
depends_on libcups2 || fail "Depends lacks libcups2, which the printer loads with dlopen"

# Every program is hardened: each file compiled with fortify and the stack protector, and
# hardening-check content with every installed binary. Control-flow protection is not among
# dpkg-buildflags' features here. A program none of whose calls has a buffer size known when it is
# compiled shows no fortified call, though it was built with fortify; only then is that check left
# to the flags above.
compiled=$(grep -c '"command"' "$build/compile_commands.json")
fortified=$(grep '"command"' "$build/compile_commands.json" |
  grep -e '-D_FORTIFY_SOURCE=2' | grep -c -e '-fstack-protector-strong')
[ "$compiled" = "$fortified" ] ||
  fail "$((compiled - fortified)) of $compiled files compiled without fortify or the stack protector"
while read -r elf; do
  if ! report=$(hardening-check --nocfprotection "$elf"); then
    grep -q 'Fortify Source functions: no, only unprotected functions found' <<<"$report" &&
      report=$(hardening-check --nocfprotection --nofortify "$elf") ||
      fail "hardening-check:
$report"
  fi
done < <(find "$root" -type f -exec sh -c 'file -b "$1" | grep -q ^ELF && echo "$1"' _ {} \;)
echo "package-check: hardening-check passes on every program"

# The launch token is in no installed text, man page or help text.
token=$(sed -n 's/^TAVO_LAUNCH_TOKEN:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$token" ] || fail "no launch token in $build/CMakeCache.txt"
while read -r f; do
  case $(file -b --mime-type "$f") in
    application/gzip) zcat "$f" | grep -F -- "$token" >/dev/null && fail "the launch token is in $f" ;;
    text/*) grep -qF -- "$token" "$f" && fail "the launch token is in $f" ;;
  esac
done < <(find "$root" -type f)

# The man pages render without a warning.
for page in tavo tavotool TAVOPHON TAVOEDIT KASSARIO TAVOCALE; do
  file=$root/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no man page $page(1)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done

# The page editor runs the directory-tree program installed beside it.
[ -x "$root/usr/libexec/tavorilo/TAVOEDIT" ] && [ -x "$root/usr/libexec/tavorilo/tavotree" ] ||
  fail "no tavotree beside TAVOEDIT: $(ls "$root/usr/libexec/tavorilo")"

# bash-completion finds the installed completions by the command's name, in a bash without
# start-up files.
for line in 'tavo ph' 'tavotool calendar export --as e'; do
  offered=$(XDG_DATA_DIRS="$root/usr/share" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    read -ra COMP_WORDS <<<"$1"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$1 COMP_POINT=${#1}
    _completion_loader "${COMP_WORDS[0]}"
    "$(complete -p "${COMP_WORDS[0]}" | sed "s/.*-F \([^ ]*\) .*/\1/")" "${COMP_WORDS[0]}" \
      "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    echo "${COMPREPLY[*]}"' _ "$line")
  case $offered in phone | event) ;; *) fail "completing '$line' offers '$offered'" ;; esac
done

tavo=$root/usr/bin/tavo
help=$("$tavo" --help)
grep -q '^Usage: tavo' <<<"$help" || fail "tavo --help: $help"
grep -qF -- "$token" <<<"$help" && fail "tavo --help shows the launch token"
[ "$("$tavo" --version)" = "tavo $version" ] || fail "tavo --version: $("$tavo" --version)"

# One start of the phone book from the install, in an 80 x 25 pty, its own settings pointing
# every COM port at nothing and the printer at none; Esc leaves it.
mkdir -p "$work/home" "$work/config/tavorilo"
printf '[serial]\ncom1 =\ncom2 =\ncom3 =\ncom4 =\n[printer]\nsink = none\n' \
  >"$work/config/tavorilo/tavo.ini"
printf 'set -g status off\n' >"$work/tmux.conf"
tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -s check \
  "HOME='$work/home' XDG_CONFIG_HOME='$work/config' LANG=C.UTF-8 '$tavo' phone --data '$work/data'; echo \$? >'$work/status'; sleep 60"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p -t check | grep 'Highlight Desired Number' >/dev/null && break
  sleep 0.1
done
screen=$(tmux -L "$socket" capture-pane -p -t check)
grep -q 'Highlight Desired Number' <<<"$screen" || fail "the phone book did not show its list:
$screen"
tmux -L "$socket" send-keys -t check Escape
for _ in $(seq 100); do
  [ -s "$work/status" ] && break
  sleep 0.1
done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the phone book did not end with 0 after Esc"
[ -f "$work/data/CONFIG.IFO" ] && [ -f "$work/data/DIALER.DAT" ] ||
  fail "the data directory was not prepared: $(ls "$work/data")"
echo "package-check: the package installs and runs"
