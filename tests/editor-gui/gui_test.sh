#!/usr/bin/env bash
# gui_test.sh SCENARIO GUIHOST.exe PLUGIN.dll BITMAPS-DIR WORK-DIR BITS SITE-URL
#
# Drives the real Windows editor under wine with xdotool, through guihost.exe, which loads the
# plug-in through its entry point and logs what happens. Scenarios:
#   window  the editor opens at 660 x 289 and shows the background and the controls (screenshot)
#   drag    a drag on the Threshold knob reaches the host as beginEdit, automate, endEdit; so does
#           a notch of the wheel over it, 1% of its travel
#   save    "Save New Preset As...", a typed name and Return write <name>.prg in the preset folder
#   savefail with a file where the preset folder belongs, the save shows a warning box saying why,
#           which closes with Return
#   about   the About box appears with its text and goes with Return
#   web     "Halvo Website" reaches the (stub) browser with the page's address
#   modalabout the host closes the editor while the About box is up (the box has no owner, so the
#           host's window stays usable), the box goes with Return, the editor opens again and
#           takes a click; then the same with the whole effect closed meanwhile and a new one made
#   modalsave the same while the Save-As dialog waits: with only the editor closed the typed name
#           is still saved, with the effect closed nothing is
#   modalmenu the same while the maker menu itself is open (TrackPopupMenu's loop)
#   hidpi   in a copy of the prefix with the display at 192 dpi (LogPixels), the editor's rectangle
#           and window are 1320 x 578 and a click at a button's 200% place reaches it
#   size    the maker menu shows its check mark on "Size: Automatic"; "Size: 150%" from it asks the
#           host for 990 x 434 and the window takes that size; the next instance's editor opens
#           at it, its menu's mark on "Size: 150%"
# The editor's settings file is the test's own (VELTRAN_GUI_SETTINGS), never the prefix's.
# Exit 77 (skipped) without an X display or the tools; every wait is bounded, and wine runs under
# timeout, so no modal loop can hang the run.
set -uo pipefail

scenario=$1 host=$2 plugin=$3 bitmaps=$4 work=$5 bits=$6 site=$7
skip() { echo "gui_test: skipped: $*"; exit 77; }
fail() {
  echo "gui_test[$scenario/$bits]: FAILED: $*" >&2
  [ -f "$log" ] && sed 's/^/  log: /' "$log" >&2
  exit 1
}

[ -n "${DISPLAY:-}" ] || skip "DISPLAY is not set"
for tool in wine xdotool import convert compare; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
xdpyinfo >/dev/null 2>&1 || skip "no X server on $DISPLAY"

root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/.wine-ci}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$work"
log=$work/$scenario-$bits.log
export VELTRAN_BROWSER_LOG=$work/browser-$scenario-$bits.log
rm -f "$log" "$log.stop" "$VELTRAN_BROWSER_LOG"

