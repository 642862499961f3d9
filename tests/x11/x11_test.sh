#!/usr/bin/env bash
# x11_test.sh SCENARIO X11_HOST PLUGIN.so WORK-DIR OFFSCREEN-RENDERER SITE-URL
#
# Drives the editor's X11 window with xdotool through x11_host, on the X display in $DISPLAY
# (Xvfb with a window manager). Scenarios:
#   face    the demo face opens as a 660 x 289 child of the host's window and the screen shows
#           exactly the frame buffer; a drag turns a knob inside one begin/end edit with automation;
#           Ctrl+click puts it back to its default; each notch of the wheel (buttons 4 and 5) turns
#           it by 1% of its travel, 0.1% with Shift, as a gesture of its own, while the wheel over
#           a switch does nothing; a drag with Shift held turns it at a tenth of the speed
#   menu    the preset menu opens at the control's top edge, chooses by keyboard and by click, and
#           closes without a choice on Escape and on a click outside
# and, with the plug-in loaded through its entry point (VSTPluginMain):
#   window  the library claims an editor; its window opens as a 660 x 289 child and shows the
#           off-screen rendering of the same editor, pixel for pixel
#   drag    a drag on the Threshold knob reaches the host as beginEdit, automation, endEdit; so does
#           a notch of the wheel over it
#   save    "Save New Preset As...", 40 typed characters and Return write the first 31 as
#           <name>.prg; Escape saves nothing; "Save Current Preset" then saves without asking;
#           "Factory Setting" chosen from the preset menu by keyboard applies the program
#   savefail a save where the preset folder can't be made shows a warning box, which closes with
#           Return
#   about   the About box appears and goes with Return; the editor takes clicks again
#   web     "Halvo Website" (click) and "Check Updates" (keyboard) run a stub xdg-open with the URL
#           as its single argument
#   robust  100 open/close cycles while audio runs, every fifth with the parent destroyed under
#           the open editor; open twice without closing; idle after close
#   modalabout the host closes the editor while the About box is up (in the idle that the box's
#           loop gives it), the box goes with Return, the editor opens again and takes a click;
#           then the same with the whole effect closed meanwhile and a new one made
#   modalsave the same while the Save-As dialog waits: with only the editor closed the typed name
#           is still saved, with the effect closed nothing is
#   hidpi   on a display of the test's own with Xft.dpi 192 in its resources, effEditGetRect gives 1320 x 578 and the
#           window opens at that size; a 80-pixel drag on the Threshold knob at its place there
#           turns it as a 40-pixel one does at 100%; the maker's menu and the About box are twice
#           their 100% size; "Size: 100%" asks the host for 660 x 289 and the window has that size,
#           and the next instance opens at it, its About box half the 200% one
# Exit 77 (skipped) without a display or the tools. Every wait is bounded and the host has a
# watchdog of its own, so no modal loop can hang the run.
set -uo pipefail

scenario=$1 host=$2 plugin=$3 work=$4 render=${5:-} site=${6:-}
skip() { echo "x11_test: skipped: $*"; exit 77; }
[ -n "${DISPLAY:-}" ] || skip "DISPLAY is not set"
for tool in xdotool import convert compare xdpyinfo; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
xdpyinfo >/dev/null 2>&1 || skip "no X server on $DISPLAY"

