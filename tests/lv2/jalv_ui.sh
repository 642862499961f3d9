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
# Knob positions are read off the screen: the knob's picture against the frames of its bitmap.
# Exit 0 pass, 77 skipped (a tool is missing), 1 failed. Every wait is bounded.
set -uo pipefail
mode=$1 work=$2/$1 bitmaps=$3
skip() { echo "jalv_ui: skipped: $*"; exit 77; }
for tool in Xvfb openbox xdotool xwininfo xprop import convert compare jackd jack_lsp jack_connect jack_simple_client \
  jalv jalv.gtk3 timeout stdbuf; do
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

# A display of our own: Xvfb picks a free number itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
pids+=($!)
poll 100 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
openbox --sm-disable </dev/null >/dev/null 2>&1 &
pids+=($!)
poll 100 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"

# A JACK server of our own, by name, on the dummy driver (no sound card, no realtime rights).
# JACK's registry of servers holds eight machine-wide, and a server that stops leaves its entry,
# which only a server of the same name takes back: the names come from a pool of four, the first
# one no running server holds.
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd_pid=
for slot in 0 1 2 3; do
  export JACK_DEFAULT_SERVER=veltran-lv2-$slot
  jackd --no-realtime -d dummy -r 44100 -p 256 </dev/null >"$work/jackd.out" 2>&1 &
  jackd_pid=$!
  # Ours, once it answers and is still there (a name in use makes jackd quit at once).
  if poll 100 jack_lsp && sleep 0.3 && kill -0 "$jackd_pid" 2>/dev/null; then break; fi
  kill "$jackd_pid" 2>/dev/null
  wait "$jackd_pid" 2>/dev/null
  jackd_pid=
done
[ -n "$jackd_pid" ] || fail "jackd did not start: $(cat "$work/jackd.out")"
pids+=("$jackd_pid")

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

# jalv's window, and ours inside it: the deepest 660 x 289 window of the tree.
poll 200 xdotool search --name '^Veltran' || fail "no jalv window"
top=$(xdotool search --name '^Veltran' | head -1)
ours=
for ((i = 0; i < 100; i++)); do
  ours=$(xwininfo -tree -id "$top" 2>/dev/null | awk '/ 660x289\+/ { id = $1 } END { print id }')
  [ -n "$ours" ] && break
  sleep 0.1
done
[ -n "$ours" ] || fail "no 660 x 289 window inside jalv's: $(xwininfo -tree -id "$top" 2>&1)"
info=$(xwininfo -id "$ours")
ox=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
oy=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
grep -q "Map State: IsViewable" <<<"$info" || fail "the UI's window is not viewable"
echo "jalv_ui[$mode]: the UI is window $ours at ($ox, $oy), 660 x 289, inside window $top"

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

# The host's initial value: -15 dB is position 0.25, frame 16 of 65. jalv's console front end
# sends the UI no initial values (its UI shows the factory program); the knob is drawn all the same.
if [ "$mode" = show ]; then
  wait_frame 'frame == 0' 10 "the UI's own window does not show the editor's knob" >/dev/null
else
  wait_frame 'frame == 16' 10 "the knob does not show jalv's threshold of -15 dB" >/dev/null
fi

quit_jalv() {
  kill -TERM "$jalv"
  for ((i = 0; i < 100; i++)); do kill -0 "$jalv" 2>/dev/null || break; sleep 0.1; done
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
  poll 50 gone || fail "the UI's window stayed after its close box"
  kill -0 "$jalv" 2>/dev/null || fail "jalv ended when the UI's window was closed"
  quit_jalv
  echo "jalv_ui[show]: passed: the UI's own window with the editor, closed by its close box"
  exit 0
fi

# A sine on both inputs, below the threshold: no gain reduction yet.
timeout -k 5 240 jack_simple_client veltran-sine </dev/null >"$work/sine.out" 2>&1 &
pids+=($!)
poll 100 jack_connect veltran-sine:output1 veltran-jalv:in_left || fail "cannot connect the sine: $(jack_lsp 2>&1)"
jack_connect veltran-sine:output2 veltran-jalv:in_right || fail "cannot connect the sine's second channel"
# The key input: jalv makes JACK ports of the key's two inputs too and gives the plug-in their
# buffers (silence, unconnected), so the plug-in has a key routed.
for port in key_left key_right; do
  jack_lsp | grep -qx "veltran-jalv:$port" || fail "no JACK port veltran-jalv:$port: $(jack_lsp 2>&1 | tr '\n' ' ')"
done
poll 50 grep -q '^key_routed = 1' "$log" || fail "jalv's plug-in reports no key routed"
wait_reduction 'r < 0.5' 10 "the sine is compressed at a -15 dB threshold" >/dev/null

# The drag: 80 pixels up on the Threshold knob lowers the threshold into the sine's level.
x=$((ox + 263))
xdotool mousemove "$x" $((oy + 110)) sleep 0.2 mousedown 1 sleep 0.1
for ((d = 5; d <= 80; d += 5)); do xdotool mousemove "$x" $((oy + 110 - d)) sleep 0.05; done
xdotool sleep 0.1 mouseup 1
dragged=$(wait_frame 'frame > 30' 10 "the knob did not follow the drag") || exit 1
compressed=$(wait_reduction 'r > 1.5' 10 "the drag did not reach the plug-in's threshold port") || exit 1
echo "jalv_ui[embedded]: the drag took the knob to frame $dragged; gain reduction $compressed dB"

# The editor's Save-As: the save menu (183, 6), its first entry, a typed name, Return.
presets="$XDG_DATA_HOME/Halvo/Plug-In Settings/Veltran"
click_at 200 14
sleep 0.5
click_at 223 18
poll 100 xdotool search --name '^Save Preset As$' || fail "no Save-As dialog"
sleep 0.3
xdotool type --delay 20 "Jalv Saved"
xdotool key Return
poll 50 test -f "$presets/Jalv Saved.prg" || fail "no 'Jalv Saved.prg' in $presets: $(ls "$presets" 2>&1)"
[ "$(stat -c %s "$presets/Jalv Saved.prg")" = 72 ] || fail "the preset file is not 72 bytes"

# The host's change: jalv's Presets menu, "Factory Setting" (after Save Preset and Delete).
xdotool windowactivate --sync "$top" 2>/dev/null
xdotool key --delay 150 F10 Right Down Down Down Return
wait_frame 'frame == 0' 10 "jalv's Factory Setting did not move the knob" >/dev/null
grep -q '^threshold = 0.000000$' "$log" || fail "jalv did not set the threshold port to 0"
wait_reduction 'r < 0.5' 10 "the factory threshold still compresses the sine" >/dev/null

# The editor's preset menu (245, 7): its last entry is the saved preset, applied through the ports.
click_at 300 14
sleep 0.5
xdotool key End sleep 0.1 key Return
wait_frame "frame == $dragged" 10 "the editor's preset menu did not bring the saved preset back" >/dev/null
wait_reduction 'r > 1.5' 10 "the saved preset did not reach the plug-in" >/dev/null

# Its first entry, the factory program; then the next arrow (418, 6) steps to the saved preset.
click_at 300 14
sleep 0.5
xdotool key Home sleep 0.1 key Return
wait_frame 'frame == 0' 10 "the editor's Factory Setting did not move the knob" >/dev/null
click_at 426 14
wait_frame "frame == $dragged" 10 "the next arrow did not step to the saved preset" >/dev/null
import -window root "$work/jalv.png"

quit_jalv
echo "jalv_ui[embedded]: passed: embedded, drag to port, Save-As, host preset moves the knob, editor presets and arrow"
exit 0
