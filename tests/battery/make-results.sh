#!/usr/bin/env bash
# Runs the battery at one level on each built target and prints the markdown results table.
#
#   tests/battery/make-results.sh [--level thorough] name=bin-folder [name=bin-folder ...] > RESULTS.md
#   e.g. linux=build/linux/bin linux-tsan=build/linux-tsan/bin win32=build/win32/bin win64=build/win64/bin
#
# A folder holding vstbattery.exe is run under wine with the caller's WINEPREFIX (and DISPLAY,
# for the editor category). Each target's raw output is kept next to the table's rows.
set -uo pipefail

level=thorough
if [ "${1:-}" = "--level" ]; then level=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: $0 [--level quick|thorough] name=bin-folder ..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=()
for target in "$@"; do
  name=${target%%=*}
  bin=${target#*=}
  names+=("$name")
  if [ -x "$bin/vstbattery" ]; then
    "$bin/vstbattery" --level "$level" "$(cd "$bin" && pwd)/Veltran.so" >"$work/$name" 2>"$work/$name.err"
  elif [ -f "$bin/vstbattery.exe" ]; then
    (cd "$bin" && timeout -k 10 3600 wine vstbattery.exe --level "$level" Veltran.dll) >"$work/$name" 2>"$work/$name.err"
  else
    echo "no vstbattery in $bin" >"$work/$name"
  fi
  tr -d '\r' <"$work/$name" >"$work/$name.txt"
done

# Category lines: "N name: STATUS | ran: ... | found: ... | T s".
field() { # file category-number field-number
  awk -F' [|] ' -v n="$2" -v f="$3" '$1 ~ "^"n" " { print $f }' "$1"
}

echo "# Validation battery results"
echo
echo "Level \`$level\`, generated $(date -u +%Y-%m-%d) by \`tests/battery/make-results.sh\`. Each cell is the"
echo "category's status on that target; what ran is taken from the first target (counts are the same"
echo "on every target except the thread category's, which depend on speed). Findings follow the table."
echo
header="| Category | What ran |"
rule="|---|---|"
for name in "${names[@]}"; do header+=" $name |"; rule+="---|"; done
echo "$header"
echo "$rule"
first=${names[0]}
for n in 1 2 3 4 5 6 7 8; do
  label=$(field "$work/$first.txt" "$n" 1 | sed 's/: [A-Z]*$//')
  [ -n "$label" ] || continue
  ran=$(field "$work/$first.txt" "$n" 2 | sed 's/^ran: //')
  row="| $label | $ran |"
  for name in "${names[@]}"; do
    status=$(field "$work/$name.txt" "$n" 1 | sed 's/.*: //')
    # LeakSanitizer speaks at exit, after the battery's own lines.
    if [ "$n" = 1 ] && grep -q 'ERROR: LeakSanitizer' "$work/$name.err"; then status="FAIL (LeakSanitizer)"; fi
    row+=" ${status:-not run} |"
  done
  echo "$row"
done
echo
echo "## Findings"
echo
for name in "${names[@]}"; do
  summary=$(grep '^battery:' "$work/$name.txt" || echo "battery: did not finish")
  echo "### $name ($summary)"
  echo
  for n in 1 2 3 4 5 6 7 8; do
    line=$(field "$work/$name.txt" "$n" 1)
    [ -n "$line" ] || continue
    found=$(field "$work/$name.txt" "$n" 3 | sed 's/^found: //')
    seconds=$(field "$work/$name.txt" "$n" 4)
    echo "- **$line** ($seconds): $found"
  done
  grep -h 'ERROR: [A-Za-z]*Sanitizer' "$work/$name.err" | sort -u | sed 's/^/- sanitizer: /'
  echo
done