dir=$work/$scenario
rm -rf "$dir" && mkdir -p "$dir"
log=$dir/host.log
hostpid=
display_pids=()
cleanup() {
  [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null
  for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT
fail() {
  echo "x11_test[$scenario]: FAILED: $*" >&2
  [ -f "$log" ] && sed 's/^/  log: /' "$log" >&2
  exit 1
}
waitfor() {  # pattern seconds [count]: until the log has count lines matching pattern
  local i c need=${3:-1}
  for ((i = 0; i < $2 * 10; i++)); do
    c=$(grep -c -- "$1" "$log" 2>/dev/null)
    [ "${c:-0}" -ge "$need" ] && return 0
    sleep 0.1
  done
  return 1
}
send() {  # command word; the host reads and deletes the file at its next idle
  echo "$1" > "$log.cmd.tmp" && mv "$log.cmd.tmp" "$log.cmd"
}
field() { grep "^$1 " "$log" | tail -1 | cut -d' ' -f2-; }
shown_size() { grep "^$1 SIZE " "$log" | tail -1 | cut -d' ' -f3-; }  # MENU or DIALOG: "w h"
pixel() { convert "$1" -format '%[hex:p{'"$2,$3"'}]' info: | cut -c1-6 | tr 'A-F' 'a-f'; }
shot() { sleep 0.5; import -window root "$1"; }
# The child's area of a screenshot against a picture of the frame: the count of differing pixels.
differing() {  # screenshot picture
  convert "$1" -crop "660x289+$ox+$oy" +repage "$dir/crop.png"
  compare -metric AE "$dir/crop.png" "$2" null: 2>&1 | cut -d' ' -f1
}
start_host() {  # mode [library]
  # A private preset folder, and the stub browser opener first in PATH.
  XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config PATH=$dir/stub:$PATH "$host" "$log" "$@" > "$dir/host.out" 2>&1 &
  hostpid=$!
  waitfor '^PAINTED' 20 || fail "the host never opened the editor"
  read -r ox oy < <(field ORIGIN)
  read -r hx hy < <(field HOSTORIGIN)
  [ "$(field CHILDREN)" = 1 ] || fail "the holder has $(field CHILDREN) child windows, not 1"
  [ "$(field PARENT)" = 1 ] || fail "the editor's window is not a child of the host's window"
  [ "$(field SIZE)" = "${expect_size:-660 289} viewable" ] || fail "the editor's window is $(field SIZE)"
  [ "$(field RECT)" = "${expect_size:-660 289}" ] || fail "effEditGetRect gives $(field RECT)"
}
stop_host() {
  send quit
  waitfor '^CLOSED$' 20 || fail "the host did not close the editor and quit"
  wait "$hostpid"; local rc=$?
  hostpid=
  [ $rc -eq 0 ] || fail "the host ended with $rc"
  grep -q 'X Error\|BadWindow' "$dir/host.out" && fail "X errors reached the host: $(cat "$dir/host.out")"
  return 0
}
click_at() {  # frame x y [modifier]
  if [ -n "${3:-}" ]; then
    xdotool mousemove $((ox + $1)) $((oy + $2)) sleep 0.2 keydown "$3" click 1 keyup "$3"
  else
    xdotool mousemove $((ox + $1)) $((oy + $2)) sleep 0.2 click 1
  fi
}

mkdir -p "$dir/data" "$dir/stub"
cat > "$dir/stub/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >> "$dir/opened.txt"
EOF
chmod +x "$dir/stub/xdg-open"
presets="$dir/data/Halvo/Plug-In Settings/Veltran"
# The host's watcher logs each menu and dialog of the editor as it takes input and as it goes
# (MENU SHOWN, MENU CLOSED, DIALOG SHOWN caption, DIALOG CLOSED caption): the script waits for
# those lines before it types or clicks into them.
count() { grep -c -- "$1" "$log" 2>/dev/null; }
open_menu() {  # frame x y: click a menu's control, then wait until its menu takes input
  local n
  n=$(count '^MENU SHOWN')
  click_at "$1" "$2"
  waitfor '^MENU SHOWN' 10 $((n + 1)) || fail "no menu appeared at ($1, $2)"
}
menu_closed() {  # every menu shown so far has gone
  waitfor '^MENU CLOSED' 10 "$(count '^MENU SHOWN')" || fail "the menu stayed open"
}
dialog_shown() {  # caption [count]: until the count-th dialog with that caption takes input
  waitfor "^DIALOG SHOWN $1\$" 10 "${2:-1}" || fail "no dialog '$1' appeared"
}
dialog_closed() {  # every dialog shown so far has gone
  waitfor '^DIALOG CLOSED' 10 "$(count '^DIALOG SHOWN')" || fail "the dialog stayed open"
}
menu_entry() {  # control-left control-top entry-centre-y: click an entry of a menu opened there
  xdotool mousemove $((ox + $1 + 40)) $((oy + $2 + $3)) sleep 0.2 click 1
  menu_closed
}
notch() {  # button [key]: one notch of the wheel over the threshold knob, then its gesture's end
  local ends
  ends=$(count '^HOST END 2')
  if [ -n "${2:-}" ]; then
    xdotool mousemove $((ox + 263)) $((oy + 100)) sleep 0.2 keydown "$2" click "$1" keyup "$2"
  else
    xdotool mousemove $((ox + 263)) $((oy + 100)) sleep 0.2 click "$1"
  fi
  waitfor '^HOST END 2' 10 $((ends + 1)) || fail "no gesture for the wheel (button $1 ${2:-})"
}
# Has the host do $1 (close or closeeffect) while a dialog waits, and waits until it is done.
host_closes() {
  local done=CLOSED-EDITOR
  [ "$1" = closeeffect ] && done=CLOSED-EFFECT
  local before
  before=$(count "^$done")
  send "$1"
  waitfor "^$done" 10 $((before + 1)) || fail "the host did not $1 while the dialog waited"
}
# Opens the editor again (a new effect first after closeeffect) and checks that it takes a click
# on the bypass button.
host_reopens() {
  local opened lines i
  opened=$(count '^OPENED')
  if [ "$1" = closeeffect ]; then send neweffect; else send open; fi
  waitfor '^OPENED' 10 $((opened + 1)) || fail "the editor did not open again after $1"
  [ "$(field CHILDREN)" = 1 ] || fail "after $1 and opening again: $(field CHILDREN) windows"
  lines=$(count '')
  click_at 580 134
  for ((i = 0; i < 50; i++)); do
    tail -n +$((lines + 1)) "$log" | grep -q '^AUTOMATE 1 ' && return 0
    sleep 0.1
  done
  fail "the editor opened again takes no clicks (after $1)"
}
save_menu() { open_menu 200 14; }   # saveMenu (183, 6, 222, 23), opens at (183, 6)
maker_menu() { open_menu 455 14; }  # makerMenu (438, 6, 477, 22), opens at (438, 6)

case $scenario in
face)
  start_host face
  shot "$dir/opened.png"
  n=$(differing "$dir/opened.png" "$(field FRAME)")
  [ "$n" = 0 ] || fail "$n pixels on the screen differ from the frame buffer"
  [ "$(pixel "$dir/opened.png" $((ox - 5)) $((oy + 5)))" = 008000 ] || fail "the host's own window is not around the child"
  [ -n "${VELTRAN_X11_SHOT:-}" ] && cp "$dir/opened.png" "$VELTRAN_X11_SHOT"

  # Drag the threshold knob (230, 67, 67 x 67) up by 40 pixels in small steps. On a display that
  # has just started, the window manager may still take the first press: a drag that reaches the
  # editor not at all is made again (one that reaches it shows as a whole gesture, checked below).
  for ((try = 1; try <= 3; try++)); do
    xdotool mousemove $((ox + 263)) $((oy + 100)) sleep 0.2 mousedown 1 sleep 0.1
    for ((d = 4; d <= 40; d += 4)); do xdotool mousemove $((ox + 263)) $((oy + 100 - d)) sleep 0.05; done
    xdotool mouseup 1
    waitfor '^HOST END 2' 5 && break
    [ "$(count '^HOST BEGIN 2')" = 0 ] || fail "a drag began an edit it did not end"
  done
  [ "$(count '^HOST END 2')" = 1 ] || fail "no endEdit for the knob"
  last=$(grep '^AUTOMATE 2 ' "$log" | tail -1 | cut -d' ' -f3)
  [ -n "$last" ] || fail "the drag sent the host no automation"
  awk -v v="$last" 'BEGIN { exit !(v > 0.40 && v < 0.50) }' || fail "knob value $last after a 40-pixel drag from 0.25"
  order=$(grep -E '^(HOST (BEGIN|END)|AUTOMATE 2 )' "$log" | sed 's/ [0-9.]*$//' | uniq | tr '\n' ,)
  [ "$order" = "HOST BEGIN,AUTOMATE 2,HOST END," ] || fail "edit gesture order: $order"
  send sample
  waitfor '^SAMPLED' 5 || fail "no sample after the drag"
  shot "$dir/dragged.png"
  n=$(differing "$dir/dragged.png" "$(field FRAME)")
  [ "$n" = 0 ] || fail "after the drag, $n pixels on the screen differ from the frame buffer"
  [ "$(compare -metric AE "$dir/opened.png" "$dir/dragged.png" null: 2>&1 | cut -d' ' -f1)" != 0 ] ||
    fail "the screen looks the same after the drag"

  # Ctrl+click returns the knob to its default value.
  click_at 263 100 ctrl
  waitfor '^AUTOMATE 2 0.2500' 5 || fail "Ctrl+click did not reset the knob: $(grep '^AUTOMATE 2' "$log" | tail -1)"

  # The wheel over the bypass switch first: the knob's gestures after it show that it was handled.
  lines=$(count '')
  xdotool mousemove $((ox + 580)) $((oy + 134)) sleep 0.2 click 4 click 5
  ends=$(count '^HOST END 2')
  notch 4
  notch 5 shift
  order=$(tail -n +$((lines + 1)) "$log" | grep -E '^(HOST (BEGIN|END)|AUTOMATE) ' | sed 's/ [-0-9.]*$//' | tr '\n' ,)
  [ "$order" = "HOST BEGIN,AUTOMATE 2,HOST END,HOST BEGIN,AUTOMATE 2,HOST END," ] ||
    fail "the wheel over the switch and two notches over the knob: $order"
  [ "$(tail -n +$((lines + 1)) "$log" | grep '^AUTOMATE 2 ' | cut -d' ' -f3 | tr '\n' ' ')" = "0.2600 0.2590 " ] ||
    fail "a notch up, then one down with Shift, from 0.25: $(grep '^AUTOMATE 2 ' "$log" | tail -2 | tr '\n' ' ')"

  # 40 pixels up with Shift held: a tenth of the 0.2 that a plain drag gives.
  xdotool mousemove $((ox + 263)) $((oy + 100)) sleep 0.2 keydown shift mousedown 1 sleep 0.1
  for ((d = 4; d <= 40; d += 4)); do xdotool mousemove $((ox + 263)) $((oy + 100 - d)) sleep 0.05; done
  xdotool mouseup 1 keyup shift
  waitfor '^HOST END 2' 10 $((ends + 3)) || fail "no endEdit for the Shift drag"
  fine=$(grep '^AUTOMATE 2 ' "$log" | tail -1 | cut -d' ' -f3)
  awk -v v="$fine" 'BEGIN { exit !(v > 0.2785 && v < 0.2795) }' || fail "knob value $fine after a 40-pixel Shift drag from 0.259"
  stop_host
  echo "PASS: child window, pixels on screen, knob drag with automation, Ctrl+click default, wheel, Shift drag"
  ;;
menu)
  start_host face
  # The preset menu (245, 7, 415, 21), style 0x200: the list opens at the control's top-left.
  open_menu 300 14
  shot "$dir/menu.png"
  [ "$(pixel "$dir/menu.png" $((ox + 245 + 10)) $((oy + 7 + 10)))" = f2f2f2 ] ||
    fail "no menu face at the control's top-left corner: $(pixel "$dir/menu.png" $((ox + 255)) $((oy + 17)))"
  [ "$(pixel "$dir/menu.png" $((ox + 245)) $((oy + 7)))" = 979797 ] || fail "the menu's corner is not at (245, 7)"
  xdotool key Down sleep 0.1 key Down sleep 0.1 key Return
  menu_closed
  waitfor '^CHOSEN ' 10 || fail "no choice came back from the keyboard"
  [ "$(grep '^CHOSEN ' "$log" | tail -1)" = "CHOSEN 2 Gentle Bus" ] || fail "keyboard choice: $(grep '^CHOSEN ' "$log" | tail -1)"

  # Entries are 20 pixels high after a 2-pixel border, a separator 7: "Vocal Rider" spans 49 to 69.
  open_menu 300 14
  xdotool mousemove $((ox + 300)) $((oy + 7 + 59)) sleep 0.2 click 1
  menu_closed
  waitfor '^CHOSEN ' 10 2 || fail "no choice came back from the click"
  [ "$(grep '^CHOSEN ' "$log" | tail -1)" = "CHOSEN 3 Vocal Rider" ] || fail "click choice: $(grep '^CHOSEN ' "$log" | tail -1)"

  # Escape, and a click outside: closed without a choice, and the window takes clicks again.
  open_menu 300 14
  xdotool key Escape
  menu_closed
  open_menu 300 14
  xdotool mousemove $((hx + 5)) $((hy + 5)) sleep 0.2 click 1
  menu_closed
  shot "$dir/closed.png"
  [ "$(pixel "$dir/closed.png" $((ox + 255)) $((oy + 17)))" != f2f2f2 ] || fail "the menu is still on the screen"
  [ "$(grep -c '^CHOSEN ' "$log")" = 2 ] || fail "a dismissed menu made a choice: $(grep '^CHOSEN ' "$log" | tail -1)"
  click_at 580 134
  waitfor '^AUTOMATE 1 ' 5 || fail "the window takes no clicks after the menus"
  stop_host
  echo "PASS: preset menu placed at the control, chosen by keyboard and click, dismissed by Escape and outside click"
  ;;
