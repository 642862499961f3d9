#!/usr/bin/env bash
# jalv_ui.sh MODE WORK BITMAPS: the LV2 UI in Debian's jalv, on an X display, window manager and
# JACK server (dummy driver) of the test's own. LV2_PATH is the caller's. Modes:
#   embedded  jalv's GTK front end (jalv.gtk3) embeds the X11 UI through suil, with
#             jack_simple_client's sine on the plug-in's inputs. Checks that
#             - the UI opens as a 660 x 289 window inside jalv's, with the knob at the host's
#               initial value;
#             - the key's inputs are JACK ports of jalv's, and the plug-in has a key routed;
#             - a knob drag changes the port: the plug-in compresses the sine, its gain reduction
#               port rises;
#             - the editor's Save-As writes a .prg preset;
#             - a host-side change (jalv's Presets menu, "Factory Setting") moves the knob;
#             - the editor's preset menu and its arrow apply presets by writing the ports.
#   show      jalv's console front end (jalv -s) shows the UI through ui:showInterface: a window of
#             the UI's own, 660 x 289, with the editor drawn in it; closing it hides the UI and
#             jalv goes on.
#   hidpi     jalv.gtk3 on a display whose resources say Xft.dpi 192 (as a desktop at 200% sets
#             them; the display is the test's own): the UI opens as a 1320 x 578 window inside
#             jalv's, and a click on the bypass button at its 200% place sets jalv's bypass port.
# Knob positions are read off the screen: the knob's picture against the frames of its bitmap.
# Exit 0 pass, 77 skipped (a tool is missing), 1 failed. Every wait is bounded.
set -uo pipefail
mode=$1 work=$2/$1 bitmaps=$3
skip() { echo "jalv_ui: skipped: $*"; exit 77; }
for tool in Xvfb openbox xdotool xwininfo xprop import convert compare jackd jack_lsp jack_connect jack_simple_client \
  jalv jalv.gtk3 timeout stdbuf flock python3; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/bootstrap.sh installs it)"
done

