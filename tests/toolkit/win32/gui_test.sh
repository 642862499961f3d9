#!/bin/bash
# Drives the Win32 editor window under wine on the X display in $DISPLAY: the child window opens
# inside the host's window and shows the frame buffer's pixels, a drag turns a knob (inside one
# begin/end edit for the host), the wheel turns it a notch at a time (finer with Shift) while a
# switch under the pointer leaves the wheel alone, and a click on the preset menu returns the entry
# chosen with the keyboard. Usage: gui_test.sh <wine runner> <toolkit_gui_host.exe>. Exit 77 = skipped (no display).
set -u
runner=$1
hostexe=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "no DISPLAY: skipped"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/veltran-gui.XXXXXX")
log=$work/host.log
hostpid=
cleanup() {
  [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null
  [ -n "${VELTRAN_KEEP_GUI_FILES:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- host log"
  tr -d '\r' < "$log" 2>/dev/null
  exit 1
}
# wine maps / to drive Z:.
winpath() { echo "Z:${1//\//\\}"; }
waitfor() {  # pattern, seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    grep -q "$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
count() { tr -d '\r' < "$log" | grep -c -- "$1"; }
waitcount() {  # pattern, count, seconds: until the log has count lines matching pattern
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
command() {  # word: the host reads and deletes the command file on its next idle
  echo "$1" > "$log.cmd.tmp" && mv "$log.cmd.tmp" "$log.cmd"
}
pixel() {  # screenshot x y -> RRGGBB
  convert "$1" -format '%[hex:p{'"$2,$3"'}]' info: | cut -c1-6
}
check_samples() {  # screenshot; every SAMPLE of the last SAMPLED block must be on the screen
  local shot=$1 n=0 x y want got
  while read -r _ x y want; do
    got=$(pixel "$shot" $((ox + x)) $((oy + y)))
    [ "$got" = "$want" ] || fail "pixel ($x, $y) of the frame shows $got on the screen, frame buffer has $want"
    n=$((n + 1))
  done < <(tr -d '\r' < "$log" | awk '/^SAMPLE /{s[++n]=$0} /^SAMPLED/{m=n} END{for(i=m-7;i<=m;i++) print s[i]}')
  [ $n -eq 8 ] || fail "expected 8 samples, got $n"
}

"$runner" "$hostexe" "$(winpath "$log")" > "$work/wine.out" 2>&1 &
hostpid=$!
waitfor '^PAINTED' 60 || fail "the host never opened the editor"
read -r _ hx hy hw hh < <(tr -d '\r' < "$log" | grep '^HOSTORIGIN')
read -r _ ox oy < <(tr -d '\r' < "$log" | grep '^ORIGIN')
grep -q '^PARENT 1' "$log" || fail "the editor's window is not a child of the host's window"
[ "$ox" -ge "$hx" ] && [ "$oy" -ge "$hy" ] && [ $((ox + 660)) -le $((hx + hw)) ] && [ $((oy + 289)) -le $((hy + hh)) ] ||
  fail "the child at ($ox, $oy) is not inside the host's client area ($hx, $hy, $hw x $hh)"
sleep 1  # let the window manager map and expose everything
import -window root "$work/opened.png"
check_samples "$work/opened.png"
[ "$(pixel "$work/opened.png" $((ox - 5)) $((oy + 5)))" = "008000" ] || fail "the host's own background is not around the child"
[ -n "${VELTRAN_GUI_SHOT:-}" ] && cp "$work/opened.png" "$VELTRAN_GUI_SHOT"

# Drag the threshold knob (230, 67, 67 x 67) up by 40 pixels in small steps.
kx=$((ox + 263)) ky=$((oy + 100))
xdotool mousemove $kx $ky sleep 0.2 mousedown 1 sleep 0.1
for ((d = 4; d <= 40; d += 4)); do xdotool mousemove $kx $((ky - d)) sleep 0.05; done
xdotool mouseup 1
waitfor '^HOST END 2' 10 || fail "no endEdit for the knob"
last=$(tr -d '\r' < "$log" | grep '^VALUE 2 ' | tail -1 | cut -d' ' -f3)
[ -n "$last" ] || fail "the drag did not move the knob"
awk -v v="$last" 'BEGIN { exit !(v > 0.40 && v < 0.50) }' || fail "knob value $last after a 40-pixel drag from 0.25"
order=$(tr -d '\r' < "$log" | grep -E '^(HOST (BEGIN|END)|VALUE 2 )' | sed 's/ [0-9.]*$//' | uniq | tr '\n' ,)
[ "$order" = "HOST BEGIN,VALUE 2,HOST END," ] || fail "edit gesture order: $order"
command sample
waitfor '^SAMPLED' 5 && sleep 0.5
[ "$(tr -d '\r' < "$log" | grep -c '^SAMPLED')" -ge 2 ] || fail "no samples after the drag"
import -window root "$work/dragged.png"
check_samples "$work/dragged.png"
[ "$(pixel "$work/opened.png" $((ox + 263)) $((oy + 80)))" != "$(pixel "$work/dragged.png" $((ox + 263)) $((oy + 80)))" ] ||
  [ "$(pixel "$work/opened.png" $((ox + 250)) $((oy + 100)))" != "$(pixel "$work/dragged.png" $((ox + 250)) $((oy + 100)))" ] ||
  fail "the knob looks the same after the drag"

# The wheel over the knob: each notch one gesture of its own, 1% of the travel, 0.1% with Shift.
# Over the bypass switch the editor leaves it to the host's window.
lastvalue() { tr -d '\r' < "$log" | grep '^VALUE 2 ' | tail -1 | cut -d' ' -f3; }
notch() {  # button [key]: one notch of the wheel over the knob, then its gesture's end
  local ends
  ends=$(count '^HOST END 2')
  if [ -n "${2:-}" ]; then
    xdotool mousemove $kx $ky sleep 0.2 keydown "$2" click "$1" keyup "$2"
  else
    xdotool mousemove $kx $ky sleep 0.2 click "$1"
  fi
  waitcount '^HOST END 2' $((ends + 1)) 10 || fail "no gesture for the wheel (button $1 ${2:-})"
}
moved() {  # from to change: the knob went from $1 to $2, by $3 (within 0.0001)
  awk -v a="$2" -v b="$1" -v d="$3" 'BEGIN { e = a - b - d; exit !(e > -0.0001 && e < 0.0001) }' ||
    fail "the wheel moved the knob from $1 to $2, not by $3"
}
before=$(lastvalue)
lines=$(count '')
xdotool mousemove $((ox + 580)) $((oy + 134)) sleep 0.2 click 4 click 5
waitcount '^HOST WHEEL -120' 1 10 || fail "the wheel over the switch did not go on to the host"
notch 4
after=$(lastvalue)
moved "$before" "$after" 0.01
order=$(tr -d '\r' < "$log" | tail -n +$((lines + 1)) | grep -E '^(HOST (BEGIN|END|WHEEL)|VALUE )' | sed 's/ [-0-9.]*$//' |
  tr '\n' ,)
[ "$order" = "HOST WHEEL,HOST WHEEL,HOST BEGIN,VALUE 2,HOST END," ] || fail "the wheel over the switch and the knob: $order"
notch 5 shift
fine=$(lastvalue)
moved "$after" "$fine" -0.001
# Addressed to another window (Windows sends it to the focus window, wine to the one holding the
# capture), the wheel over the knob still turns the knob, and the host never sees it.
command capture
waitfor '^CAPTURED 1' 5 || fail "the host could not take the capture"
wheels=$(count '^HOST WHEEL')
notch 4
moved "$fine" "$(lastvalue)" 0.01
[ "$(count '^HOST WHEEL')" = "$wheels" ] || fail "the host saw the wheel that turned the knob"
command release
waitfor '^RELEASED' 5 || fail "the host did not release the capture"

# Click the preset menu (245, 7, 415, 21) and pick the second real entry with the keyboard.
xdotool mousemove $((ox + 300)) $((oy + 14)) sleep 0.2 click 1
waitfor '^MENU SHOWN' 10 || fail "no pop-up menu appeared"
xdotool key Down sleep 0.1 key Down sleep 0.1 key Return
waitfor '^MENU CLOSED' 10 || fail "the pop-up menu did not close"
waitfor '^CHOSEN ' 10 || fail "no choice came back from the pop-up menu"
choice=$(tr -d '\r' < "$log" | grep '^CHOSEN ' | tail -1)
[ "$choice" = "CHOSEN 2 Gentle Bus" ] || fail "menu choice: $choice"

command quit
waitfor '^CLOSED' 15 || fail "the host did not close the editor and quit"
wait "$hostpid"
hostpid=
echo "PASS: child window inside the host, pixels on screen, knob drag, wheel, menu choice"
exit 0