window)
  start_host plugin "$plugin"
  [ $(($(field FLAGS) & 1)) = 1 ] || fail "the library claims no editor (flags $(field FLAGS))"
  XDG_DATA_HOME=$dir/data "$render" "$dir/offscreen.ppm" || fail "the off-screen rendering failed"
  shot "$dir/opened.png"
  n=$(differing "$dir/opened.png" "$dir/offscreen.ppm")
  [ "$n" = 0 ] || fail "$n pixels of the window differ from the off-screen rendering"
  # With a loud tone playing, the idles move the meters on the screen: the left tube glows.
  send audio
  waitfor '^AUDIO' 5 || fail "the host did not start the audio"
  sleep 1
  shot "$dir/playing.png"
  tube="37x62+$((ox + 533))+$((oy + 54))"
  convert "$dir/opened.png" -crop "$tube" +repage "$dir/tube-rest.png"
  convert "$dir/playing.png" -crop "$tube" +repage "$dir/tube-playing.png"
  n=$(compare -metric AE "$dir/tube-rest.png" "$dir/tube-playing.png" null: 2>&1 | cut -d' ' -f1)
  [ "$n" -gt 100 ] || fail "the tube did not move on the screen while audio played ($n pixels changed)"
  [ -n "${VELTRAN_X11_SHOT:-}" ] && cp "$dir/playing.png" "$VELTRAN_X11_SHOT"
  stop_host
  echo "PASS: the library's editor opens as a 660 x 289 child showing the off-screen rendering"
  ;;
