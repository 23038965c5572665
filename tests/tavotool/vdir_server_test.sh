#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The phone book and the notes through a real CardDAV/CalDAV server and back: a Radicale on the
# loopback, two devices kept in step by vdirsyncer with the configuration of docs/sync.md, and
# tavotool syncing one of them. vdir_server_test.sh TAVOTOOL DOCS_SYNC_MD README
set -euo pipefail
tool=$1
docs=$2
readme=$3
work=$(mktemp -d)
server=''
cleanup() {
  if [[ $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8 HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
same_file() {  # GOT WANT WHAT
  cmp -s "$1" "$2" || fail "$3: $(od -c "$1" | head -20) expected $(od -c "$2" | head -20)"
}

# The server, on a free loopback port, with its own storage.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/radicale.conf" <<CONF
[server]
hosts = 127.0.0.1:$port
[auth]
type = none
[storage]
filesystem_folder = $work/storage
[logging]
level = warning
CONF
radicale -C "$work/radicale.conf" >"$work/radicale.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  kill -0 "$server" 2>/dev/null || fail "radicale did not start: $(cat "$work/radicale.log")"
  sleep 0.1
done

# Two devices, each with the documented configuration: only the address and the paths differ.
# The ini block of FILE that configures vdirsyncer.
config() {
  awk '/^```ini$/ { block = ""; inside = 1; next }
       /^```$/ { if (inside && block ~ /type = "carddav"/) printf "%s", block; inside = 0; next }
       inside { block = block $0 "\n" }' "$1"
}
[[ $(config "$docs") == "$(config "$readme")" ]] || fail "the README's configuration is not docs/sync.md's"
printf 'secret\n' >"$work/password"
chmod 600 "$work/password"
for device in A B; do
  mkdir -p "$work/$device"
  config "$docs" |
    sed -e "s|~/.local/share/vdirsyncer/|$work/$device/|g" \
        -e "s|https://dav.example.com/|http://127.0.0.1:$port/|g" \
        -e "s|/home/me/.config/vdirsyncer/password|$work/password|g" >"$work/$device.conf"
  grep -q "127.0.0.1:$port" "$work/$device.conf" || fail "no configuration in $docs"
  vdirsyncer -c "$work/$device.conf" discover < <(yes) >"$work/discover.log" 2>&1 ||
    fail "vdirsyncer discover for $device: $(cat "$work/discover.log")"
done
vsync() { vdirsyncer -c "$work/$1.conf" sync >"$work/vsync.log" 2>&1 || fail "vdirsyncer $1: $(cat "$work/vsync.log")"; }
contactsA=$work/A/contacts/contacts contactsB=$work/B/contacts/contacts
calendarA=$work/A/calendar/calendar calendarB=$work/B/calendar/calendar

# The phone book, in the data files' own bytes: made by importing CSV into an empty directory.
phone_book() {  # DIR, then rows of name,address,city,state,zip,phone
  local dir=$1
  shift
  mkdir -p "$dir"
  { echo name,address,city,state,zip,phone; printf '%s\n' "$@"; } >"$work/rows.csv"
  rm -f "$dir/DIALER.DAT"
  "$tool" phone import "$work/rows.csv" --data "$dir" >/dev/null
}
phone_book "$work/data" 'Ann Smith,1 Oak St,Springfield,IL,62704,555-0100' \
  'Bob Jones,,,,,555-0200' 'Cid Solo,,,,,555-0300'

"$tool" phone sync "$contactsA" --data "$work/data" >/dev/null
vsync A
vsync B
[[ $(ls "$contactsB" | wc -l) == 3 ]] || fail "B has $(ls "$contactsB")"

# The second device changes a number, deletes a card and adds one with more than we hold.
bob=$(grep -l 'FN:Bob Jones' "$contactsB"/*.vcf)
sed -i 's/555-0200/555-0299/' "$bob"
rm "$(grep -l 'FN:Cid Solo' "$contactsB"/*.vcf)"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:dee-from-b\r\nFN:Dee New\r\nN:New;Dee;;;\r\nEMAIL:dee@example.org\r\nTEL;TYPE=CELL:555-0400\r\nTEL;TYPE=WORK:555-0401\r\nEND:VCARD\r\n' \
  >"$contactsB/dee-from-b.vcf"
vsync B
vsync A
"$tool" phone sync "$contactsA" --data "$work/data" >"$work/out"
grep -q 'DIALER.DAT: add 1, change 1, delete 1' "$work/out" || fail "phone sync: $(cat "$work/out")"
phone_book "$work/want" 'Ann Smith,1 Oak St,Springfield,IL,62704,555-0100' \
  'Bob Jones,,,,,555-0299' 'Dee New,,,,,555-0400'
same_file "$work/data/DIALER.DAT" "$work/want/DIALER.DAT" "DIALER.DAT after the sync"

# A change in the phone book goes back to the second device, into the card it has.
phone_book "$work/data" 'Ann Smith,1 Oak St,Springfield,IL,62704,555-0111' \
  'Bob Jones,,,,,555-0299' 'Dee New,,,,,555-0444'
"$tool" phone sync "$contactsA" --data "$work/data" >/dev/null
vsync A
vsync B
grep -q 'TEL.*:555-0111' "$(grep -l 'FN:Ann Smith' "$contactsB"/*.vcf)" || fail "Ann's number on B"
dee=$(grep -l 'FN:Dee New' "$contactsB"/*.vcf)
for line in 'EMAIL:dee@example.org' 'TEL;TYPE=CELL:555-0444' 'TEL;TYPE=WORK:555-0401' 'N:New;Dee;;;'; do
  grep -qF "$line" "$dee" || fail "Dee's card on B lacks $line: $(cat "$dee")"
done

# An address book lists the phone book from the first device.
mkdir -p "$XDG_CONFIG_HOME/khard"
printf '[addressbooks]\n[[a]]\npath = %s\n[general]\ndefault_action = list\n[contact table]\ndisplay = formatted_name\n' \
  "$contactsA" >"$XDG_CONFIG_HOME/khard/khard.conf"
listed=$(khard phone --parsable)
want=$'555-0111\tAnn Smith\thome, voice\n555-0299\tBob Jones\thome, voice\n555-0444\tDee New\tCELL\n555-0401\tDee New\tWORK'
[[ $listed == "$want" ]] || fail "khard lists: $listed"

# The notes, the same way.
notes() {  # DIR, then events as DATE|SUMMARY
  local dir=$1
  shift
  mkdir -p "$dir"
  {
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n'
    for e in "$@"; do
      printf 'BEGIN:VEVENT\r\nUID:%s\r\nDTSTART;VALUE=DATE:%s\r\nSUMMARY:%s\r\nEND:VEVENT\r\n' \
        "${e%%|*}" "${e%%|*}" "${e#*|}"
    done
    printf 'END:VCALENDAR\r\n'
  } >"$work/notes.ics"
  rm -f "$dir/TAVOCALE.DAT"
  "$tool" calendar import "$work/notes.ics" --data "$dir" >/dev/null
}
notes "$work/data" '20270110|Dentist' '20270111|Pay rent' '20270112|Call Bob'
"$tool" calendar sync "$calendarA" --data "$work/data" >/dev/null
vsync A
vsync B
mkdir -p "$XDG_CONFIG_HOME/khal"
printf '[calendars]\n[[b]]\npath = %s\n[locale]\ndateformat = %%Y-%%m-%%d\nlongdateformat = %%Y-%%m-%%d\ntimeformat = %%H:%%M\ndatetimeformat = %%Y-%%m-%%d %%H:%%M\nlongdatetimeformat = %%Y-%%m-%%d %%H:%%M\n' \
  "$calendarB" >"$XDG_CONFIG_HOME/khal/config"
listed=$(khal list 2027-01-01 2027-01-31)
for text in '2027-01-10' 'Dentist' 'Pay rent' 'Call Bob'; do
  [[ $listed == *"$text"* ]] || fail "khal on B lacks $text: $listed"
done

rent=$(grep -l 'SUMMARY:Pay rent' "$calendarB"/*.ics)
sed -i 's/SUMMARY:Pay rent/SUMMARY:Pay rent today/' "$rent"
rm "$(grep -l 'SUMMARY:Call Bob' "$calendarB"/*.ics)"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//b//EN\r\nBEGIN:VEVENT\r\nUID:party-from-b\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270120\r\nDTEND;VALUE=DATE:20270121\r\nSUMMARY:Party\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
  >"$calendarB/party-from-b.ics"
vsync B
vsync A
"$tool" calendar sync "$calendarA" --data "$work/data" >"$work/out"
grep -q 'TAVOCALE.DAT: add 1, change 1, delete 1' "$work/out" || fail "notes sync: $(cat "$work/out")"
notes "$work/want" '20270110|Dentist' '20270111|Pay rent today' '20270120|Party'
same_file "$work/data/TAVOCALE.DAT" "$work/want/TAVOCALE.DAT" "TAVOCALE.DAT after the sync"

# A note changed here reaches the second device's calendar.
notes "$work/data" '20270110|Dentist at 9' '20270111|Pay rent today' '20270120|Party'
"$tool" calendar sync "$calendarA" --data "$work/data" >/dev/null
vsync A
vsync B
listed=$(khal list 2027-01-01 2027-01-31)
[[ $listed == *'Dentist at 9'* && $listed != *'Call Bob'* ]] || fail "khal on B after the change: $listed"
echo ok
