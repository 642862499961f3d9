#!/usr/bin/env bash
# Draws the README's and the manual's pictures of the editor into docs/, each with a signal
# playing, so that the needle and the tubes show what they do on music:
#   docs/editor.png             the editor off-screen (build/linux/bin/render_editor), a drum loop
#                               playing through the effect
#   docs/editor-200.png         the same at 200% (render_editor --scale 2), 1320 x 578
#   docs/editor-key.png         the face of the editions with a key input (VST3, CLAP, LV2), Key at
#                               External (render_editor --key): the kick on the key ducks the snare
#                               and the bass on the inputs
#   docs/editor-linux-jalv.png  the LV2 editor in a real host, Debian's jalv (GTK 3), on an X display
#                               (Xvfb, openbox) and a JACK server (dummy driver) of its own, with
#                               jack_metro's clicks on the plug-in's inputs; cut to jalv's window
# Builds build/linux first if needed. Needs Xvfb, openbox, xdotool, xwininfo, import (ImageMagick),
# jackd, jack_metro, jack_connect, jack_lsp and jalv.gtk3 (scripts/bootstrap.sh installs them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/build-config.sh"
[ -f "$root/build/linux/build.ninja" ] || veltran_configure "$root" linux >/dev/null
cmake --build "$root/build/linux" -j "${VELTRAN_JOBS:-$(nproc)}" --target render_editor veltran_lv2_bundle >/dev/null
docs=$root/docs

"$root/build/linux/bin/render_editor" "$docs/editor.png"
"$root/build/linux/bin/render_editor" --scale 2 "$docs/editor-200.png"
"$root/build/linux/bin/render_editor" --key "$docs/editor-key.png"

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
poll() { # tenths command...: until the command succeeds
  local tries=$1
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
die() {
  echo "draw-editor-pictures: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
pids+=($!)
poll 100 grep -q '[0-9]' "$work/display" || die "Xvfb did not start"
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
openbox --sm-disable </dev/null >/dev/null 2>&1 &
pids+=($!)
poll 100 xprop -root _NET_SUPPORTING_WM_CHECK || die "openbox did not start"
export JACK_DEFAULT_SERVER=veltran-pictures-$$ JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -d dummy -r 44100 -p 256 </dev/null >"$work/jackd.out" 2>&1 &
pids+=($!)
poll 100 jack_lsp || die "jackd did not start: $(cat "$work/jackd.out")"

# A private home, so that the preset list shows no presets of the user's. The LV2 ports are in
# real units, the ratio in the VST display's numbers (4 is a true 2:1): threshold -24 dB, 2:1,
# attack 10 ms, release 200 ms, makeup +3 dB, RMS, the needle on the gain reduction.
export HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_DATA_HOME"
LV2_PATH=$root/build/linux/lv2-bundles:/usr/lib/lv2 jalv.gtk3 --jack-name veltran-jalv -c threshold=-24 -c ratio=4 \
  -c attack=10 -c release=200 -c makeup=3 -c mode=0 -c meter_mode=3 urn:halvo:veltran </dev/null >"$work/jalv.out" 2>&1 &
pids+=($!)
poll 200 xdotool search --name '^Veltran' || die "no jalv window: $(cat "$work/jalv.out")"
top=$(xdotool search --name '^Veltran' | head -1)
poll 100 jack_lsp veltran-jalv:in_left || die "jalv has no JACK ports"

# Clicks of a 220 Hz tone, 150 ms long, twice a second, near full scale: the gain reduction
# rises on each and falls back between them.
jack_metro -n veltran-clicks -b 120 -f 220 -A 0.9 -D 150 </dev/null >"$work/metro.out" 2>&1 &
pids+=($!)
poll 100 jack_lsp veltran-clicks:150 || poll 100 jack_lsp veltran-clicks || die "jack_metro did not start"
port=$(jack_lsp | grep '^veltran-clicks:' | head -1)
jack_connect "$port" veltran-jalv:in_left
jack_connect "$port" veltran-jalv:in_right

# jalv's window: its menu bar and the editor; a moment after a click, with the needle moving.
sleep 3
info=$(xwininfo -id "$top")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
w=$(sed -n 's/^ *Width: *//p' <<<"$info")
h=$(sed -n 's/^ *Height: *//p' <<<"$info")
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$docs/editor-linux-jalv.png"
echo "draw-editor-pictures: $docs/editor.png, $docs/editor-200.png, $docs/editor-key.png, $docs/editor-linux-jalv.png (${w} x ${h})"
