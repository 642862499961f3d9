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

check "$windows.zip holds the two DLLs, the two CLAP modules, the VST3 bundle, the manual and the fonts' licence" \
  eval 'unzip -Z1 "$dist/$windows.zip" >"$tmp/zip.list" && same_list "$tmp/zip.list" \
    "$windows/" "$windows/Veltran Manual.txt" "$windows/LICENSE-fonts.txt" \
    "$windows/win32/" "$windows/win32/Veltran.dll" "$windows/win32/Veltran.clap" \
    "$windows/win64/" "$windows/win64/Veltran.dll" "$windows/win64/Veltran.clap" \
    "$windows/Veltran.vst3/" "$windows/Veltran.vst3/Contents/" "$windows/Veltran.vst3/Contents/Resources/" \
    "$windows/Veltran.vst3/Contents/Resources/moduleinfo.json" "$windows/Veltran.vst3/Contents/x86-win/" \
    "$windows/Veltran.vst3/Contents/x86-win/Veltran.vst3" "$windows/Veltran.vst3/Contents/x86_64-win/" \
    "$windows/Veltran.vst3/Contents/x86_64-win/Veltran.vst3"'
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
check "the zip's manual is docs/manual.md with Windows line endings" \
  eval 'sed "s/\$/\r/" "$root/docs/manual.md" | cmp - "$w/Veltran Manual.txt"'
check "the zip's DLLs and VST3 and CLAP modules carry their version resource: Veltran $version by Halvo" \
  python3 "$root/tests/resources/version_resource.py" "$version" "$w/win32/Veltran.dll" "$w/win64/Veltran.dll" \
    "$w/win32/Veltran.clap" "$w/win64/Veltran.clap" "$w/Veltran.vst3/Contents/x86-win/Veltran.vst3" \
    "$w/Veltran.vst3/Contents/x86_64-win/Veltran.vst3"
check "the VST3 bundle's modules are of their targets and export GetPluginFactory" \
  eval 'i686-w64-mingw32-objdump -p "$w/Veltran.vst3/Contents/x86-win/Veltran.vst3" >"$tmp/v32" &&
    x86_64-w64-mingw32-objdump -p "$w/Veltran.vst3/Contents/x86_64-win/Veltran.vst3" >"$tmp/v64" &&
    grep -q "file format pei-i386" "$tmp/v32" && grep -q "file format pei-x86-64" "$tmp/v64" &&
    grep -qE "\] GetPluginFactory$" "$tmp/v32" && grep -qE "\] GetPluginFactory$" "$tmp/v64"'
check "the zip's fonts' licence is resources/fonts/COPYRIGHT" cmp "$root/resources/fonts/COPYRIGHT" "$w/LICENSE-fonts.txt"

check "$linux.tar.gz holds the library, the LV2 and VST3 bundles, the CLAP module, vsthost, install.sh, the manual and the fonts' licence" \
  eval 'tar -tzf "$dist/$linux.tar.gz" >"$tmp/tar.list" && same_list "$tmp/tar.list" \
    "$linux/" "$linux/Veltran.so" "$linux/Veltran.clap" "$linux/vsthost" "$linux/install.sh" "$linux/manual.md" "$linux/LICENSE-fonts.txt" \
    "$linux/Veltran.lv2/" "$linux/Veltran.lv2/manifest.ttl" "$linux/Veltran.lv2/Veltran.ttl" \
    "$linux/Veltran.lv2/presets.ttl" "$linux/Veltran.lv2/Veltran_dsp.so" "$linux/Veltran.lv2/Veltran_ui.so" \
    "$linux/Veltran.vst3/" "$linux/Veltran.vst3/Contents/" "$linux/Veltran.vst3/Contents/Resources/" \
    "$linux/Veltran.vst3/Contents/Resources/moduleinfo.json" "$linux/Veltran.vst3/Contents/x86_64-linux/" \
    "$linux/Veltran.vst3/Contents/x86_64-linux/Veltran.so"'
mkdir -p "$tmp/tar"
tar -xzf "$dist/$linux.tar.gz" -C "$tmp/tar"
l=$tmp/tar/$linux
check "the archive's manual is docs/manual.md" cmp "$root/docs/manual.md" "$l/manual.md"
check "vsthost and install.sh are executable" test -x "$l/vsthost" -a -x "$l/install.sh"
check "the packed Veltran.so is an x86-64 shared library" eval 'file -b "$l/Veltran.so" | grep -q "ELF 64-bit LSB shared object, x86-64"'
check "the build's vsthost loads the packed Veltran.so" \
  eval '"$root/build/linux/bin/vsthost" info "$l/Veltran.so" >"$tmp/info" && contains "$tmp/info" "vendor:         Halvo"'
check "the packed LV2 bundle validates and lilv finds it" \
  eval 'lv2_validate "$l/Veltran.lv2"/*.ttl >"$tmp/validate" 2>&1 && grep -q "Found 0 errors" "$tmp/validate" &&
    LV2_PATH="$l" lv2info urn:halvo:veltran >"$tmp/lv2info" 2>&1 && grep -q "Name: *Veltran" "$tmp/lv2info" ||
    { cat "$tmp/validate" "$tmp/lv2info"; false; }'
check "the build's vsthost loads the packed VST3 bundle" \
  eval '"$root/build/linux/bin/vsthost" info "$l/Veltran.vst3" >"$tmp/vst3info" && contains "$tmp/vst3info" "class name:     Veltran"'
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
    cmp "$l/vsthost" "$tmp/home/.local/bin/vsthost" && diff -r "$l/Veltran.vst3" "$tmp/home/.vst3/Veltran.vst3"'

checks_report archives