drag)
  start_host plugin "$plugin"
  xdotool mousemove $((ox + 263)) $((oy + 100)) sleep 0.2 mousedown 1 sleep 0.1
  for ((d = 4; d <= 40; d += 4)); do xdotool mousemove $((ox + 263)) $((oy + 100 - d)) sleep 0.05; done
  xdotool mouseup 1
  waitfor '^HOST END 2' 10 || fail "no endEdit for the knob"
  # From the painted window on: the factory program's reports at construction come before.
  order=$(sed -n '/^PAINTED/,$p' "$log" | grep -E '^(HOST (BEGIN|END)|AUTOMATE 2 )' | sed 's/ [-0-9.]*$//' | uniq |
    tr '\n' ,)
  [ "$order" = "HOST BEGIN,AUTOMATE 2,HOST END," ] || fail "edit gesture order: $order"
  [ "$(sed -n '/^PAINTED/,$p' "$log" | grep -c '^AUTOMATE 2 ')" -ge 3 ] || fail "the drag sent too few automation reports"
  last=$(grep '^AUTOMATE 2 ' "$log" | tail -1 | cut -d' ' -f3)
  lines=$(count '')
  notch 4
  wheel=$(tail -n +$((lines + 1)) "$log" | grep -E '^(HOST (BEGIN|END)|AUTOMATE) ')
  [ "$(echo "$wheel" | sed 's/ [-0-9.]*$//' | tr '\n' ,)" = "HOST BEGIN,AUTOMATE 2,HOST END," ] ||
    fail "the wheel's gesture: $(echo "$wheel" | tr '\n' ,)"
  awk -v a="$(echo "$wheel" | grep '^AUTOMATE 2 ' | cut -d' ' -f3)" -v b="$last" \
    'BEGIN { e = a - b - 0.01; exit !(e > -0.0001 && e < 0.0001) }' || fail "one notch moved the knob from $last: $wheel"
  stop_host
  echo "PASS: a knob drag and a notch of the wheel reach the host as beginEdit, automation, endEdit"
  ;;
