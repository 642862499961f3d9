#!/usr/bin/env bash
# The demo: builds the plug-in for Linux and both Windows DLLs, then renders the default input
# (vsthost generate-demo) through the Linux build of Veltran with the command-line host and prints
# the levels before and after. Without arguments it compresses audibly (the factory program's
# 0 dB threshold leaves these peaks alone); arguments replace those settings and go to
# vsthost render as they stand, normalised 0..1, e.g.
#   scripts/run.sh --set Threshold=0.5 --set Ratio=0.4
# Output files land in out/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VELTRAN_JOBS:-$(nproc)}
source "$root/scripts/build-config.sh"

bash "$root/scripts/bootstrap.sh" </dev/null
for b in linux win32 win64; do
  [ -f "$root/build/$b/build.ninja" ] || veltran_configure "$root" "$b" >/dev/null
done
cmake --build "$root/build/linux" -j "$jobs" --target veltran vsthost
cmake --build "$root/build/win32" -j "$jobs" --target veltran
cmake --build "$root/build/win64" -j "$jobs" --target veltran
echo "built: build/linux/bin/Veltran.so build/win32/bin/Veltran.dll build/win64/bin/Veltran.dll"

host=$root/build/linux/bin/vsthost
mkdir -p "$root/out"
"$host" generate-demo "$root/out/demo-input.wav"
[ $# -gt 0 ] || set -- --set Threshold=0.5 --set Ratio=0.4 --set Attack=0.2
"$host" render "$root/build/linux/bin/Veltran.so" "$root/out/demo-input.wav" "$root/out/demo-output.wav" "$@"
