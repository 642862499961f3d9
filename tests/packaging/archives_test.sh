#!/usr/bin/env bash
# The two archives of scripts/package.sh: each holds exactly its files, each library is of its
# target, exports the entry points and loads; the Linux one runs the validation battery's quick
# level from where it was unpacked, and its install.sh installs the unpacked files. (The Windows
# DLLs pass the battery in installer_test.sh, where the setup program has put the same bytes.)
# The battery's editor category needs DISPLAY.
set -uo pipefail
source "$(dirname "$0")/checks.sh"
root=$VELTRAN_ROOT
windows=Veltran-$version-windows
linux=Veltran-$version-linux-x86_64
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

check "$windows.zip holds the two DLLs, the two CLAP modules, the README and the fonts' licence" \
  eval 'unzip -Z1 "$dist/$windows.zip" >"$tmp/zip.list" && same_list "$tmp/zip.list" \
    "$windows/" "$windows/README.md" "$windows/LICENSE-fonts.txt" \
    "$windows/win32/" "$windows/win32/Veltran.dll" "$windows/win32/Veltran.clap" \
    "$windows/win64/" "$windows/win64/Veltran.dll" "$windows/win64/Veltran.clap"'
unzip -q "$dist/$windows.zip" -d "$tmp/zip"
w=$tmp/zip/$windows
check "win32/Veltran.dll is a 32-bit x86 DLL" eval 'i686-w64-mingw32-objdump -f "$w/win32/Veltran.dll" | grep -q "file format pei-i386"'
check "win64/Veltran.dll is a 64-bit x86-64 DLL" eval 'x86_64-w64-mingw32-objdump -f "$w/win64/Veltran.dll" | grep -q "file format pei-x86-64"'
for bits in 32 64; do
  objdump=i686-w64-mingw32-objdump
  [ "$bits" = 64 ] && objdump=x86_64-w64-mingw32-objdump
  check "win$bits/Veltran.dll exports main and VSTPluginMain" \
    eval '$objdump -p "$w/win$bits/Veltran.dll" >"$tmp/exports" &&
      grep -qE "\] main$" "$tmp/exports" && grep -qE "\] VSTPluginMain$" "$tmp/exports"'
  check "win$bits/Veltran.clap exports clap_entry" \
    eval '$objdump -p "$w/win$bits/Veltran.clap" >"$tmp/exports" && grep -qE "\] clap_entry$" "$tmp/exports"'
done
check "the zip's README is the project's" cmp "$root/README.md" "$w/README.md"
check "the zip's fonts' licence is resources/fonts/COPYRIGHT" cmp "$root/resources/fonts/COPYRIGHT" "$w/LICENSE-fonts.txt"

check "$linux.tar.gz holds the library, the LV2 bundle, the CLAP module, vsthost, install.sh, the README and the fonts' licence" \
  eval 'tar -tzf "$dist/$linux.tar.gz" >"$tmp/tar.list" && same_list "$tmp/tar.list" \
    "$linux/" "$linux/Veltran.so" "$linux/Veltran.clap" "$linux/vsthost" "$linux/install.sh" "$linux/README.md" "$linux/LICENSE-fonts.txt" \
    "$linux/Veltran.lv2/" "$linux/Veltran.lv2/manifest.ttl" "$linux/Veltran.lv2/Veltran.ttl" \
    "$linux/Veltran.lv2/presets.ttl" "$linux/Veltran.lv2/Veltran_dsp.so" "$linux/Veltran.lv2/Veltran_ui.so"'
mkdir -p "$tmp/tar"
tar -xzf "$dist/$linux.tar.gz" -C "$tmp/tar"
l=$tmp/tar/$linux
check "vsthost and install.sh are executable" test -x "$l/vsthost" -a -x "$l/install.sh"
check "the packed Veltran.so is an x86-64 shared library" eval 'file -b "$l/Veltran.so" | grep -q "ELF 64-bit LSB shared object, x86-64"'
check "the build's vsthost loads the packed Veltran.so" \
  eval '"$root/build/linux/bin/vsthost" info "$l/Veltran.so" >"$tmp/info" && contains "$tmp/info" "vendor:         Halvo"'
check "the packed LV2 bundle validates and lilv finds it" \
  eval 'lv2_validate "$l/Veltran.lv2"/*.ttl >"$tmp/validate" 2>&1 && grep -q "Found 0 errors" "$tmp/validate" &&
    LV2_PATH="$l" lv2info urn:halvo:veltran >"$tmp/lv2info" 2>&1 && grep -q "Name: *Veltran" "$tmp/lv2info" ||
    { cat "$tmp/validate" "$tmp/lv2info"; false; }'
check "the build's vsthost loads the packed Veltran.clap" \
  eval '"$root/build/linux/bin/vsthost" info "$l/Veltran.clap" >"$tmp/clapinfo" && contains "$tmp/clapinfo" "id:             com.halvo.veltran"'
check "the packed vsthost runs and loads the packed Veltran.so" \
  eval '"$l/vsthost" info "$l/Veltran.so" | grep -q "effect name:    Veltran"'
check "the packed Veltran.so passes the battery's quick level" \
  eval '"$root/build/linux/bin/vstbattery" --level quick "$l/Veltran.so" >"$tmp/battery" 2>&1 ||
    { cat "$tmp/battery"; false; }; grep -q "battery: [0-9]* passed, 0 failed" "$tmp/battery"'
check "the archive's install.sh installs the archive's files" \
  eval 'env -u XDG_DATA_HOME HOME="$tmp/home" "$l/install.sh" &&
    cmp "$l/Veltran.so" "$tmp/home/.vst/Veltran.so" && cmp "$l/Veltran.clap" "$tmp/home/.clap/Veltran.clap" &&
    cmp "$l/vsthost" "$tmp/home/.local/bin/vsthost"'

checks_report archives