rm -rf "$work" && mkdir -p "$work/frames" "$work/home" "$work/data"
log=$work/jalv.out
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT
fail() {
  echo "jalv_ui: FAILED: $*" >&2
  [ -f "$log" ] && grep -v -E '^(needle|left_tube|right_tube|gain_reduction|key_routed) = ' "$log" | sed 's/^/  jalv: /' >&2
  import -window root "$work/failed.png" 2>/dev/null && echo "  screen: $work/failed.png" >&2
  exit 1
}
poll() {  # tenths command...: until the command succeeds
  local tries=$1
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# A display of our own: Xvfb picks a free number itself. At 200% the editor needs a larger screen.
screen=1024x768x24
[ "$mode" = hidpi ] && screen=2048x1536x24
Xvfb -displayfd 3 -screen 0 $screen -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
pids+=($!)
poll 100 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
openbox --sm-disable </dev/null >/dev/null 2>&1 &
pids+=($!)
# Up once it names its window on the root (before, xprop says "no such atom" and succeeds all the same).
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
poll 100 wm_up || fail "openbox did not start"
size=660x289
if [ "$mode" = hidpi ]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
  size=1320x578
fi

# A JACK server of our own, by name, on the dummy driver (no sound card, no realtime rights).
# JACK's registry of servers holds eight machine-wide, and a server that is killed leaves its
# entry, which only a server of the same name takes back: the names come from a pool of four.
# Each name has a lock file, machine-wide and per user as JACK's names are, held with flock from
# before the server starts until it has gone (jackd and jalv inherit the descriptor), so that the
# window tests of this run and of any other clone's run never pick the same name: a second jackd
# of a name in use quits, but not before jack_lsp has reached the first one's server, and the test
# would then drive another run's jalv. With every name taken, the test waits for one.
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd_pid=
jack_deadline=$((SECONDS + 150))
while [ -z "$jackd_pid" ] && [ "$SECONDS" -lt "$jack_deadline" ]; do
  for slot in 0 1 2 3; do
    exec {jack_lock}>>"/tmp/veltran-jack-$(id -u)-$slot.lock" || continue
    if ! flock -n "$jack_lock"; then
      exec {jack_lock}>&-
      continue
    fi
    export JACK_DEFAULT_SERVER=veltran-jack-$slot
    jackd --no-realtime -d dummy -r 44100 -p 256 </dev/null >"$work/jackd.out" 2>&1 &
    jackd_pid=$!
    # Ours once it answers, as no other holder of the lock runs a server of this name; a registry
    # without room makes jackd quit, and the next name is tried.
    server_up() { kill -0 "$jackd_pid" 2>/dev/null && jack_lsp; }
    if poll 300 server_up; then break; fi
    kill "$jackd_pid" 2>/dev/null
    wait "$jackd_pid" 2>/dev/null
    jackd_pid=
    exec {jack_lock}>&-
  done
  [ -n "$jackd_pid" ] || sleep 1
done
[ -n "$jackd_pid" ] || fail "jackd did not start under any free name: $(cat "$work/jackd.out" 2>&1)"
pids+=("$jackd_pid")
echo "jalv_ui[$mode]: JACK server $JACK_DEFAULT_SERVER"

export HOME=$work/home XDG_DATA_HOME=$work/data
# Line-buffered: the test reads jalv's printed port values while it runs.
if [ "$mode" = show ]; then
  timeout -k 5 120 stdbuf -oL jalv -s -n veltran-show -c threshold=-15 urn:halvo:veltran </dev/null >"$log" 2>&1 &
else
  timeout -k 5 240 stdbuf -oL jalv.gtk3 --jack-name veltran-jalv -c threshold=-15 --print-controls \
    urn:halvo:veltran </dev/null >"$log" 2>&1 &
fi
jalv=$!
pids+=($jalv)

# jalv's window, and ours inside it: the deepest window of the editor's size in the tree.
# On two busy cores jalv.gtk3 takes many seconds to come up: the waits are long.
poll 600 xdotool search --name '^Veltran' || fail "no jalv window"
top=$(xdotool search --name '^Veltran' | head -1)
ours=
for ((i = 0; i < 300; i++)); do
  ours=$(xwininfo -tree -id "$top" 2>/dev/null | awk -v size=" $size+" 'index($0, size) { id = $1 } END { print id }')
  [ -n "$ours" ] && break
  sleep 0.1
done
[ -n "$ours" ] || fail "no $size window inside jalv's: $(xwininfo -tree -id "$top" 2>&1)"
# The window exists before it is mapped, and the window manager may still place jalv's window:
# its place is read once it is viewable and stays the same over two looks 0.3 s apart.
place() { xwininfo -id "$ours" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
  /Map State: IsViewable/ { v = 1 } END { if (v) print x, y; else exit 1 }'; }
settled() { local a b; a=$(place) && sleep 0.3 && b=$(place) && [ "$a" = "$b" ]; }
poll 300 settled || fail "the UI's window did not become viewable in one place: $(xwininfo -id "$ours" 2>&1)"
read -r ox oy <<<"$(place)"
echo "jalv_ui[$mode]: the UI is window $ours at ($ox, $oy), $size, inside window $top"

if [ "$mode" = hidpi ]; then
  # The bypass button (580, 134 at 100%) at its 200% place: its light comes on. jalv prints no
  # port the UI writes, so the screen tells.
  button() {  # file: the button's area of the screen at 200%
    import -window root "$work/screen.png" && convert "$work/screen.png" -crop "80x40+$((ox + 1120))+$((oy + 248))" +repage "$1"
  }
  # Before the click, the editor has drawn the button: its area holds more than one colour and
  # is the same in two screenshots (an area not yet drawn is one colour).
  colours() { convert "$1" -format '%k' info:; }
  drawn() {
    button "$work/bypass-a.png" && [ "$(colours "$work/bypass-a.png")" -gt 1 ] && sleep 0.2 &&
      button "$work/bypass-off.png" &&
      [ "$(compare -metric AE "$work/bypass-a.png" "$work/bypass-off.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]
  }
  poll 300 drawn || fail "the editor did not draw its bypass button at its 200% place"
  xdotool mousemove $((ox + 1160)) $((oy + 268)) sleep 0.2 click 1
  lit() { button "$work/bypass-on.png" && [ "$(compare -metric AE "$work/bypass-off.png" "$work/bypass-on.png" null: 2>&1 | cut -d' ' -f1)" -gt 50 ]; }
  poll 300 lit || fail "a click at the bypass button's 200% place did not light it"
  quit_jalv() {
    kill -TERM "$jalv"
    for ((i = 0; i < 300; i++)); do kill -0 "$jalv" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$jalv" 2>/dev/null && fail "jalv did not quit on SIGTERM"
  }
  quit_jalv
  echo "jalv_ui[hidpi]: passed: at Xft.dpi 192 the UI opens at 1320 x 578 in jalv and takes a click at its 200% place"
  exit 0
fi

# The knob's 65 frames, and which of them the Threshold knob (230, 67) shows on the screen.
convert "$bitmaps/10002.bmp" -crop 67x67 +repage "$work/frames/knob-%02d.png" || fail "cannot cut the knob frames"
knob_frame() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "67x67+$((ox + 230))+$((oy + 67))" +repage "$work/knob.png"
  local k
  for ((k = 0; k < 65; k++)); do
    if [ "$(compare -metric AE "$work/knob.png" "$(printf '%s/frames/knob-%02d.png' "$work" $k)" null: 2>&1)" = 0 ]; then
      echo $k
      return 0
    fi
  done
  echo none
}
wait_frame() {  # test seconds description: until the knob's frame passes the test
  local frame i
  for ((i = 0; i < $2 * 2; i++)); do
    frame=$(knob_frame)
    [ "$frame" != none ] && (($1)) && { echo "$frame"; return 0; }
    sleep 0.5
  done
  fail "$3 (the knob shows frame $frame)"
}
reduction() { grep '^gain_reduction = ' "$log" | tail -1 | cut -d' ' -f3; }
wait_reduction() {  # awk-test seconds description: until the gain reduction port passes the test
  local i r
  for ((i = 0; i < $2 * 10; i++)); do
    r=$(reduction)
    [ -n "$r" ] && awk -v r="$r" "BEGIN { exit !($1) }" && { echo "$r"; return 0; }
    sleep 0.1
  done
  fail "$3 (gain reduction ${r:-never reported} dB)"
}
click_at() { xdotool mousemove $((ox + $1)) $((oy + $2)) sleep 0.2 click 1; }
# A menu (the editor's or GTK's) takes keys once it holds the keyboard grab; until then the keys
# go to the focused window. The probe tries to grab the keyboard itself: AlreadyGrabbed means a
# menu holds it (a grab of its own it lets go at once).
keyboard_grabbed() {
  python3 -c '
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d: sys.exit(2)
status = x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0)
if status == 0: x.XUngrabKeyboard(d, 0)
x.XCloseDisplay(d)
sys.exit(0 if status == 1 else 1)'
}
keyboard_free() { ! keyboard_grabbed; }
open_menu() {  # x y: a click on a menu's control, then until its menu takes keys
  poll 300 keyboard_free || fail "a menu still holds the keyboard before the click at ($1, $2)"
  click_at "$1" "$2"
  poll 300 keyboard_grabbed || fail "no menu took the keyboard after a click at ($1, $2)"
}

