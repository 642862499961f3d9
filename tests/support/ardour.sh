# shellcheck shell=bash disable=SC2154
# Ardour without its GUI (ardour7-lua) for the LV2 and VST3 bundle tests: one render a process,
# and the checks of the renders both formats make. Sourced by a case script that is in its work
# folder ($work) and defines fail (which counts $failures) and $wav_level (tests/lv2's level tool).
ardour_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# ardour_render SCRIPT RENDER [NAME=VALUE...]: runs the Lua SCRIPT for RENDER with a home of its
# own (Ardour's configuration and caches stay in the work folder, and no plug-in folder of the
# user's is searched) and the environment NAME=VALUE (where to find the plug-in). The output goes
# to ardour-RENDER.txt, shown without Ardour's complaints about export formats; a failed run fails.
ardour_render() {
  local script=$1 render=$2 status
  shift 2
  env HOME="$work/home" VELTRAN_ARDOUR_WORK="$work" VELTRAN_ARDOUR_RENDER="$render" \
    VELTRAN_ARDOUR_EXPORT="$ardour_support/ardour_export.lua" "$@" \
    timeout -k 10 120 ardour7-lua "$script" </dev/null >"ardour-$render.txt" 2>&1
  status=$?
  grep -v "^\[ERROR\]: Ignored format" "ardour-$render.txt"
  [ $status -eq 0 ] || fail "ardour7-lua ($render) exited with $status"
}

ardour_level() {  # render field (1 peak, 2 RMS, 3 frames)
  "$wav_level" "export/$1.wav" | cut -d' ' -f"$2"
}

# ardour_check_renders RENDER...: each export is there and four seconds long; then, where all is
# well so far, 12 dB of makeup raise bypassed's RMS by 12 dB and compressed is at least 6 dB under
# makeup.
ardour_check_renders() {
  local render bypassed makeup compressed
  for render in "$@"; do
    [ -f "export/$render.wav" ] || { fail "no export/$render.wav"; continue; }
    [ "$(ardour_level "$render" 3)" = 176400 ] ||
      fail "$render.wav holds $(ardour_level "$render" 3) frames, not 4 s at 44.1 kHz"
  done
  [ "$failures" -eq 0 ] || return 0
  bypassed=$(ardour_level bypassed 2) makeup=$(ardour_level makeup 2) compressed=$(ardour_level compressed 2)
  echo "ardour: RMS bypassed $bypassed dBFS, makeup +12 dB $makeup dBFS, compressed $compressed dBFS"
  awk -v a="$bypassed" -v b="$makeup" 'BEGIN { d = b - a; exit !(d > 11.8 && d < 12.2) }' ||
    fail "12 dB of makeup raised the level by $(awk -v a="$bypassed" -v b="$makeup" 'BEGIN { print b - a }') dB"
  awk -v b="$makeup" -v c="$compressed" 'BEGIN { exit !(c < b - 6) }' ||
    fail "compression took the level only from $makeup to $compressed dBFS"
}
