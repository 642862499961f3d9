#!/usr/bin/env bash
# Draws the README's pictures of what the compressor does, with the command-line host's curve and
# response commands, into docs/: Veltran's static curve at three settings and as a family of
# ratios, its gain over a level step at two attack/release settings, and Debian's ZamCompX2 beside
# it in one picture at a comparable setting, once as curves and once ducking a tone under a key.
# Builds build/linux first if needed.
#
# vsthost knows a plug-in only through its entry point, so it titles a picture with the plug-in's
# own display texts; Veltran's VST 2.4 texts are not its true values (the threshold without its
# minus sign, the ratio as 1 + 10 n), so the titles, legends and marks here are given in the
# user's terms. Normalised values, as --set takes them, and what they mean:
#   Threshold n: -60 n dB     Ratio n: 10^n to 1     Attack n: 1000^n ms     Release n: 50 * 100^n ms
#   Mode 0: RMS, 1: Peak      Makeup 0.5: 0 dB
# Where the knee lies for a sine: the RMS detector reads half the sine's RMS, 9.03 dB under its
# amplitude, so the 2 dB knee around threshold T spans T + 8.03 to T + 10.03 dBFS of the input; the
# peak detector reads the square root of the mean of |x|, L / 2 - 7.98 dB for an amplitude of
# L dBFS, so the knee spans 2 (T - 1 + 7.98) to 2 (T + 1 + 7.98) dBFS.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/build-config.sh"
[ -f "$root/build/linux/build.ninja" ] || veltran_configure "$root" linux >/dev/null
cmake --build "$root/build/linux" -j "${VELTRAN_JOBS:-$(nproc)}" --target veltran veltran_vst3 vsthost >/dev/null
host=$root/build/linux/bin/vsthost
veltran=$root/build/linux/bin/Veltran.so
zam=/usr/lib/vst/ZamCompX2-vst.so
# The editions with a key input: Veltran's VST3 bundle, ZamCompX2's LV2 bundle (its side chain).
veltran_vst3=$root/build/linux/vst3-bundles/Veltran.vst3
zam_lv2=/usr/lib/lv2/ZamCompX2.lv2
docs=$root/docs

draw() {
  echo "vsthost $1 ... $3"
  "$host" "$@" >/dev/null
}

# Attack 10 ms, release 100 ms, makeup 0 dB, unless a picture says otherwise.
times=(--set Makeup=0.5 --set Attack=0.3333333 --set Release=0.150515)
# Curves in quarter-dB steps, so that the 2 dB knee shows as a curve between two straight lines.
curve=(--step 0.25 "${times[@]}")
details=(--detail "attack 10 ms" --detail "release 100 ms" --detail "makeup 0 dB" --detail "2 dB soft knee")
# The threshold acts on the detector's level: the mark at its number shows how far below the knee
# a sine's amplitude is then.
draw curve "$veltran" "$docs/veltran-curve-rms-10to1.png" "${curve[@]}" --set Mode=0 --set Threshold=0.5 --set Ratio=1 \
  --title "Veltran: threshold −30 dB, ratio 10:1, RMS" "${details[@]}" --detail "a host shows the ratio as \"11.0:1\"" \
  --legend "output level, measured" --mark="-30:threshold −30 dB" --span="-21.97:-19.97:knee: a sine 8 to 10 dB above the threshold"
draw curve "$veltran" "$docs/veltran-curve-peak-3to1.png" "${curve[@]}" --set Mode=1 --set Threshold=0.5 --set Ratio=0.5 \
  --title "Veltran: threshold −30 dB, ratio 3.16:1, peak" "${details[@]}" --detail "a host shows the ratio as \"6.0:1\"" \
  --legend "output level, measured" --mark="-30:threshold −30 dB" --span="-46.04:-42.04:knee: a sine 12 to 16 dB below the threshold"
draw curve "$veltran" "$docs/veltran-curve-rms-2to1.png" "${curve[@]}" --set Mode=0 --set Threshold=0.75 --set Ratio=0.30103 \
  --title "Veltran: threshold −45 dB, ratio 2:1, RMS" "${details[@]}" --detail "a host shows the ratio as \"4.0:1\"" \
  --legend "output level, measured" --mark="-45:threshold −45 dB" --span="-36.97:-34.97:knee"
# A family of ratios at one threshold: one --group per ratio.
draw curve "$veltran" "$docs/veltran-curve-ratios.png" "${curve[@]}" --set Mode=0 --set Threshold=0.5 \
  --title "Veltran: threshold −30 dB, RMS, four ratios" "${details[@]}" \
  --mark="-30:threshold −30 dB" --span="-21.97:-19.97:knee" \
  --set Ratio=0.1 --legend "1.26:1 (a host shows \"2.0:1\")" \
  --group --set Ratio=0.30103 --legend "2:1 (\"4.0:1\")" \
  --group --set Ratio=0.60206 --legend "4:1 (\"7.0:1\")" \
  --group --set Ratio=1 --legend "10:1 (\"11.0:1\")"

