#!/usr/bin/env bash
# Draws the README's pictures of what the compressor does, with the command-line host's curve and
# response commands, into docs/: Veltran's static curve at three settings, its gain over a level
# step at two attack/release settings, and Debian's ZamCompX2 beside it at a comparable setting.
# Builds build/linux first if needed. Normalised values, as --set takes them:
#   Threshold n: -60 n dB     Ratio n: 10^n to 1     Attack n: 1000^n ms     Release n: 50 * 100^n ms
#   Mode 0: RMS, 1: Peak      Makeup 0.5: 0 dB
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/build-config.sh"
[ -f "$root/build/linux/build.ninja" ] || veltran_configure "$root" linux >/dev/null
cmake --build "$root/build/linux" -j "${VELTRAN_JOBS:-$(nproc)}" --target veltran vsthost >/dev/null
host=$root/build/linux/bin/vsthost
veltran=$root/build/linux/bin/Veltran.so
zam=/usr/lib/vst/ZamCompX2-vst.so
docs=$root/docs

draw() {
  echo "vsthost $1 ... $3"
  "$host" "$@" >/dev/null
}

# Curves in quarter-dB steps, so that the 2 dB knee shows as a curve between two straight lines.
curve=(--step 0.25 --set Makeup=0.5 --set Attack=0.3333333 --set Release=0.150515)
# RMS, -30 dB, 10:1: the knee sits 9 dB above the threshold for a sine (the detector reads half
# the RMS), and is 2 dB wide.
draw curve "$veltran" "$docs/veltran-curve-rms-10to1.png" "${curve[@]}" --set Mode=0 --set Threshold=0.5 --set Ratio=1
# Peak, -30 dB, 3.2:1: the detector follows the square root of the mean of |x|, so in input terms
# the knee is 4 dB wide and the slope half as steep.
draw curve "$veltran" "$docs/veltran-curve-peak-3to1.png" "${curve[@]}" --set Mode=1 --set Threshold=0.5 --set Ratio=0.5
# RMS, -45 dB, 2:1: gentle compression over most of the range.
draw curve "$veltran" "$docs/veltran-curve-rms-2to1.png" "${curve[@]}" --set Mode=0 --set Threshold=0.75 \
  --set Ratio=0.30103

# Step responses at RMS, -30 dB, 10:1: attack 10 ms / release 100 ms, then 100 ms / 1000 ms.
step=(--set Makeup=0.5 --set Mode=0 --set Threshold=0.5 --set Ratio=1)
draw response "$veltran" "$docs/veltran-response-10ms-100ms.png" "${step[@]}" --set Attack=0.3333333 \
  --set Release=0.150515
draw response "$veltran" "$docs/veltran-response-100ms-1000ms.png" "${step[@]}" --set Attack=0.6666667 \
  --set Release=0.650515

# Side by side: threshold -30 dB, 4:1, attack 10 ms, release 100 ms, on both. ZamCompX2's
# controls: Threshold n: -80 + 80 n dB, Ratio n: 1 + 19 n, Knee n: 8 n dB (2 dB, like ours),
# Attack n: 0.1 + 99.9 n ms, Release n: 1 + 499 n ms.
draw curve "$veltran" "$docs/compare-veltran-curve.png" --step 0.5 --set Makeup=0.5 --set Mode=0 \
  --set Threshold=0.5 --set Ratio=0.60206 --set Attack=0.3333333 --set Release=0.150515
if [ -e "$zam" ]; then
  draw curve "$zam" "$docs/compare-zamcompx2-curve.png" --step 0.5 --set Threshold=0.625 --set Ratio=0.157895 \
    --set Knee=0.25 --set Attack=0.099099 --set Release=0.198397
else
  echo "draw-pictures: $zam is not installed (Debian's zam-plugins); its picture is left as it was" >&2
fi
