#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/format over a small git tree in the repository's .clang-format style: --check names
# exactly the tracked files that differ and fails, leaving them as they were; without it the
# files are rewritten, after which --check passes. format_test.sh SCRIPTS_DIR CLANG_FORMAT_FILE
set -uo pipefail
format=$(cd "$1" && pwd)/format
style=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
cp "$style" .clang-format
mkdir -p kit
printf '// SPDX-License-Identifier: MIT\nint Tidy(int a) {\n  return a + 1;\n}\n' >kit/tidy.cpp
printf '// SPDX-License-Identifier: MIT\nint   Messy( int a ){return a+1;}\n' >kit/messy.cpp
printf '#pragma once\nstruct  S{int x;};\n' >kit/messy.h
printf 'int   untracked( ){return 0;}\n' >kit/untracked.cpp
printf 'not   C++ ;\n' >notes.txt
git add .clang-format kit/tidy.cpp kit/messy.cpp kit/messy.h notes.txt

failed=0
fail() { echo "FAIL: $*"; failed=1; }

before=$(cat kit/messy.cpp)
out=$("$format" --check "$work" 2>/dev/null) && fail "--check passed over messy files"
[[ $out == $'kit/messy.cpp\nkit/messy.h' ]] || fail "--check named '$out'"
[[ $(cat kit/messy.cpp) == "$before" ]] || fail "--check changed a file"

"$format" "$work" || fail "format failed"
[[ $(cat kit/messy.cpp) == $'// SPDX-License-Identifier: MIT\nint Messy(int a) {\n  return a + 1;\n}' ]] ||
  fail "messy.cpp became: $(cat kit/messy.cpp)"
[[ $(cat kit/untracked.cpp) == 'int   untracked( ){return 0;}' ]] || fail "an untracked file was rewritten"
[[ $(cat notes.txt) == 'not   C++ ;' ]] || fail "a file that is no C++ was rewritten"
out=$("$format" --check "$work" 2>&1) || fail "--check after formatting: $out"
exit "$failed"