hidpi)
  # A display of the test's own, with its resources as a desktop at 200% sets them: every other
  # editor on the shared display (other tests') keeps its 96 dpi.
  command -v Xvfb >/dev/null && command -v openbox >/dev/null || skip "Xvfb or openbox is missing"
  Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>&1 &
  display_pids+=($!)
  for ((i = 0; i < 100; i++)); do grep -q '[0-9]' "$dir/display" 2>/dev/null && break; sleep 0.1; done
  export DISPLAY=:$(tr -dc '0-9' <"$dir/display")
  for ((i = 0; i < 100; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox --sm-disable </dev/null >/dev/null 2>&1 &
  display_pids+=($!)
  # The window manager is up once it names its window on the root (xprop says "no such atom" before).
  wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for ((i = 0; i < 100; i++)); do wm_up && break; sleep 0.1; done
  wm_up || fail "no window manager on the test's own display"
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
  expect_size="1320 578" start_host plugin "$plugin"
  xdotool mousemove $((ox + 526)) $((oy + 200)) sleep 0.2 mousedown 1 sleep 0.1
  for ((d = 8; d <= 80; d += 8)); do xdotool mousemove $((ox + 526)) $((oy + 200 - d)) sleep 0.05; done
  xdotool mouseup 1
  waitfor '^HOST END 2' 10 || fail "no endEdit for the knob at its 200% place"
  first=$(sed -n '/^PAINTED/,$p' "$log" | grep '^AUTOMATE 2 ' | head -1 | cut -d' ' -f3)
  last=$(grep '^AUTOMATE 2 ' "$log" | tail -1 | cut -d' ' -f3)
  awk -v v="$last" 'BEGIN { exit !(v > 0.15 && v < 0.25) }' || fail "knob value $last after an 80-pixel drag at 200% (first $first)"
  # The maker's menu and the About box at the editor's scale: the menu's eleven entries and four
  # separators are 504 pixels at 200% (252 at 100%).
  open_menu 910 28
  [ "$(shown_size MENU | cut -d' ' -f2)" = 504 ] || fail "the maker's menu at 200% is $(shown_size MENU)"
  xdotool key Down sleep 0.1 key Return  # "About Veltran..."
  menu_closed
  dialog_shown ""
  read -r about200w about200h < <(shown_size DIALOG)
  xdotool key Return
  dialog_closed
  # "Size: 100%" (the fifth entry from the end): the host is asked for 660 x 289 and the editor
  # opens again at that size.
  open_menu 910 28
  xdotool key End sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 key Return
  menu_closed
  waitfor '^SIZEWINDOW 660 289$' 10 || fail "the Size choice asked the host for no 660 x 289"
  sleep 0.5
  send sample
  waitfor '^SAMPLED' 10 || fail "the host did not sample the window"
  [ "$(field SIZE)" = "660 289 viewable" ] || fail "after Size: 100% the editor's window is $(field SIZE)"
  stop_host
  # The next instance opens at the user's choice over the display's 192 dpi, and so do its boxes.
  grep -qx 'size=100' "$dir/config/Halvo/Veltran/settings.txt" || fail "the choice was not remembered"
  rm -f "$log"
  expect_size="660 289" start_host plugin "$plugin"
  maker_menu
  [ "$(shown_size MENU | cut -d' ' -f2)" = 252 ] || fail "the maker's menu at 100% is $(shown_size MENU)"
  xdotool key Down sleep 0.1 key Return
  menu_closed
  dialog_shown ""
  read -r about100w about100h < <(shown_size DIALOG)
  xdotool key Return
  dialog_closed
  [ "$about200w $about200h" = "$((about100w * 2)) $((about100h * 2))" ] ||
    fail "the About box is $about200w x $about200h at 200%, $about100w x $about100h at 100%"
  stop_host
  echo "PASS: at Xft.dpi 192 the editor, its menu and its About box open at 200% and a knob turns at its place there; Size: 100% resizes the window and the next instance opens at it"
  ;;
save)
  start_host plugin "$plugin"
  name40="Forty characters of a preset name, typed"
  save_menu
  menu_entry 183 6 12  # "Save New Preset As..."
  dialog_shown "Save Preset As"
  shot "$dir/dialog.png"
  xdotool type --delay 15 "$name40"
  xdotool key Return
  dialog_closed
  want="$presets/${name40:0:31}.prg"
  for ((i = 0; i < 50; i++)); do [ -f "$want" ] && break; sleep 0.1; done
  [ -f "$want" ] || fail "no preset file '${name40:0:31}.prg': $(ls "$presets" 2>&1)"
  [ "$(stat -c %s "$want")" = 72 ] || fail "the preset file is $(stat -c %s "$want") bytes"

  save_menu
  menu_entry 183 6 12
  dialog_shown "Save Preset As" 2
  xdotool type --delay 15 "Not saved"
  xdotool key Escape
  dialog_closed
  [ ! -e "$presets/Not saved.prg" ] || fail "Escape saved the preset"

  # The current record now bears the typed name: "Save Current Preset" writes it without asking.
  touch -d '2000-01-01' "$want"
  save_menu
  xdotool key Down sleep 0.1 key Down sleep 0.1 key Return
  menu_closed
  for ((i = 0; i < 50; i++)); do [ "$(stat -c %Y "$want")" -gt 946684800 ] && break; sleep 0.1; done
  [ "$(stat -c %Y "$want")" -gt 946684800 ] || fail "Save Current Preset did not write the file again"
  [ "$(count '^DIALOG SHOWN')" = 2 ] || fail "Save Current Preset asked for a name"
  [ "$(ls "$presets" | wc -l)" = 1 ] || fail "unexpected preset files: $(ls "$presets")"

  # The preset menu, by keyboard: Home and Return choose "Factory Setting", which sets all nine
  # parameters again and reports each to the host.
  before=$(grep -c '^AUTOMATE 8 ' "$log")
  open_menu 300 14
  xdotool key Home sleep 0.1 key Return
  waitfor '^AUTOMATE 8 ' 5 $((before + 1)) || fail "choosing Factory Setting from the preset menu applied nothing"
  stop_host
  echo "PASS: the Save-As dialog takes a typed name (first 31 characters), Escape cancels, Save Current Preset"
  ;;
savefail)
  # A file stands where the maker's folder of the presets belongs: the folder can't be made.
  : > "$dir/data/Halvo"
  start_host plugin "$plugin"
  save_menu
  menu_entry 183 6 12  # "Save New Preset As..."
  dialog_shown "Save Preset As"
  xdotool type --delay 15 "Nowhere"
  xdotool key Return
  dialog_shown "Veltran"  # the warning box, owned by the editor's window
  shot "$dir/message.png"
  xdotool key Return
  dialog_closed
  [ -f "$dir/data/Halvo" ] || fail "the file in the folder's place went"
  click_at 580 134  # the bypass button: the editor takes input again
  waitfor '^AUTOMATE 1 ' 5 || fail "the window takes no clicks after the message"
  stop_host
  echo "PASS: a save into a folder that can't be made shows why, and the box closes with Return"
  ;;
