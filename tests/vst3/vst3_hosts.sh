#!/usr/bin/env bash
# vst3_hosts.sh CASE WORK BUNDLE WAV_LEVEL
#
# The built VST3 bundle in Debian's Ardour 7, as a user would meet it:
#   scanner  ardour-vst3-scanner reads it: Veltran by Halvo, Fx|Dynamics, 2 inputs and 2 outputs,
#            and the key's 2 as aux inputs
#   ardour   Ardour without its GUI (ardour7-lua, Dummy backend) finds it on VST3_PATH, loads it
#            on a track and exports renders whose levels follow its controls, and a quiet tone
#            ducked through the sidechain by a loud one on another track by the static curve's
#            gain
# Exit 0 pass, 77 skipped (Ardour is missing), anything else a failure with the reason on stderr.
# Every external program runs under a timeout.
set -uo pipefail
case_name=$1 work=$2/$1 bundle=$3 wav_level=$4
here=$(cd "$(dirname "$0")" && pwd)
scanner=/usr/lib/ardour7/ardour-vst3-scanner
rm -rf "$work" && mkdir -p "$work/home" "$work/vst3" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
skip() { echo "vst3_hosts[$case_name]: skipped: $*"; exit 77; }
[ -x "$scanner" ] || skip "$scanner is missing (Debian's ardour)"
# A folder of its own on VST3_PATH: this build's bundle alone, never an installed copy.
ln -s "$bundle" "$work/vst3/Veltran.vst3"

# A home of its own: the scanner's cache and Ardour's configuration stay in the work folder.
scan() {
  HOME=$work/home LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 10 60 "$scanner" -f -v "$work/vst3/Veltran.vst3" \
    >scan.txt 2>&1
}

case $case_name in
scanner)
  scan || fail "ardour-vst3-scanner exited with $?"
  cat scan.txt
  info=$(grep -o '<VST3Info [^>]*>' scan.txt)
  for expected in 'name="Veltran"' 'vendor="Halvo"' 'category="Fx|Dynamics"' 'n_inputs="2"' 'n_outputs="2"' 'n_aux_inputs="2"' \
    'uid="7F912BD94C054A7BBE2679A487465945"'; do
    [[ $info == *"$expected"* ]] || fail "the scanner's record lacks $expected"
  done
  ;;
ardour)
  command -v ardour7-lua >/dev/null || skip "ardour7-lua is missing"
  source "$here/../support/ardour.sh"
  scan || fail "ardour-vst3-scanner exited with $?"
  for render in bypassed makeup compressed keyed internal; do
    ardour_render "$here/ardour_render.lua" "$render" VST3_PATH="$work/vst3"
    grep -q "^plugin: Veltran 7F912BD94C054A7BBE2679A487465945 Fx|Dynamics Halvo$" "ardour-$render.txt" ||
      fail "Ardour did not list Veltran from VST3_PATH ($render)"
  done
  grep -q "^control: 9 Gain Reduction$" ardour-compressed.txt || fail "Ardour does not show the gain reduction"
  grep -q "Internal Use" ardour-compressed.txt && fail "Ardour shows Internal Use"
  ardour_check_renders bypassed makeup compressed keyed internal
  if [ "$failures" -eq 0 ]; then
    # The key at 0 dBFS reads -9.03 dB at the RMS detector, 20.97 dB above the -30 dB threshold:
    # at 10:1 the tone loses 0.9 of that, 18.87 dB (tests/tools/vsthost_tests.sh, curve_known).
    # The last second alone, where the gain has settled: the export's 16-bit samples are the
    # file's last 2 * 44100 words (whatever its header holds).
    last_second() {
      od -An -v -t d2 -w2 "export/$1.wav" | tail -n 88200 |
        awk '{ s += $1 * $1 } END { printf "%.3f\n", 10 * log(s / NR / 32768 ^ 2) / log(10) }'
    }
    keyed=$(last_second keyed) internal=$(last_second internal)
    echo "ardour: RMS of the -40 dBFS tone's last second with Key Internal $internal dBFS, ducked by the key $keyed dBFS"
    awk -v i="$internal" 'BEGIN { exit !(i > -43.5 && i < -42.5) }' || fail "the tone alone reads $internal dBFS, not -43 dBFS"
    awk -v i="$internal" -v k="$keyed" 'BEGIN { d = k - i + 18.87; exit !(d > -0.3 && d < 0.3) }' ||
      fail "the key ducked the tone by $(awk -v i="$internal" -v k="$keyed" 'BEGIN { print i - k }') dB, not 18.87 dB"
  fi
  ;;
*)
  fail "no case $case_name"
  ;;
esac
[ "$failures" -eq 0 ]
