#!/usr/bin/env bash
# Builds the release packages into dist/ (VELTRAN_DIST to move it):
#
#   Veltran-<version>-windows.zip        win32/ and win64/: Veltran.dll and Veltran.clap; the VST3
#                                         bundle Veltran.vst3/ (both DLLs), the manual as
#                                         "Veltran Manual.txt" (Windows line endings), licences
#   Veltran-<version>-linux-x86_64.tar.gz  Veltran.so, Veltran.lv2/, Veltran.vst3/, Veltran.clap,
#                                           vsthost, install.sh, the manual as manual.md, licences
#   Veltran-<version>-setup.exe          the Windows setup program (installer/Veltran.nsi)
#
# Each archive holds one folder named like the archive without its extension. The version is the
# CMake project version, read from the version.txt that CMake writes into each build folder. The
# libraries come from build/linux, build/win32 and build/win64, as scripts/test.sh leaves them;
# a folder never configured is configured here, and the packed targets are brought up to date
# (a no-op after scripts/test.sh). Packed binaries are stripped of their symbol tables.
# Archive entries carry the time of the last commit, so the same tree packs to the same archives.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dist=${VELTRAN_DIST:-$root/dist}
jobs=${VELTRAN_JOBS:-$(nproc)}
stage=$root/build/packaging/stage
source "$root/scripts/build-config.sh"

fail() {
  echo "package: $*" >&2
  exit 1
}

for tool in makensis zip i686-w64-mingw32-strip x86_64-w64-mingw32-strip strip; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/bootstrap.sh as root"
done

# build NAME TARGET...: the targets of build/NAME, up to date.
build() {
  local name=$1
  shift
  local log=$root/build/packaging/build-$name.log
  mkdir -p "$root/build/packaging"
  if [ ! -f "$root/build/$name/build.ninja" ]; then
    veltran_configure "$root" "$name" >"$log" 2>&1 || { tail -n 30 "$log"; fail "configuring build/$name failed"; }
  fi
  cmake --build "$root/build/$name" -j "$jobs" --target "$@" >>"$log" 2>&1 ||
    { tail -n 30 "$log"; fail "building build/$name failed (build/packaging/build-$name.log)"; }
}
build linux veltran veltran_clap vsthost veltran_lv2_bundle veltran_vst3
build win32 veltran veltran_clap veltran_vst3
build win64 veltran veltran_clap veltran_vst3