about)
  start_host plugin "$plugin"
  maker_menu
  xdotool key Down sleep 0.1 key Return  # "About Veltran..."
  menu_closed
  dialog_shown ""
  shot "$dir/about.png"
  xdotool key Return
  dialog_closed
  click_at 580 134  # the bypass button: the editor takes input again
  waitfor '^AUTOMATE 1 ' 5 || fail "the window takes no clicks after the About box"
  stop_host
  echo "PASS: the About box opens from the maker menu and closes with Return"
  ;;
web)
  start_host plugin "$plugin"
  maker_menu
  menu_entry 438 6 39  # "Halvo Website"
  for ((i = 0; i < 50; i++)); do [ -s "$dir/opened.txt" ] && break; sleep 0.1; done
  maker_menu
  # "Check Updates": above the separator and the six Size entries at the end.
  xdotool key End sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 \
    key Up sleep 0.1 key Up sleep 0.1 key Return
  menu_closed
  for ((i = 0; i < 50; i++)); do [ "$(wc -l < "$dir/opened.txt" 2>/dev/null)" -ge 4 ] && break; sleep 0.1; done
  got=$(tr '\n' ' ' < "$dir/opened.txt" 2>/dev/null)
  [ "$got" = "1 $site/index.html 1 $site/downloads/index.html " ] || fail "the opener was run with: $got"
  stop_host
  echo "PASS: web entries run xdg-open with the page's URL as the single argument"
  ;;