# Step responses at RMS, -30 dB, 10:1: attack 10 ms / release 100 ms, then 100 ms / 1000 ms. The
# Attack and Release controls give the time the detector takes to follow a jump of 60 dB; the
# marks are what the gain does, 90% of its change.
step=(--set Makeup=0.5 --set Mode=0 --set Threshold=0.5 --set Ratio=1)
draw response "$veltran" "$docs/veltran-response-10ms-100ms.png" "${step[@]}" --set Attack=0.3333333 \
  --set Release=0.150515 --title "Veltran: attack 10 ms, release 100 ms" \
  --detail "threshold −30 dB" --detail "ratio 10:1" --detail "RMS" --detail "makeup 0 dB" \
  --detail "the marks: 90% of the gain's change"
draw response "$veltran" "$docs/veltran-response-100ms-1000ms.png" "${step[@]}" --set Attack=0.6666667 \
  --set Release=0.650515 --title "Veltran: attack 100 ms, release 1000 ms" \
  --detail "threshold −30 dB" --detail "ratio 10:1" --detail "RMS" --detail "makeup 0 dB" \
  --detail "the marks: 90% of the gain's change"

# One picture of both: threshold -30 dB, 4:1, 2 dB knee, attack 10 ms, release 100 ms, RMS
# detection on ours. ZamCompX2's controls: Threshold n: -80 + 80 n dB, Ratio n: 1 + 19 n, Knee n:
# 8 n dB, Attack n: 0.1 + 99.9 n ms, Release n: 1 + 499 n ms.
if [ -e "$zam" ]; then
  draw curve "$veltran" "$docs/compare-curve.png" --step 0.5 "${times[@]}" --set Mode=0 --set Threshold=0.5 \
    --set Ratio=0.60206 --title "Veltran and ZamCompX2 at threshold −30 dB, ratio 4:1" \
    --detail "both: 2 dB knee, attack 10 ms, release 100 ms, makeup 0 dB" \
    --detail "Veltran: RMS detection; a host shows \"30.00 dB\", \"7.0:1\"" \
    --detail "ZamCompX2: a host shows \"-30.000000 dB\", \"4.000000\"" \
    --legend "Veltran" --span="-21.97:-19.97:threshold −30 dB: Veltran's knee for a sine" \
    --group --plugin "$zam" --set Threshold=0.625 --set Ratio=0.157895 --set Knee=0.25 --set Attack=0.099099 \
    --set Release=0.198397 --legend "ZamCompX2 (zam-plugins)" --mark="-30:threshold −30 dB: ZamCompX2's knee"
else
  echo "draw-pictures: $zam is not installed (Debian's zam-plugins); its picture is left as it was" >&2
fi

# Ducking under a key, both at the settings above (threshold -30 dB, 4:1, attack 10 ms, release
# 100 ms; Veltran RMS with Key at External, ZamCompX2 with its Sidechain switch on and a 2 dB
# knee): the key steps from -30 to 0 dBFS for a second and back while a -20 dBFS tone plays
# through, and the gain of the tone is drawn. ZamCompX2's LV2 controls map 0..1 across their
# ranges as its VST 2.4 ones do.
if [ -d "$zam_lv2" ]; then
  draw response "$veltran_vst3" "$docs/compare-key-ducking.png" --key-step --tone -20 --settle 1 --after 1 \
    "${times[@]}" --set Mode=0 --set Threshold=0.5 --set Ratio=0.60206 --set Key=1 \
    --title "Ducking under a key: Veltran and ZamCompX2, threshold −30 dB, ratio 4:1" \
    --detail "a −20 dBFS tone; the key steps from −30 to 0 dBFS and back" \
    --detail "both: attack 10 ms, release 100 ms, makeup 0 dB" \
    --detail "Veltran (VST3): Key External, RMS" --detail "ZamCompX2 (LV2): Sidechain on, 2 dB knee" \
    --legend "Veltran" \
    --group --plugin "$zam_lv2" --set Sidechain=1 --set Threshold=0.625 --set Ratio=0.157895 --set Knee=0.25 \
    --set Attack=0.099099 --set Release=0.198397 --legend "ZamCompX2 (zam-plugins)"
else
  echo "draw-pictures: $zam_lv2 is not installed (Debian's zam-plugins); the ducking picture is left as it was" >&2
fi