# The host's initial value: -15 dB is position 0.25, frame 16 of 65. jalv's console front end
# sends the UI no initial values (its UI shows the factory program); the knob is drawn all the same.
if [ "$mode" = show ]; then
  wait_frame 'frame == 0' 30 "the UI's own window does not show the editor's knob" >/dev/null
else
  wait_frame 'frame == 16' 30 "the knob does not show jalv's threshold of -15 dB" >/dev/null
fi

quit_jalv() {
  kill -TERM "$jalv"
  for ((i = 0; i < 300; i++)); do kill -0 "$jalv" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$jalv" 2>/dev/null && fail "jalv did not quit on SIGTERM"
  grep -qE 'X Error|BadWindow|Segmentation|Aborted' "$log" && fail "errors in jalv's output"
}

if [ "$mode" = show ]; then
  # A window of the UI's own: a top-level window that the UI's window fills, the title its name.
  [ "$(xwininfo -id "$top" | sed -n 's/^ *Width: *//p')x$(xwininfo -id "$top" | sed -n 's/^ *Height: *//p')" = 660x289 ] ||
    fail "the UI's own window is not 660 x 289: $(xwininfo -id "$top")"
  import -window root "$work/shown.png"
  # Its close box (the window manager's Alt+F4) hides the UI; jalv goes on.
  xdotool windowactivate --sync "$top" 2>/dev/null
  xdotool key alt+F4
  gone() { [ -z "$(xdotool search --name '^Veltran$' 2>/dev/null)" ]; }
  poll 300 gone || fail "the UI's window stayed after its close box"
  kill -0 "$jalv" 2>/dev/null || fail "jalv ended when the UI's window was closed"
  quit_jalv
  echo "jalv_ui[show]: passed: the UI's own window with the editor, closed by its close box"
  exit 0
fi

