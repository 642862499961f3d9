#!/usr/bin/env bash
# lv2_tests.sh CASE WORK BUNDLE VST_LIBRARY VSTHOST WAVCOMPARE PORT_VALUES WAV_LEVEL BITMAPS KEY_WAV
#
# The built LV2 bundle in Debian's LV2 tools and hosts, as a user would meet it:
#   validate  lv2_validate (lv2-dev) finds no error in the bundle's Turtle files
#   info      lv2info (lilv-utils) lists the plug-in, its UI, its preset and every port as the
#             parameter table defines them
#   binaries  the DSP library links no X11 and no editor code; each library exports its
#             descriptor alone
#   apply     lv2apply renders the demo input bit for bit as `vsthost render` of the VST library
#             at the same positions, at three settings (one the factory program). lv2apply maps
#             a file's channels to the audio inputs in port order, and takes only a file of as
#             many channels as there are inputs (or one, which it gives to every input): its
#             files hold four, the main input's two and then the key's
#   key       lv2apply with the key: External with the key a copy of the main input renders as
#             Internal, bit for bit; a silent key gives the input back times the makeup; a loud
#             key ducks a quiet tone by the static curve's gain for the key's level
#   ardour    Ardour without its GUI (ardour7-lua, Dummy backend) finds the bundle on LV2_PATH,
#             loads it on a track and exports renders whose levels follow its controls
#   jalv      jalv's GTK front end embeds the UI (jalv_ui.sh embedded)
#   jalv_show jalv's console front end shows the UI in a window of its own (jalv_ui.sh show)
#   jalv_hidpi jalv's GTK front end on a display at Xft.dpi 192: the UI at 200% (jalv_ui.sh hidpi)
# Exit 0 pass, 77 skipped (a tool is missing), anything else a failure with the reason on stderr.
# Every external program runs under a timeout.
set -uo pipefail
case_name=$1 work=$2/$1 bundle=$3 vst=$4 vsthost=$5 wavcompare=$6 port_values=$7 wav_level=$8 bitmaps=$9
key_wav=${10}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
skip() { echo "lv2_tests[$case_name]: skipped: $*"; exit 77; }
need() { for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is missing (scripts/bootstrap.sh installs it)"; done; }

# LV2_PATH for lilv's tools: this build's bundle first, then the LV2 specifications and the system's
# plug-ins, but never an installed copy of Veltran, which could stand in for the one under test.
lv2_path() {
  mkdir -p "$work/system-lv2"
  for system_bundle in /usr/lib/lv2/*.lv2; do
    [ "$(basename "$system_bundle")" = Veltran.lv2 ] || ln -sfn "$system_bundle" "$work/system-lv2/"
  done
  echo "$(dirname "$bundle"):$work/system-lv2"
}

case $case_name in
validate)
  need lv2_validate sord_validate
  timeout 60 lv2_validate "$bundle"/*.ttl >validate.txt 2>&1
  status=$?
  cat validate.txt
  [ $status -eq 0 ] || fail "lv2_validate exited with $status"
  grep -q "Found 0 errors" validate.txt || fail "lv2_validate reports errors"
  grep -q "^error" validate.txt && fail "lv2_validate printed errors"
  ;;
info)
  need lv2info
  LV2_PATH=$(lv2_path) timeout 60 lv2info urn:halvo:veltran >info.txt 2>info.err || fail "lv2info: $(cat info.err)"
  expect() { grep -qE -- "$1" info.txt || fail "lv2info lacks /$1/"; }
  expect "^[[:space:]]+Name:[[:space:]]+Veltran$"
  expect "^[[:space:]]+Class:[[:space:]]+Compressor Plugin$"
  expect "^[[:space:]]+Author:[[:space:]]+Halvo$"
  expect "^[[:space:]]+Bundle:[[:space:]]+file://$(dirname "$bundle")/Veltran.lv2/$"
  expect "^[[:space:]]+urn:halvo:veltran#ui$"
  expect "Class:[[:space:]]+http://lv2plug.in/ns/extensions/ui#X11UI$"
  expect "Binary:[[:space:]]+file://.*/Veltran.lv2/Veltran_ui.so$"
  expect "^[[:space:]]+Factory Setting$"
  # Every port, normalised to "INDEX KIND DIRECTION SYMBOL|NAME[|MIN|MAX|DEFAULT]" as the table
  # tool prints it from the parameter table.
  awk '
    function flush() { if (index_ != "") { line = index_ " " kind " " dir " " symbol "|" name;
                         if (kind == "control") line = line "|" min "|" max "|" def; print line } }
    /^\tPort [0-9]+:/ { flush(); index_ = $2; sub(":", "", index_); kind = dir = symbol = name = min = max = def = "" }
    /#AudioPort/ { kind = "audio" } /#ControlPort/ { kind = "control" } /#AtomPort/ { kind = "atom" }
    /#InputPort/ { dir = "input" } /#OutputPort/ { dir = "output" }
    /^\t\tSymbol:/ { symbol = $2 } /^\t\tMinimum:/ { min = $2 } /^\t\tMaximum:/ { max = $2 } /^\t\tDefault:/ { def = $2 }
    /^\t\tName:/ { name = $0; sub(/^\t\tName:[ \t]+/, "", name) }
    END { flush() }' info.txt >ports-listed.txt
  "$port_values" ports >ports-designed.txt
  diff ports-designed.txt ports-listed.txt >ports.diff || fail "the ports differ from the parameter table: $(cat ports.diff)"
  [ "$(wc -l <ports-listed.txt)" = 22 ] || fail "$(wc -l <ports-listed.txt) ports listed, not 22"
  # The steps and curves the parameter table gives them.
  property() {  # symbol property
    awk -v s="$1" '/^\tPort/ { p = 0 } $1 == "Symbol:" && $2 == s { p = 1 } p' info.txt | grep -q "#$2" ||
      fail "port $1 is not $2"
  }
  property bypass toggled
  property mode toggled
  property meter_mode enumeration
  property meter_mode integer
  property attack logarithmic
  property release logarithmic
  property key_left isSideChain
  property key_left connectionOptional
  property key_right isSideChain
  property key_right connectionOptional
  property key enumeration
  property key integer
  property key_routed toggled
  for point in '1.0 = "IN"' '2.0 = "OUT"' '3.0 = "GR"' '0.0 = "Internal"' '1.0 = "External"'; do
    grep -qF "$point" info.txt || fail "no scale point $point"
  done
  ;;
binaries)
  need readelf nm
  dsp=$bundle/Veltran_dsp.so ui=$bundle/Veltran_ui.so
  readelf -d "$dsp" | grep NEEDED >dsp-needed.txt
  grep -qiE "libX11|libxcb" dsp-needed.txt && fail "the DSP library links X11: $(cat dsp-needed.txt)"
  nm -C "$dsp" >dsp-symbols.txt
  grep -qE "CHalvoEditor|CFrame|X11Window|PresetFolder" dsp-symbols.txt &&
    fail "the DSP library holds editor or preset-file code: $(grep -E "CHalvoEditor|CFrame|X11Window|PresetFolder" dsp-symbols.txt | head -3)"
  grep -q "CVeltranMeteredProcessor" dsp-symbols.txt || fail "the DSP library holds no process loop"
  exports() { nm -D --defined-only "$1" | awk '$2 ~ /^[TtDdBbWwVv]$/ { print $3 }' | grep -vE '^(_edata|_end|__bss_start)$'; }
  [ "$(exports "$dsp")" = lv2_descriptor ] || fail "the DSP library exports: $(exports "$dsp" | tr '\n' ' ')"
  [ "$(exports "$ui")" = lv2ui_descriptor ] || fail "the UI library exports: $(exports "$ui" | tr '\n' ' ')"
  readelf -d "$ui" | grep -q "libX11" || fail "the UI library does not link X11"
  ;;
apply | key)
  need lv2apply
  export LV2_PATH
  LV2_PATH=$(lv2_path)
  timeout 60 "$vsthost" generate-demo demo-44.wav --seconds 8 >/dev/null || fail "generate-demo"
  timeout 60 "$vsthost" generate-demo demo-48.wav --seconds 4 --rate 48000 >/dev/null || fail "generate-demo 48 kHz"
  # The plug-in's four inputs: the demo, and a copy of it on the key.
  for demo in demo-44 demo-48; do
    "$key_wav" join $demo.wav $demo.wav $demo-keyed.wav || fail "$demo-keyed.wav"
  done
  # render NAME INPUT POSITION... [-- LV2 OPTION...]: the VST library at those positions, and the
  # LV2 plug-in given the port values that stand for them (and the options after --) on INPUT
  # with its key a copy of it; the two outputs must hold the same bits.
  render() {
    local name=$1 input=$2
    shift 2
    local -a sets=() positions=() controls=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do sets+=(--set "$1") positions+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    local symbol value
    while read -r symbol value; do controls+=(-c "$symbol" "$value"); done < <("$port_values" "${positions[@]}")
    controls+=("$@")
    timeout 120 "$vsthost" render "$vst" "$input" "vst-$name.wav" "${sets[@]}" >"vst-$name.txt" ||
      { fail "$name: vsthost render: $(cat "vst-$name.txt")"; return; }
    timeout 120 lv2apply -i "${input%.wav}-keyed.wav" -o "lv2-$name.wav" "${controls[@]}" urn:halvo:veltran \
      >"lv2-$name.txt" 2>&1 || { fail "$name: lv2apply: $(cat "lv2-$name.txt")"; return; }
    if "$wavcompare" "vst-$name.wav" "lv2-$name.wav" 2>"compare-$name.txt"; then
      local frames
      frames=$(sed -n 's/^wrote: .*float, \([0-9]*\) frames$/\1/p' "vst-$name.txt")
      echo "$case_name[$name]: $frames frames x 2 channels bit-identical (lv2apply ${controls[*]:-with the defaults})"
    else
      fail "$name: the LV2 render differs from the VST render: $(cat "compare-$name.txt")"
    fi
    "$wavcompare" "$input" "lv2-$name.wav" 2>/dev/null && fail "$name: the render is the input unchanged"
  }
  hot=(Threshold=0.5 Ratio=0.8 Attack=0.3 Release=0.4 Makeup=0.6 Mode=1 "Meter Mode=0.5")
  if [ "$case_name" = apply ]; then
    render factory demo-44.wav
    render peak-hot demo-44.wav "${hot[@]}"
    render rms-48k demo-48.wav Threshold=0.7 Ratio=0.35 Attack=0.75 Release=0.9 Makeup=0.8 Mode=0 "Meter Mode=0"
    "$wavcompare" vst-factory.wav vst-peak-hot.wav 2>/dev/null && fail "two settings gave the same render"
    # Control values outside the ports' ranges, as a host or a user may give them: each render is
    # the one of the range's end, bit for bit (a non-finite sample or a louder one would differ).
    hostile() {
      local name=$1 position=$2
      shift 2
      timeout 120 "$vsthost" render "$vst" demo-44.wav "vst-$name.wav" --set Threshold=0.5 --set "$position" \
        >"vst-$name.txt" || { fail "$name: vsthost render: $(cat "vst-$name.txt")"; return; }
      timeout 120 lv2apply -i demo-44-keyed.wav -o "lv2-$name.wav" -c threshold -30 "$@" urn:halvo:veltran \
        >"lv2-$name.txt" 2>&1 || { fail "$name: lv2apply: $(cat "lv2-$name.txt")"; return; }
      if "$wavcompare" "vst-$name.wav" "lv2-$name.wav" 2>"compare-$name.txt"; then
        echo "apply[$name]: lv2apply $* renders as $position, peak $("$wav_level" "lv2-$name.wav" | cut -d' ' -f1) dBFS"
      else
        fail "$name: lv2apply $* does not render as $position: $(cat "compare-$name.txt")"
      fi
    }
    hostile ratio-30 Ratio=0 -c ratio -30
    hostile ratio-inf Ratio=1 -c ratio inf
    hostile makeup-40 Makeup=1 -c makeup 40
    hostile makeup-700 Makeup=1 -c makeup 700
    hostile attack-5 Attack=0 -c attack -5
    hostile release-0 Release=0 -c release 0
    hostile attack-nan Mode=0 -c attack nan
  else
    # External, with the key a copy of the main input: the Internal render, bit for bit.
    render key-main demo-44.wav "${hot[@]}" -- -c key 1
    render key-main-48k demo-48.wav Threshold=0.7 Ratio=0.35 Attack=0.75 Release=0.9 Makeup=0.8 Mode=0 -- -c key 1
    # gain NAME FROM: the output's level against the input's from FROM seconds on, "MEAN MIN MAX" dB.
    gain() { "$key_wav" gain "$1" "$2" "$3"; }
    # keyed NAME MAIN KEY OPTION...: lv2apply on MAIN with KEY (a file or "silence") on the key.
    keyed() {
      local name=$1 main=$2 key=$3
      shift 3
      "$key_wav" join "$main" "$key" "in-$name.wav" || { fail "$name: join"; return 1; }
      timeout 120 lv2apply -i "in-$name.wav" -o "lv2-$name.wav" "$@" urn:halvo:veltran >"lv2-$name.txt" 2>&1 ||
        { fail "$name: lv2apply: $(cat "lv2-$name.txt")"; return 1; }
    }
    # A silent key: nothing to compress, the demo comes back times the makeup (+4 dB) once the
    # gains settle; Internal compresses it, so the key is what the detector heard.
    controls=()
    while read -r symbol value; do controls+=(-c "$symbol" "$value"); done < <("$port_values" "${hot[@]}")
    keyed silent demo-44.wav silence "${controls[@]}" -c key 1 &&
      keyed silent-internal demo-44.wav silence "${controls[@]}" -c key 0 &&
      read -r mean low high <<<"$(gain demo-44.wav lv2-silent.wav 0.5)" &&
      read -r internal _ _ <<<"$(gain demo-44.wav lv2-silent-internal.wav 0.5)" && {
      echo "key[silent]: the output is the input $mean dB (50 ms pieces $low to $high dB; makeup +4 dB), Internal $internal dB"
      awk -v m="$mean" -v l="$low" -v h="$high" 'BEGIN { exit !(m > 3.99 && m < 4.01 && l > 3.99 && h < 4.01) }' ||
        fail "a silent key gives the input $mean dB ($low to $high), not the makeup's +4 dB"
      awk -v i="$internal" 'BEGIN { exit !(i < 2) }' || fail "Internal did not compress the demo ($internal dB)"
    }
    # A loud key on a quiet tone: RMS, threshold -30 dB, 10:1, attack and release 100 ms, no
    # makeup. The tone (-40 dBFS) alone is below the knee; the key's sine (-6 dBFS) puts the RMS
    # detector at -6 - 9.031 dB, and the static curve's gain there is the slope times the
    # distance past the threshold (above the 2 dB knee): 0.9 * (-30 - (-15.031)) = -13.47 dB.
    "$key_wav" tone quiet.wav 44100 3 440 -40 && "$key_wav" tone loud.wav 44100 3 1000 -6 || fail "tones"
    controls=()
    while read -r symbol value; do controls+=(-c "$symbol" "$value"); done < <("$port_values" Mode=0 \
      Threshold=0.5 Ratio=1 Attack=0.6666667 Release=0.150515 Makeup=0.5)
    expected=$(awk -v L=-6 -v T=-30 -v S=0.9 'BEGIN { e = L - 9.0309
      g = e <= T - 1 ? 0 : (e >= T + 1 ? S * (T - e) : -0.25 * S * (e - T + 1) ^ 2); printf "%.3f", g }')
    keyed duck quiet.wav loud.wav "${controls[@]}" -c key 1 &&
      keyed duck-internal quiet.wav loud.wav "${controls[@]}" -c key 0 &&
      read -r mean low high <<<"$(gain quiet.wav lv2-duck.wav 1)" &&
      read -r internal _ _ <<<"$(gain quiet.wav lv2-duck-internal.wav 1)" && {
      echo "key[duck]: the tone ducked $mean dB (50 ms pieces $low to $high dB), the curve's $expected dB; Internal $internal dB"
      awk -v m="$mean" -v l="$low" -v h="$high" -v x="$expected" 'function off(a) { return a > x ? a - x : x - a }
        BEGIN { exit !(off(m) <= 0.2 && off(l) <= 0.2 && off(h) <= 0.2) }' ||
        fail "the loud key ducked the tone $mean dB ($low to $high), not the curve's $expected dB"
      awk -v i="$internal" 'BEGIN { exit !(i > -0.01 && i < 0.01) }' || fail "Internal changed the quiet tone by $internal dB"
    }
  fi
  ;;
ardour)
  need ardour7-lua
  source "$here/../support/ardour.sh"
  mkdir -p home
  # LV2_PATH names this build's bundles alone.
  for render in bypassed makeup compressed; do
    ardour_render "$here/ardour_render.lua" "$render" LV2_PATH="$(dirname "$bundle")"
    grep -q "^plugin: Veltran urn:halvo:veltran$" "ardour-$render.txt" ||
      fail "Ardour did not load Veltran from LV2_PATH ($render)"
  done
  ardour_check_renders bypassed makeup compressed
  ;;
jalv | jalv_show | jalv_hidpi)
  mode=embedded
  [ "$case_name" = jalv_show ] && mode=show
  [ "$case_name" = jalv_hidpi ] && mode=hidpi
  LV2_PATH=$(lv2_path) bash "$here/jalv_ui.sh" "$mode" "$work" "$bitmaps"
  exit $?
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 1
  ;;
esac
[ $failures -eq 0 ]
