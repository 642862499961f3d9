#!/usr/bin/env bash
# Measures the audio path's speed as the README's Speed section reports it:
#
#   - ns per stereo frame at blocks 64, 512 and 4096 (vsthost bench, 48 kHz, every row on one
#     pinned core, the rows and block sizes taking turns run by run): Veltran natively and both
#     Windows DLLs under wine, LSP Compressor Stereo and ZamCompX2 (Debian's lsp-plugins-vst and
#     zam-plugins), and the memcpy floor. The whole bench runs several times; each figure is the median of the runs.
#   - the four ratios of LSP set alike to Veltran at block 512: Peak and RMS detection (LSP's
#     Peak and RMS side chain), on the bench's gated signal and on a drum bus that stays above the
#     knee nearly all the time (vsthost bench --signal drums), each bench with the four rows side
#     by side; the median of the runs and the lowest and highest run.
#   - instructions per stereo frame in processReplacing at block 512 (callgrind), in Peak and in
#     RMS detection on both signals: the difference between runs of two lengths, so that set-up
#     cancels.
#
# Every compressor is set alike: threshold -20 dB, about 4:1 (Veltran's ratio control 0.6),
# attack 10 ms, release 100 ms, peak detection (the RMS rows aside); LSP also as it loads.
#
# usage: scripts/measure-speed.sh [--no-build] [--runs 7] [--cpu N] [--seconds 1]
#
# To see the ratios on two cores, run it as `taskset -c 0,1 scripts/measure-speed.sh`: the bench
# then pins every row to core 1 and the builds and wine share the two.
#
# It builds build/linux, build/win32 and build/win64 (the plug-in and vsthost) unless --no-build.
# VELTRAN_VSTHOST_ROOT may name another checkout whose build/*/bin/vsthost* to use as the host.
# The wine prefix is build/wine-speed (VELTRAN_WINEPREFIX to move it), made once and kept.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=1 runs=7 cpu= seconds=1
while [ $# -gt 0 ]; do
  case $1 in
    --no-build) build=0 ;;
    --runs) runs=$2; shift ;;
    --cpu) cpu=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    *) echo "usage: $0 [--no-build] [--runs N] [--cpu N] [--seconds S]" >&2; exit 2 ;;
  esac
  shift
done
# The last core this process may use, as vsthost itself picks by default.
[ -n "$cpu" ] || cpu=$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')

if [ "$build" = 1 ]; then
  source "$root/scripts/build-config.sh"
  targets=(veltran)
  [ -n "${VELTRAN_VSTHOST_ROOT:-}" ] || targets+=(vsthost)
  for b in linux win32 win64; do
    [ -f "$root/build/$b/build.ninja" ] || veltran_configure "$root" "$b" >/dev/null
    cmake --build "$root/build/$b" --target "${targets[@]}" >/dev/null
  done
fi
hosts=${VELTRAN_VSTHOST_ROOT:-$root}/build
host=$hosts/linux/bin/vsthost
for f in "$host" "$hosts/win32/bin/vsthost.exe" "$hosts/win64/bin/vsthost.exe" "$root/build/linux/bin/Veltran.so" \
  "$root/build/win32/bin/Veltran.dll" "$root/build/win64/bin/Veltran.dll"; do
  [ -f "$f" ] || { echo "measure-speed: $f is missing" >&2; exit 1; }
done
lsp=/usr/lib/vst/lsp-plugins/compressor-stereo.so
zam=/usr/lib/vst/ZamCompX2-vst.so

export VELTRAN_WINEPREFIX=${VELTRAN_WINEPREFIX:-$root/build/wine-speed}
source "$root/scripts/wine-env.sh"
wine_env_export
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
fi
wineserver -p