robust)
  start_host plugin "$plugin"
  send "cycles 100"
  waitfor '^CYCLED 100' 150 || fail "100 open/close cycles did not finish"
  [ "$(field CHILDREN)" = 1 ] && [ "$(field PARENT)" = 1 ] && [ "$(field SIZE)" = "660 289 viewable" ] ||
    fail "after the cycles: $(field CHILDREN) children, size $(field SIZE)"
  read -r before after < <(field FILES)
  [ "$after" -le $((before + 2)) ] || fail "open files grew from $before to $after over the cycles"
  send reopen
  waitfor '^REOPENED' 10 || fail "opening twice without closing did not come back"
  [ "$(field CHILDREN)" = 1 ] || fail "opening twice left $(field CHILDREN) windows in the parent"
  send destroy
  waitfor '^DESTROYED' 10 || fail "the host did not survive destroying the parent under the editor"
  send open
  waitfor '^OPENED' 10 || fail "the editor did not open again after its parent was destroyed"
  [ "$(field CHILDREN)" = 1 ] || fail "after reopening: $(field CHILDREN) windows"
  send idleclosed
  waitfor '^IDLED-CLOSED' 10 || fail "idle after close did not come back"
  send open
  waitfor '^OPENED' 10 2 || fail "the editor did not open after idle-after-close"
  stop_host
  echo "PASS: 100 cycles with audio and destroyed parents, open twice, idle after close"
  ;;
