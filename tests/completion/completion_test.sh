#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completions of tavo and tavotool, in a bash without start-up files and with
# bash-completion loaded: completion_test.sh COMPLETION_DIR
set -uo pipefail
dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.vcf" "$work/b.csv" "$work/c.ics" "$work/d.txt"
# A restore offers the ids its history lists: a stand-in tavotool lists two.
bin=$(mktemp -d)
trap 'rm -rf "$work" "$bin"' EXIT
printf '#!/bin/sh\nprintf "DIALER.DAT:73  2027-01-02 08:00:00  phone  delete\\nBANK.DAT:0  2027-01-01 08:00:00  check  insert\\n"\n' >"$bin/tavotool"
chmod +x "$bin/tavotool"
export PATH="$bin:$PATH"

# Completes LINE (the cursor at its end) and prints the offers, sorted, on one line.
complete_line() {
  (cd "$work" && bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; source "$2"
    COMP_LINE=$3 COMP_POINT=${#3}
    read -ra COMP_WORDS <<<"$3"
    [[ $3 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "_${COMP_WORDS[0]}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$dir/tavo" "$dir/tavotool" "$1")
}

failed=0
while IFS='|' read -r line want; do
  [[ $line ]] || continue
  got=$(complete_line "$line")
  if [[ "${got% }" != "$want" ]]; then
    echo "FAIL: '$line' offers '${got% }', expected '$want'"
    failed=1
  fi
done <<'CASES'
tavo |--help --version calendar check edit phone
tavo c|calendar check
tavo phone |--data --help
tavo phone --data |sub
tavotool |--help --version calendar check history phone restore
tavotool history |--count --data --file --help --json --since -n calendar check edit phone tavotool
tavotool history --since |
tavotool restore --|--data --dry-run --help
tavotool restore --data |sub
tavotool restore |BANK.DAT:0 DIALER.DAT:73
tavotool restore D|DIALER.DAT:73
tavotool ph|phone
tavotool phone |--help export import sync
tavotool check |--help export import
tavotool calendar sync |sub
tavotool phone sync --|--data --dry-run --help
tavotool check export |--data --format --help --output -o
tavotool check export --format |csv ledger qif
tavotool check import --format |csv ofx qfx qif
tavotool check import --d|--data --date-format --decimal-comma --dry-run
tavotool check import --columns |
tavotool phone import --|--allow-duplicates --cut --data --dry-run --format --help --skip-bad
tavotool phone export --format |csv vcard
tavotool phone export --vcard-version |3.0 4.0
tavotool calendar export --as |event journal
tavotool calendar export -o c.ics --as |event journal
tavotool phone import |a.vcf b.csv sub
tavotool check import |b.csv sub
tavotool calendar import |c.ics sub
tavotool calendar import --|--data --dry-run --help
tavotool phone import --data |sub
tavotool phone export -o |a.vcf b.csv c.ics d.txt sub
CASES
exit "$failed"