# A sine on both inputs, below the threshold: no gain reduction yet.
timeout -k 5 240 jack_simple_client veltran-sine </dev/null >"$work/sine.out" 2>&1 &
pids+=($!)
poll 300 jack_connect veltran-sine:output1 veltran-jalv:in_left || fail "cannot connect the sine: $(jack_lsp 2>&1)"
jack_connect veltran-sine:output2 veltran-jalv:in_right || fail "cannot connect the sine's second channel"
# The key input: jalv makes JACK ports of the key's two inputs too and gives the plug-in their
# buffers (silence, unconnected), so the plug-in has a key routed.
for port in key_left key_right; do
  jack_lsp | grep -qx "veltran-jalv:$port" || fail "no JACK port veltran-jalv:$port: $(jack_lsp 2>&1 | tr '\n' ' ')"
done
poll 300 grep -q '^key_routed = 1' "$log" || fail "jalv's plug-in reports no key routed"
wait_reduction 'r < 0.5' 30 "the sine is compressed at a -15 dB threshold" >/dev/null

# The drag: 80 pixels up on the Threshold knob lowers the threshold into the sine's level.
x=$((ox + 263))
xdotool mousemove "$x" $((oy + 110)) sleep 0.2 mousedown 1 sleep 0.1
for ((d = 5; d <= 80; d += 5)); do xdotool mousemove "$x" $((oy + 110 - d)) sleep 0.05; done
xdotool sleep 0.1 mouseup 1
dragged=$(wait_frame 'frame > 30' 30 "the knob did not follow the drag") || exit 1
compressed=$(wait_reduction 'r > 1.5' 30 "the drag did not reach the plug-in's threshold port") || exit 1
echo "jalv_ui[embedded]: the drag took the knob to frame $dragged; gain reduction $compressed dB"

# The editor's Save-As: the save menu (183, 6), its first entry, a typed name, Return.
presets="$XDG_DATA_HOME/Halvo/Plug-In Settings/Veltran"
open_menu 200 14
click_at 223 18
poll 300 xdotool search --name '^Save Preset As$' || fail "no Save-As dialog"
# The dialog focuses its name field's window when it is mapped: type once it has the focus.
dialog=$(xdotool search --name '^Save Preset As$' | head -1)
focused() { [ "$(xdotool getwindowfocus)" = "$dialog" ]; }
poll 300 focused || fail "the Save-As dialog did not take the focus (focus: $(xdotool getwindowfocus 2>&1))"
xdotool type --delay 20 "Jalv Saved"
xdotool key Return
poll 300 test -f "$presets/Jalv Saved.prg" || fail "no 'Jalv Saved.prg' in $presets: $(ls "$presets" 2>&1)"
[ "$(stat -c %s "$presets/Jalv Saved.prg")" = 72 ] || fail "the preset file is not 72 bytes"

# The host's change: jalv's Presets menu, "Factory Setting" (after Save Preset and Delete).
xdotool windowactivate --sync "$top" 2>/dev/null
poll 300 keyboard_free || fail "a menu still holds the keyboard"
xdotool key F10
poll 300 keyboard_grabbed || fail "F10 opened no jalv menu"
xdotool key --delay 150 Right Down Down Down Return
wait_frame 'frame == 0' 30 "jalv's Factory Setting did not move the knob" >/dev/null
grep -q '^threshold = 0.000000$' "$log" || fail "jalv did not set the threshold port to 0"
wait_reduction 'r < 0.5' 30 "the factory threshold still compresses the sine" >/dev/null

# The editor's preset menu (245, 7): its last entry is the saved preset, applied through the ports.
open_menu 300 14
xdotool key End sleep 0.1 key Return
wait_frame "frame == $dragged" 30 "the editor's preset menu did not bring the saved preset back" >/dev/null
wait_reduction 'r > 1.5' 30 "the saved preset did not reach the plug-in" >/dev/null

# Its first entry, the factory program; then the next arrow (418, 6) steps to the saved preset.
open_menu 300 14
xdotool key Home sleep 0.1 key Return
wait_frame 'frame == 0' 30 "the editor's Factory Setting did not move the knob" >/dev/null
click_at 426 14
wait_frame "frame == $dragged" 30 "the next arrow did not step to the saved preset" >/dev/null
import -window root "$work/jalv.png"

quit_jalv
echo "jalv_ui[embedded]: passed: embedded, drag to port, Save-As, host preset moves the knob, editor presets and arrow"
exit 0