modalabout)
  start_host plugin "$plugin"
  for how in close closeeffect; do
    boxes=$(count '^DIALOG SHOWN $')
    maker_menu
    xdotool key Down sleep 0.1 key Return  # "About Veltran..."
    menu_closed
    dialog_shown "" $((boxes + 1))
    host_closes "$how"
    xdotool key Return
    dialog_closed
    host_reopens "$how"
  done
  stop_host
  echo "PASS: the editor, and the effect, closed while the About box is up; the host goes on"
  ;;
modalsave)
  start_host plugin "$plugin"
  for how in close closeeffect; do
    dialogs=$(count '^DIALOG SHOWN Save Preset As')
    save_menu
    menu_entry 183 6 12  # "Save New Preset As..."
    dialog_shown "Save Preset As" $((dialogs + 1))
    host_closes "$how"
    xdotool type --delay 15 "Modal $how"
    xdotool key Return
    dialog_closed
    if [ "$how" = close ]; then
      for ((i = 0; i < 50; i++)); do [ -f "$presets/Modal $how.prg" ] && break; sleep 0.1; done
      [ -f "$presets/Modal $how.prg" ] || fail "the name typed while the editor closed was not saved"
    else
      sleep 0.5
      [ ! -e "$presets/Modal $how.prg" ] || fail "a save went on after its effect was closed"
    fi
    host_reopens "$how"
  done
  stop_host
  echo "PASS: the editor, and the effect, closed while the Save-As dialog waits; the host goes on"
  ;;
*)
  fail "unknown scenario $scenario"
  ;;
esac
exit 0
