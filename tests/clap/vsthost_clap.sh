#!/bin/bash
# The built Veltran.clap in the project's host and in Debian's hosts. Usage:
#   vsthost_clap.sh CASE VSTHOST WAVCOMPARE VST2_LIBRARY CLAP_MODULE WORKDIR
# render: vsthost's render of the module equals the VST 2.4 library's bit for bit at the same
#   positions, given to the module as plain values (printed to 17 digits, so that each plain value's
#   position is the VST 2.4 one exactly), in blocks of 512 and of 37; bench runs both.
# qtractor_scan: Qtractor's scanner lists the module as a stereo real-time plug-in (it counts the
#   main ports' channels: the sidechain, no main port, is not among them) with nine controls in
#   (the eight parameters and Key) and one out (the gain reduction), with an editor when there is
#   a display.
# Exit 77 when the tool a case needs is missing.
set -u
case=$1 vsthost=$2 wavcompare=$3 vst=$4 clap=$5 work=$6
mkdir -p "$work" && cd "$work" || exit 1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case $case in
render)
  "$vsthost" generate-demo in.wav >/dev/null || fail "generate-demo"
  # Threshold -30 dB, ratio 10^0.6, attack 1000^0.3 ms, release 50 * 100^0.4 ms, makeup +4 dB, Peak.
  vst_sets=(--set Threshold=0.5 --set Ratio=0.6 --set Attack=0.3 --set Release=0.4 --set Makeup=0.6 --set Mode=1)
  clap_sets=(--set Threshold=plain:-30 --set Ratio=plain:3.981071949005127 --set Attack=plain:7.9432830810546875
    --set Release=plain:315.47866821289062 --set Makeup=plain:4.0000009536743164 --set Mode=plain:1)
  "$vsthost" render "$vst" in.wav vst.wav "${vst_sets[@]}" >vst.txt 2>&1 || fail "VST 2.4 render: $(cat vst.txt)"
  "$vsthost" render "$clap" in.wav clap.wav "${clap_sets[@]}" >clap.txt 2>&1 || fail "CLAP render: $(cat clap.txt)"
  grep -q '"-30.0 dB"' clap.txt || fail "Threshold is not -30 dB: $(cat clap.txt)"
  "$wavcompare" vst.wav clap.wav || fail "the CLAP render differs from the VST 2.4 library's"
  "$vsthost" render "$clap" in.wav clap37.wav --block 37 "${clap_sets[@]}" >/dev/null 2>&1 || fail "render in 37s"
  "$wavcompare" vst.wav clap37.wav || fail "the CLAP render in blocks of 37 differs"
  "$vsthost" bench "$vst" "$clap" --seconds 0.02 --repeat 2 --block 512 --cpu none >bench.txt 2>&1 ||
    fail "bench: $(cat bench.txt)"
  # vsthost counts the main port's inputs; the sidechain is the key, apart from them.
  grep -Eq '^Veltran \(Halvo\) 2/2 CLAP +[0-9.]+$' bench.txt || fail "no CLAP bench row: $(cat bench.txt)"
  ;;
qtractor_scan)
  scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
  [ -x "$scanner" ] || { echo "SKIP: $scanner is not installed"; exit 77; }
  echo "CLAP:$clap" | timeout 60 "$scanner" >scan.txt 2>scan.err || fail "the scanner failed: $(cat scan.err)"
  line=$(grep '^CLAP|Veltran|2:2|0:0|9:1|' scan.txt) || fail "no Veltran line: $(cat scan.txt)"
  flags=$(echo "$line" | cut -d'|' -f6)
  echo ",$flags," | grep -q ',RT,' || fail "no real-time flag: $line"
  # The editor is offered where there is a display to show it on.
  if [ -n "${DISPLAY:-}" ]; then
    echo ",$flags," | grep -q ',GUI,' || fail "no GUI flag: $line"
  fi
  echo "$line"
  ;;
*) fail "unknown case $case" ;;
esac
