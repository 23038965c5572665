#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/layers over small trees: what each folder may include passes, each include up or
# across the layers fails and is named. layers_test.sh SCRIPTS_DIR
set -uo pipefail
layers=$(cd "$1" && pwd)/layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# tree_with FILE LINE: a fresh tree whose only source is FILE holding LINE.
tree_with() {
  rm -rf "$work/tree" && mkdir -p "$work/tree/$(dirname "$1")"
  printf '// SPDX-License-Identifier: MIT\n%s\n' "$2" >"$work/tree/$1"
}

# file|include line|pass or fail
while IFS='|' read -r file line want; do
  [[ $file ]] || continue
  tree_with "$file" "$line"
  out=$("$layers" "$work/tree" 2>&1) && got=pass || got=fail
  if [[ $got != "$want" ]]; then
    echo "FAIL: '$line' in $file: $got, expected $want: $out"
    failed=1
  elif [[ $want == fail && $out != *"$file:2:"* ]]; then
    echo "FAIL: '$line' in $file is not named: $out"
    failed=1
  fi
done <<'CASES'
pc/dos.cpp|#include "pc/machine.h"|pass
pc/dos.cpp|#include "kit/console/text.h"|fail
pc/dos.cpp|#include "host/headless/headless.h"|fail
pc/dos.cpp|#include "phone/records.h"|fail
host/module/module.cpp|#include "pc/frontend.h"|pass
host/module/module.cpp|#include "kit/context/context.h"|fail
host/module/module.cpp|  #  include "calendar/calendar.h"|fail
kit/frame/frame.cpp|#include "pc/machine.h"|pass
kit/frame/frame.cpp|#include "host/cp437/cp437.h"|fail
kit/frame/frame.cpp|#include "checkbook/record.h"|fail
phone/browse.cpp|#include "kit/console/text.h"|pass
phone/browse.cpp|#include "host/headless/headless.h"|fail
phone/browse.cpp|#include "calendar/dates.h"|fail
calendar/textedit/edit.cpp|#include "calendar/dates.h"|pass
calendar/textedit/edit.cpp|#include "pageedit/page_file.h"|fail
entry/tavophon_main.cpp|#include "host/module/module.h"|pass
entry/tavophon_main.cpp|#include "phone/program.h"|pass
tavotool/main.cpp|#include "checkbook/record.h"|pass
tavotool/main.cpp|#include "host/cp437/terminal_text.h"|pass
tavotool/main.cpp|#include "entry/kit_module.h"|fail
tavotree/main.cpp|#include "kit/files/replace.h"|fail
launcher/tavo_main.cpp|#include "phone/program.h"|fail
launcher/tavo_main.cpp|#include "tavo_version.h"|pass
phone/browse.cpp|#include <string>|pass
tests/phone/browse_test.cpp|#include "host/headless/headless.h"|pass
CASES

# The repository itself keeps the rule.
"$layers" || { echo "FAIL: the repository breaks the layers"; failed=1; }
exit "$failed"