# Veltran's parameters (normalised): Threshold -60 n dB, Ratio 10^n, Attack 1000^n ms,
# Release 50 * 100^n ms, Mode 1 Peak.
veltran_sets=(--set Threshold=0.333333 --set Ratio=0.6 --set Attack=0.333333 --set Release=0.150515)
# The peers run in host processes of their own (--worker) through a wrapper that drops Veltran's
# --set options, which vsthost hands to every plug-in, and gives them their own settings.
peer() { # peer NAME SET...
  local name=$1
  shift
  {
    echo '#!/usr/bin/env bash'
    echo 'args=(); while [ $# -gt 0 ]; do if [ "$1" = --set ]; then shift 2; continue; fi; args+=("$1"); shift; done'
    echo "exec '$host' \"\${args[@]}\" $*"
  } >"$work/$name"
  chmod +x "$work/$name"
}
# LSP: al -20 dB, cr 4:1 (its default), at 10 ms, rt 100 ms (its default), scm Peak; and LSP as
# it loads (RMS detection, -12 dB, 4:1, 20 ms, 100 ms), as the earlier figures had it.
peer lsp --set al=0.666667 --set at=0.685 --set scm=0
peer lsp-defaults
# ZamCompX2: Threshold -20 dB, Ratio 4:1, Attack 10 ms (its defaults), Release 100 ms.
peer zam --set Threshold=0.75 --set Release=0.1984
# For the four ratios: Veltran in RMS detection, LSP set alike with its Peak and its RMS side chain.
peer veltran-rms "${veltran_sets[@]}" --set Mode=0
peer lsp-peak --set al=0.666667 --set at=0.685 --set scm=0
peer lsp-rms --set al=0.666667 --set at=0.685 --set scm=0.333333

echo "measure-speed: $runs runs of vsthost bench on core $cpu" >&2
for ((r = 0; r < runs; ++r)); do
  "$host" bench "$root/build/linux/bin/Veltran.so" \
    --worker "$work/lsp:$lsp" --worker "$work/lsp-defaults:$lsp" --worker "$work/zam:$zam" \
    --wine "$hosts/win32/bin/vsthost.exe:$root/build/win32/bin/Veltran.dll" \
    --wine "$hosts/win64/bin/vsthost.exe:$root/build/win64/bin/Veltran.dll" \
    "${veltran_sets[@]}" --set Mode=1 --cpu "$cpu" --block 64,512,4096 --seconds "$seconds" --repeat 7 \
    </dev/null >"$work/bench-$r.txt"
  for signal in gated drums; do
    "$host" bench "$root/build/linux/bin/Veltran.so" --worker "$work/veltran-rms:$root/build/linux/bin/Veltran.so" \
      --worker "$work/lsp-peak:$lsp" --worker "$work/lsp-rms:$lsp" "${veltran_sets[@]}" --set Mode=1 \
      --signal $signal --cpu "$cpu" --block 512 --seconds "$seconds" --repeat 7 </dev/null >"$work/modes-$signal-$r.txt"
  done
done

# Instructions: callgrind counts only inside the effect's processReplacing; two signal lengths
# (1 s and 2 s), each timed once after one untimed pass, so the difference is 2 x 48000 frames.
instructions() { # instructions MODE SIGNAL
  local s ir=()
  for s in 1 2; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$s" --toggle-collect='CHalvoVST::processReplacing*' \
      "$host" bench "$root/build/linux/bin/Veltran.so" "${veltran_sets[@]}" --set Mode="$1" --cpu none \
      --signal "$2" --block 512 --seconds $s --repeat 1 >/dev/null 2>&1 </dev/null
    ir+=("$(awk '/^summary:/ {print $2}' "$work/cg.$s")")
  done
  awk -v a="${ir[0]}" -v b="${ir[1]}" 'BEGIN {printf "%.1f", (b - a) / (2 * 48000)}'
}
peak_ir=$(instructions 1 gated)
rms_ir=$(instructions 0 gated)
drums_peak_ir=$(instructions 1 drums)
drums_rms_ir=$(instructions 0 drums)