version=$(cat "$root/build/linux/version.txt")
[[ $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || fail "build/linux/version.txt holds no version: '$version'"
for b in win32 win64; do
  [ "$(cat "$root/build/$b/version.txt")" = "$version" ] ||
    fail "build/$b is of version $(cat "$root/build/$b/version.txt"), build/linux of $version"
done
# The maker's site address, as the builds were configured with it: Add/Remove Programs links to it.
site_url=$(sed -n 's/^VELTRAN_SITE_URL:STRING=//p' "$root/build/win64/CMakeCache.txt")
[ -n "$site_url" ] || fail "build/win64/CMakeCache.txt has no VELTRAN_SITE_URL"
# Windows version resources take four numbers.
quad=$version
while [[ $quad =~ ^[0-9]+(\.[0-9]+){0,2}$ ]]; do quad=$quad.0; done

epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
windows=Veltran-$version-windows
linux=Veltran-$version-linux-x86_64
setup=Veltran-$version-setup.exe

rm -rf "$stage"
mkdir -p "$stage/$windows/win32" "$stage/$windows/win64" "$stage/$linux" "$dist"

i686-w64-mingw32-strip -o "$stage/$windows/win32/Veltran.dll" "$root/build/win32/bin/Veltran.dll"
x86_64-w64-mingw32-strip -o "$stage/$windows/win64/Veltran.dll" "$root/build/win64/bin/Veltran.dll"
i686-w64-mingw32-strip -o "$stage/$windows/win32/Veltran.clap" "$root/build/win32/bin/Veltran.clap"
x86_64-w64-mingw32-strip -o "$stage/$windows/win64/Veltran.clap" "$root/build/win64/bin/Veltran.clap"
strip --strip-unneeded -o "$stage/$linux/Veltran.so" "$root/build/linux/bin/Veltran.so"
strip --strip-unneeded -o "$stage/$linux/Veltran.clap" "$root/build/linux/bin/Veltran.clap"
strip -o "$stage/$linux/vsthost" "$root/build/linux/bin/vsthost"
# The LV2 bundle as install.sh puts it in place: the Turtle files and its two libraries.
bundle=$root/build/linux/lv2-bundles/Veltran.lv2
mkdir -p "$stage/$linux/Veltran.lv2"
cp "$bundle"/*.ttl "$stage/$linux/Veltran.lv2/"
for module in Veltran_dsp.so Veltran_ui.so; do
  strip --strip-unneeded -o "$stage/$linux/Veltran.lv2/$module" "$bundle/$module"
done
# The VST3 bundles: the Linux module in the Linux archive, both Windows modules in one bundle in the
# zip; the class list is the same file in every build.
vst3=Contents
mkdir -p "$stage/$linux/Veltran.vst3/$vst3/x86_64-linux" "$stage/$linux/Veltran.vst3/$vst3/Resources" \
  "$stage/$windows/Veltran.vst3/$vst3/x86-win" "$stage/$windows/Veltran.vst3/$vst3/x86_64-win" \
  "$stage/$windows/Veltran.vst3/$vst3/Resources"
strip --strip-unneeded -o "$stage/$linux/Veltran.vst3/$vst3/x86_64-linux/Veltran.so" \
  "$root/build/linux/vst3-bundles/Veltran.vst3/$vst3/x86_64-linux/Veltran.so"
i686-w64-mingw32-strip -o "$stage/$windows/Veltran.vst3/$vst3/x86-win/Veltran.vst3" \
  "$root/build/win32/vst3-bundles/Veltran.vst3/$vst3/x86-win/Veltran.vst3"
x86_64-w64-mingw32-strip -o "$stage/$windows/Veltran.vst3/$vst3/x86_64-win/Veltran.vst3" \
  "$root/build/win64/vst3-bundles/Veltran.vst3/$vst3/x86_64-win/Veltran.vst3"
for folder in "$windows" "$linux"; do
  cp "$root/build/linux/vst3-bundles/Veltran.vst3/$vst3/Resources/moduleinfo.json" \
    "$stage/$folder/Veltran.vst3/$vst3/Resources/moduleinfo.json"
done
cp "$root/scripts/install.sh" "$stage/$linux/install.sh"
# The user's manual, not the developers' README.
cp "$root/docs/manual.md" "$stage/$linux/manual.md"
sed 's/$/\r/' "$root/docs/manual.md" >"$stage/$windows/Veltran Manual.txt"
for folder in "$windows" "$linux"; do
  # The fonts built into the library.
  cp "$root/resources/fonts/COPYRIGHT" "$stage/$folder/LICENSE-fonts.txt"
done
chmod 644 "$stage/$windows"/*.* "$stage/$windows"/win*/Veltran.* "$stage/$linux"/*.*
chmod 755 "$stage/$linux/vsthost" "$stage/$linux/install.sh" "$stage/$linux/Veltran.lv2" "$stage/$linux/Veltran.lv2"/*.so
chmod 644 "$stage/$linux/Veltran.lv2"/*.ttl
chmod 755 "$stage/$windows/Veltran.vst3" "$stage/$linux/Veltran.vst3"
find "$stage/$windows/Veltran.vst3" "$stage/$linux/Veltran.vst3" -type d -exec chmod 755 {} +
find "$stage/$windows/Veltran.vst3" -type f -exec chmod 644 {} +
chmod 644 "$stage/$linux/Veltran.vst3/$vst3/Resources/moduleinfo.json"
chmod 755 "$stage/$linux/Veltran.vst3/$vst3/x86_64-linux/Veltran.so"
find "$stage" -exec touch -h -d "@$epoch" {} +

# Written beside the final name and renamed, so that a failed run leaves no partial package.
(cd "$stage" && find "$windows" | LC_ALL=C sort | zip -q -X -9 "$dist/.$windows.zip.part" -@)
mv -f "$dist/.$windows.zip.part" "$dist/$windows.zip"

tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -cf - "$linux" |
  gzip -9n >"$dist/.$linux.tar.gz.part"
mv -f "$dist/.$linux.tar.gz.part" "$dist/$linux.tar.gz"

makensis -V2 -DVERSION="$version" -DVERSION_QUAD="$quad" -DSITE_URL="$site_url" \
  -DDLL32="$stage/$windows/win32/Veltran.dll" -DDLL64="$stage/$windows/win64/Veltran.dll" \
  -DMANUAL="$stage/$windows/Veltran Manual.txt" -DFONTS_LICENCE="$stage/$windows/LICENSE-fonts.txt" \
  -DICON="$root/resources/Veltran.ico" -DSIDE_BITMAP="$root/resources/SetupSide.bmp" \
  -DOUTFILE="$dist/.$setup.part" "$root/installer/Veltran.nsi" || fail "makensis failed"
mv -f "$dist/.$setup.part" "$dist/$setup"

for f in "$windows.zip" "$linux.tar.gz" "$setup"; do
  printf 'package: %s (%s bytes)\n' "${dist#"$root"/}/$f" "$(stat -c %s "$dist/$f")"
done