# Waits up to $1 seconds for the extended regular expression $2 in the log.
wait_for() {
  local tries=$(($1 * 10))
  while ! grep -qE "$2" "$log" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || fail "the host ended while waiting for '$2'"
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "no '$2' in the log"
    sleep 0.1
  done
}
# Waits up to $1 seconds until the log has $2 lines matching the extended regular expression $3.
wait_count() {
  local tries=$(($1 * 10))
  while [ "$(grep -cE "$3" "$log" 2>/dev/null)" -lt "$2" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the host ended while waiting for $2 x '$3'"
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "fewer than $2 x '$3' in the log"
    sleep 0.1
  done
}
# Presses Return until the log has $1 lines matching $2, at most five times two seconds: a box is
# logged as it is activated, and under load a key sent before wine has handed it the X focus is
# lost. The box's one button makes a second press harmless.
dismiss() {
  local i t
  for ((i = 0; i < 5; i++)); do
    xdotool key Return
    for ((t = 0; t < 20; t++)); do
      [ "$(grep -cE "$2" "$log" 2>/dev/null)" -ge "$1" ] && return 0
      sleep 0.1
    done
  done
  fail "Return did not close the box (no $1 x '$2' in the log)"
}
# Waits up to $1 seconds until the X input focus is on a window named $2. The host logs a box as
# wine activates it, and wine hands it the X focus only after that: keys typed in between go to
# the window that had the focus, and on a loaded machine the gap is long enough to lose a name or
# its Return.
wait_focus() {
  local tries=$(($1 * 10)) focus
  until focus=$(xdotool getwindowfocus 2>/dev/null) && [ "$(xdotool getwindowname "$focus" 2>/dev/null)" = "$2" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the host ended while waiting for the focus on '$2'"
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the X focus never reached '$2' (it is on '$(xdotool getwindowfocus getwindowname 2>&1)')"
    sleep 0.1
  done
}
field() { grep -m1 "^$1 " "$log" | tr -d '\r' | cut -d' ' -f"$2"; }
# Pixels that differ between two pictures (ImageMagick prints the count on stderr).
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

settings=$work/settings-$scenario-$bits
rm -rf "$settings"
export VELTRAN_GUI_SETTINGS="Z:${settings//\//\\}"

# The display at 192 dpi: a copy of the prefix with LogPixels 192, its own wineserver ended with
# the test, so that every other test keeps the prefix at 96.
hidpi_prefix=
if [ "$scenario" = hidpi ]; then
  hidpi_prefix=$work/prefix-192-$bits
  rm -rf "$hidpi_prefix"
  cp -a "$WINEPREFIX" "$hidpi_prefix" || fail "cannot copy the prefix"
  export WINEPREFIX=$hidpi_prefix
  end_prefix() { wineserver -k 2>/dev/null; rm -rf "$hidpi_prefix"; }
  trap end_prefix EXIT
  for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    timeout 60 wine reg add "$key" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 || fail "cannot set LogPixels"
  done
  wineserver -w  # the registry written out before the host starts
fi

# Starts the host and waits until the editor is open; ox, oy: the editor's screen origin.
start_host() {
  timeout -k 5 90 wine "$host" "$plugin" "Z:${log//\//\\}" </dev/null >"$work/$scenario-$bits.out" 2>&1 &
  pid=$!
  wait_for 60 '^OPENED'
  ox=$(field ORIGIN 2)
  oy=$(field ORIGIN 3)
  # Other programs' windows may share the screen: bring the host's to the front before looking at
  # it or typing into it.
  title=$(grep -m1 '^TITLE ' "$log" | tr -d '\r' | cut -d' ' -f2-)
  for wid in $(xdotool search --name "^$title\$" 2>/dev/null); do timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null; done
  xdotool mousemove $((ox + 100)) $((oy + 40)) sleep 0.3
}
# Has the host close the editor and the effect and quit, and checks that it did so cleanly.
stop_host() {
  touch "$log.stop"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "the host exited with $status"
  grep -q '^CLOSED' "$log" || fail "the editor and the effect were not closed"
}
start_host

preset_root="$WINEPREFIX/drive_c/Program Files"
[ "$bits" = 32 ] && preset_root="$WINEPREFIX/drive_c/Program Files (x86)"
preset_folder="$preset_root/Halvo/Plug-In Settings/Veltran"

# Opens the menu whose button is at window point ($1, $2) and picks its entry after $3 Downs, once
# the host has logged the menu on the screen; then waits for it to close.
choose() {
  local menus
  menus=$(grep -c '^MENU SHOWN' "$log")
  xdotool mousemove $((ox + $1)) $((oy + $2)) sleep 0.2 click 1
  wait_count 10 $((menus + 1)) '^MENU SHOWN'
  local keys=()
  for ((i = 0; i < $3; ++i)); do keys+=(Down); done
  xdotool key --delay 80 "${keys[@]}" Return
  wait_count 10 $((menus + 1)) '^MENU CLOSED'
}

# The host runs the command $1 at its next idle, also inside a modal loop of the editor.
send() { echo "$1" > "$log.cmd.tmp" && mv "$log.cmd.tmp" "$log.cmd"; }
count() { grep -c -- "$1" "$log" 2>/dev/null; }
# Has the host do $1 (close or closeeffect) while a dialog waits, and waits until it is done.
host_closes() {
  local done=CLOSED-EDITOR
  [ "$1" = closeeffect ] && done=CLOSED-EFFECT
  local before
  before=$(count "^$done")
  send "$1"
  wait_count 10 $((before + 1)) "^$done"
}
# Opens the editor again (a new effect first after closeeffect) and checks that it takes a click
# on the bypass button.
host_reopens() {
  local opened lines
  opened=$(count '^OPENED-AGAIN')
  if [ "$1" = closeeffect ]; then send neweffect; else send open; fi
  wait_count 10 $((opened + 1)) '^OPENED-AGAIN'
  lines=$(count '')
  xdotool mousemove $((ox + 580)) $((oy + 134)) sleep 0.2 click 1
  local tries=100
  until tail -n +$((lines + 1)) "$log" | grep -q '^AUTOMATE 1 '; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the editor opened again takes no clicks (after $1)"
    sleep 0.1
  done
}

case $scenario in
  window)
    grep -q '^RECT 0 0 660 289' "$log" || fail "the editor's rectangle is not 660 x 289"
    grep -q '^CHILD 660 289' "$log" || fail "the editor's window is not 660 x 289"
    sleep 0.5
    import -window root "$work/screen-$bits.png"
    convert "$work/screen-$bits.png" -crop "660x289+$ox+$oy" +repage "$work/window-$bits.png"
    # A part of the background that no control covers shows the background bitmap exactly.
    convert "$work/window-$bits.png" -crop 44x90+10+40 +repage "$work/plain-$bits.png"
    convert "$bitmaps/10001.bmp" -crop 44x90+10+40 +repage "$work/plain-ref.png"
    [ "$(differing "$work/plain-$bits.png" "$work/plain-ref.png")" = 0 ] || fail "the background is not shown"
    # The Threshold knob shows the frame of its parameter's value: floor(v * 64) of 65.
    knob_frame=$(awk -v v="$(field 'PARAM 2' 3)" 'BEGIN { printf "%d", int(v * 64) }')
    convert "$work/window-$bits.png" -crop 67x67+230+67 +repage "$work/knob-$bits.png"
    convert "$bitmaps/10002.bmp" -crop "67x67+0+$((knob_frame * 67))" +repage "$work/knob-ref.png"
    [ "$(differing "$work/knob-$bits.png" "$work/knob-ref.png")" = 0 ] || fail "the knob does not show frame $knob_frame"
    # The preset name: cyan text in a black box.
    cyan=$(convert "$work/window-$bits.png" -crop 170x14+245+7 +repage txt:- | grep -ci '#00FFFF')
    [ "$cyan" -gt 20 ] || fail "no preset name in the name display ($cyan cyan pixels)"
    ;;
  drag)
    start=$(field 'PARAM 2' 3)
    x=$((ox + 263))
    xdotool mousemove "$x" $((oy + 110)) sleep 0.1 mousedown 1 sleep 0.1
    for y in 105 100 95 90 85 80; do xdotool mousemove "$x" $((oy + y)) sleep 0.05; done
    xdotool sleep 0.1 mouseup 1
    wait_for 10 '^ENDEDIT 2$'
    grep -q '^BEGINEDIT 2$' "$log" || fail "no beginEdit for the knob"
    last=$(grep '^AUTOMATE 2 ' "$log" | tail -n 1 | cut -d' ' -f3)
    [ -n "$last" ] || fail "the host received no audioMasterAutomate for parameter 2"
    awk -v a="$last" -v b="$start" 'BEGIN { exit !(a > b + 0.1) }' || fail "the knob went from $start to $last only"
    # One notch of the wheel over the knob: a gesture of its own, 1% of the travel up.
    lines=$(grep -c '' "$log")
    xdotool mousemove "$x" $((oy + 100)) sleep 0.2 click 4
    wait_count 10 2 '^ENDEDIT 2'
    wheel=$(tail -n +$((lines + 1)) "$log" | tr -d '\r' | grep -E '^(BEGINEDIT|ENDEDIT|AUTOMATE) ')
    [ "$(echo "$wheel" | cut -d' ' -f1-2 | tr '\n' ,)" = "BEGINEDIT 2,AUTOMATE 2,ENDEDIT 2," ] ||
      fail "the wheel's gesture: $(echo "$wheel" | tr '\n' ,)"
    notched=$(echo "$wheel" | grep '^AUTOMATE 2 ' | cut -d' ' -f3)
    awk -v a="$notched" -v b="$last" 'BEGIN { e = a - b - 0.01; exit !(e > -0.0001 && e < 0.0001) }' ||
      fail "one notch moved the knob from $last to $notched"
    ;;
  save)
    name="Gui Saved $bits-$$"
    choose 200 14 1
    wait_for 10 '^ACTIVATE #32770\|Save Preset As\|'
    wait_focus 30 'Save Preset As'
    xdotool type --delay 30 "$name"
    xdotool key Return
    wait_for 10 '^UPDATEDISPLAY'
    tries=50
    until [ -f "$preset_folder/$name.prg" ]; do
      tries=$((tries - 1))
      [ "$tries" -gt 0 ] || fail "no '$name.prg' in $preset_folder"
      sleep 0.1
    done
    size=$(stat -c %s "$preset_folder/$name.prg")
    rm -f "$preset_folder/$name.prg"
    [ "$size" = 72 ] || fail "'$name.prg' holds $size bytes"
    ;;
  savefail)
    # A file stands where the preset folder belongs, so it can't be made; it is put back however
    # the test ends.
    aside="$preset_folder.aside-$$"
    restore() { rm -f "$preset_folder"; [ -d "$aside" ] && mv "$aside" "$preset_folder"; }
    trap restore EXIT
    [ -d "$preset_folder" ] && mv "$preset_folder" "$aside"
    mkdir -p "$(dirname "$preset_folder")" && : > "$preset_folder"
    redraws=$(grep -c '^UPDATEDISPLAY' "$log")
    choose 200 14 1
    wait_for 10 '^ACTIVATE #32770\|Save Preset As\|'
    wait_focus 30 'Save Preset As'
    xdotool type --delay 30 "Nowhere"
    xdotool key Return
    # The warning box, owned by the editor's window, says why.
    wait_for 10 '^ACTIVATE #32770\|Veltran\|.*could not be saved'
    dismiss 1 '^DESTROY #32770\|Veltran'
    [ "$(grep -c '^UPDATEDISPLAY' "$log")" = "$redraws" ] || fail "a save that wrote nothing told the host to redraw"
    [ -f "$preset_folder" ] || fail "the file in the folder's place went"
    ;;
  about)
    choose 457 14 1
    wait_for 10 '^ACTIVATE #32770\|\|About Veltran\|\|Version 3.4\|\|.'
    dismiss 1 '^DIALOG CLOSED'
    wait_for 10 '^DESTROY #32770\|$'
    ;;
  web)
    choose 457 14 2
    url="$site/index.html"
    tries=150
    until grep -qxF "$url" "$VELTRAN_BROWSER_LOG" 2>/dev/null; do
      tries=$((tries - 1))
      [ "$tries" -gt 0 ] || fail "the browser was not asked for $url ($(cat "$VELTRAN_BROWSER_LOG" 2>/dev/null))"
      sleep 0.1
    done
    ;;
  modalabout)
    for how in close closeeffect; do
      boxes=$(count '^DIALOG SHOWN $')
      choose 457 14 1
      wait_count 10 $((boxes + 1)) '^DIALOG SHOWN $'
      host_closes "$how"
      dismiss $((boxes + 1)) '^DIALOG CLOSED $'
      host_reopens "$how"
    done
    ;;
  modalsave)
    for how in close closeeffect; do
      name="Modal $how $bits-$$"
      dialogs=$(count '^DIALOG SHOWN Save Preset As')
      choose 200 14 1
      wait_count 10 $((dialogs + 1)) '^DIALOG SHOWN Save Preset As'
      host_closes "$how"
      wait_focus 30 'Save Preset As'
      xdotool type --delay 30 "$name"
      xdotool key Return
      wait_count 10 $((dialogs + 1)) '^DIALOG CLOSED Save Preset As'
      if [ "$how" = close ]; then
        tries=50
        until [ -f "$preset_folder/$name.prg" ]; do
          tries=$((tries - 1))
          [ "$tries" -gt 0 ] || fail "the name typed while the editor closed was not saved"
          sleep 0.1
        done
      else
        sleep 0.5
        [ ! -e "$preset_folder/$name.prg" ] || fail "a save went on after its effect was closed"
      fi
      rm -f "$preset_folder/$name.prg"
      host_reopens "$how"
    done
    ;;
  hidpi)
    grep -q '^RECT 0 0 1320 578' "$log" || fail "at 192 dpi the editor's rectangle is $(field RECT 2-)"
    grep -q '^CHILD 1320 578' "$log" || fail "at 192 dpi the editor's window is $(field CHILD 2-)"
    # The bypass button at its 200% place.
    xdotool mousemove $((ox + 1160)) $((oy + 268)) sleep 0.2 click 1
    wait_for 10 '^AUTOMATE 1 '
    ;;
  size)
    # "Size: 150%": the ninth entry a Down reaches (the menu skips its separators); entry 12 of the
    # menu, Automatic entry 9.
    choose 457 14 9
    [ "$(grep '^MENU CHECKED' "$log" | tr -d '\r')" = "MENU CHECKED 9" ] ||
      fail "the Size entries' mark: $(grep '^MENU CHECKED' "$log" | tr '\r\n' '  ')"
    wait_for 10 '^SIZEWINDOW 990 434'
    sleep 0.5
    send size
    wait_count 10 2 '^CHILD '
    [ "$(grep '^CHILD ' "$log" | tail -n 1 | tr -d '\r')" = "CHILD 990 434" ] ||
      fail "after Size: 150% the editor's window is $(grep '^CHILD ' "$log" | tail -n 1)"
    stop_host
    grep -qx 'size=150' "$settings/Halvo/Veltran/settings.txt" || fail "the choice was not remembered"
    # The next instance: its rectangle and its window at the choice.
    rm -f "$log" "$log.stop"
    start_host
    grep -q '^RECT 0 0 990 434' "$log" || fail "the next instance's rectangle is $(field RECT 2-)"
    grep -q '^CHILD 990 434' "$log" || fail "the next instance's window is $(field CHILD 2-)"
    # Its menu at the 150% place of the maker's button, closed without a choice.
    xdotool mousemove $((ox + 686)) $((oy + 21)) sleep 0.2 click 1
    wait_count 10 1 '^MENU SHOWN'
    xdotool key Escape
    wait_count 10 1 '^MENU CLOSED'
    [ "$(grep '^MENU CHECKED' "$log" | tr -d '\r')" = "MENU CHECKED 12" ] ||
      fail "the next instance's Size mark: $(grep '^MENU CHECKED' "$log" | tr '\r\n' '  ')"
    ;;
  modalmenu)
    for how in close closeeffect; do
      menus=$(count '^MENU SHOWN')
      xdotool mousemove $((ox + 457)) $((oy + 14)) sleep 0.2 click 1
      wait_count 10 $((menus + 1)) '^MENU SHOWN'
      host_closes "$how"
      # The menu goes with its owner window; Escape, should it stay, chooses nothing.
      xdotool key Escape
      wait_count 10 $((menus + 1)) '^MENU CLOSED'
      host_reopens "$how"
    done
    [ "$(count '^DIALOG SHOWN')" = 0 ] || fail "a menu closed under the host chose an entry"
    ;;
  *) fail "unknown scenario" ;;
esac

stop_host
echo "gui_test[$scenario/$bits]: passed"