python3 - "$work" "$runs" "$peak_ir" "$rms_ir" "$drums_peak_ir" "$drums_rms_ir" <<'EOF'
import statistics, sys
work, runs, peak_ir, rms_ir, drums_peak_ir, drums_rms_ir = sys.argv[1], int(sys.argv[2]), *sys.argv[3:7]
# Row order in vsthost's table: the floor, the plug-ins given by path, the --worker ones, the --wine ones.
names = ["memcpy floor", "Veltran, native Linux x86-64", "LSP Compressor Stereo", "LSP Compressor Stereo, its defaults",
         "ZamCompX2", "Veltran, 32-bit DLL under wine", "Veltran, 64-bit DLL under wine"]
cells = [[[] for _ in range(3)] for _ in names]
for r in range(runs):
    lines = open(f"{work}/bench-{r}.txt").read().split("\n")
    start = next(i for i, l in enumerate(lines) if "block 64" in l) + 1
    for row, line in enumerate(lines[start:start + len(names)]):
        for b, value in enumerate(line.split()[-3:]):
            cells[row][b].append(float(value))
m = [[statistics.median(c) for c in row] for row in cells]
V, LSP, LSPD, ZAM, W32, W64 = 1, 2, 3, 4, 5, 6
print(f"median of {runs} runs; ns per stereo frame\n")
print("| ns per stereo frame | block 64 | block 512 | block 4096 |")
print("|---|---|---|---|")
for name, row in zip(names, m):
    print(f"| {name} | " + " | ".join(f"{v:.2f}" for v in row) + " |")
print("\n| ratio | block 64 | block 512 | block 4096 |")
print("|---|---|---|---|")
for label, a, b in [("LSP / Veltran", LSP, V), ("LSP at its defaults / Veltran", LSPD, V),
                    ("ZamCompX2 / Veltran", ZAM, V),
                    ("32-bit DLL / native", W32, V), ("64-bit DLL / native", W64, V)]:
    print(f"| {label} | " + " | ".join(f"{m[a][i] / m[b][i]:.2f}x" for i in range(3)) + " |")
print(f"\nVeltran block 64 / block 512: native {m[V][0] / m[V][1]:.2f}, "
      f"32-bit {m[W32][0] / m[W32][1]:.2f}, 64-bit {m[W64][0] / m[W64][1]:.2f}")

# The four ratios: rows floor, Veltran Peak, Veltran RMS, LSP Peak, LSP RMS in each bench.
print("\n| block 512, median of runs (lowest - highest) | Veltran ns | LSP set alike ns | LSP / Veltran |")
print("|---|---|---|---|")
for signal, label in [("gated", "gated noise and tone"), ("drums", "drum bus")]:
    rows = [[] for _ in range(5)]
    for r in range(runs):
        lines = open(f"{work}/modes-{signal}-{r}.txt").read().split("\n")
        start = next(i for i, l in enumerate(lines) if "block 512" in l) + 1
        for row, line in enumerate(lines[start:start + 5]):
            rows[row].append(float(line.split()[-1]))
    for mode, v, lsp in [("Peak", 1, 3), ("RMS", 2, 4)]:
        ratios = [a / b for a, b in zip(rows[lsp], rows[v])]
        print(f"| {label}, {mode} | {statistics.median(rows[v]):.2f} ({min(rows[v]):.2f} - {max(rows[v]):.2f}) "
              f"| {statistics.median(rows[lsp]):.2f} ({min(rows[lsp]):.2f} - {max(rows[lsp]):.2f}) "
              f"| {statistics.median(ratios):.2f}x ({min(ratios):.2f} - {max(ratios):.2f}) |")
print(f"\ninstructions per stereo frame at block 512 (callgrind): gated Peak {peak_ir}, RMS {rms_ir}; "
      f"drum bus Peak {drums_peak_ir}, RMS {drums_rms_ir}")
EOF
