#!/usr/bin/env bash
# The setup program of scripts/package.sh under wine, in two fresh prefixes of its own (never the
# shared .wine-ci of the other tests): a 64-bit one, where it installs both DLLs, and a 32-bit one
# (WINEARCH=win32), where it installs the 32-bit DLL alone.
#
# 64-bit: the silent install puts each DLL into its VSTPlugins folder and creates both preset
# folders, as each DLL's process finds them from ProgramFilesDir of its own registry view; it
# installs the manual with Windows line endings and its Start menu entry, and an Add/Remove
# Programs entry with the product's icon and web pages; the setup program and the uninstaller carry
# the product's icon; the installed DLLs pass the battery's quick level from there. A second
# install keeps the folders of the first over a host's VSTPluginsPath; with the 32-bit DLL loaded
# by a host it stops (exit 2) before replacing the 64-bit one and logs why; folders given on the
# command line are used and the copies in the folders chosen before are kept; a silent uninstall
# removes the DLLs and the uninstall entry and keeps the presets; one folder named for both DLLs,
# in two spellings, stops the install before anything is written. 32-bit: a DLL that cannot be
# written fails the install (exit 2); a preset folder that cannot be created fails it visibly
# (exit 3) yet installs the DLL; the normal install and uninstall. Wine does not enforce ACLs, so
# the rights grant is checked in the setup log: the icacls command and its exit status.
# (tests/packaging/setup_pages.sh goes through the same program's pages.)
#
# The battery's editor category needs an X display: DISPLAY, or one started here.
set -uo pipefail
source "$(dirname "$0")/checks.sh"
root=$VELTRAN_ROOT
source "$root/scripts/wine-env.sh"
setup=$dist/Veltran-$version-setup.exe
p64=$root/build/packaging/wine64
p32=$root/build/packaging/wine32
c64=$p64/drive_c
c32=$p32/drive_c
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvo Veltran'
presets='Halvo/Plug-In Settings/Veltran'
tmp=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEARCH

cleanup() {
  WINEPREFIX=$p64 wineserver -k >/dev/null 2>&1
  WINEPREFIX=$p32 wineserver -k >/dev/null 2>&1
  (unset WINEPREFIX && wine_env_stop)
  # The prefixes (about 900 MB) stay for a look only when something failed.
  [ "$checks_failed" -ne 0 ] || rm -rf "$p64" "$p32"
  rm -rf "$tmp"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && ! wine_env_display; then
  echo "installer: no X display for the battery" >&2
  exit 1
fi

# Both prefixes are made with the other tests' setup steps, side by side.
(export WINEPREFIX=$p64 && wine_env_prefix) >"$tmp/prefix64.log" 2>&1 &
pid64=$!
(export WINEPREFIX=$p32 WINEARCH=win32 && wine_env_prefix) >"$tmp/prefix32.log" 2>&1 &
pid32=$!
wait "$pid64" || { cat "$tmp/prefix64.log"; echo "installer: the 64-bit prefix could not be set up" >&2; exit 1; }
wait "$pid32" || { cat "$tmp/prefix32.log"; echo "installer: the 32-bit prefix could not be set up" >&2; exit 1; }

w64() { WINEPREFIX=$p64 timeout 300 wine "$@" 2>>"$tmp/wine.log"; }
w32() { WINEPREFIX=$p32 timeout 300 wine "$@" 2>>"$tmp/wine.log"; }
# battery WINE EXE DLL: the quick level, all categories passed or skipped.
battery() {
  "$1" "$2" --level quick "$3" >"$tmp/battery.log" || { cat "$tmp/battery.log"; return 1; }
  grep -q "battery: [0-9]* passed, 0 failed" "$tmp/battery.log"
}
# The DLLs as the zip holds them, to compare the installed ones with.
unzip -q "$dist/Veltran-$version-windows.zip" -d "$tmp/zip"
dll32=$tmp/zip/Veltran-$version-windows/win32/Veltran.dll
dll64=$tmp/zip/Veltran-$version-windows/win64/Veltran.dll
clap32=$tmp/zip/Veltran-$version-windows/win32/Veltran.clap
clap64=$tmp/zip/Veltran-$version-windows/win64/Veltran.clap
vst3=$tmp/zip/Veltran-$version-windows/Veltran.vst3/Contents
# installed_editions C: the VST3 bundles and CLAP modules where the silent install of 64-bit
# Windows puts them (Common Files of each width), equal to the zip's.
installed_editions() {
  cmp "$vst3/x86_64-win/Veltran.vst3" "$1/Program Files/Common Files/VST3/Veltran.vst3/Contents/x86_64-win/Veltran.vst3" &&
    cmp "$vst3/Resources/moduleinfo.json" "$1/Program Files/Common Files/VST3/Veltran.vst3/Contents/Resources/moduleinfo.json" &&
    cmp "$vst3/x86-win/Veltran.vst3" "$1/Program Files (x86)/Common Files/VST3/Veltran.vst3/Contents/x86-win/Veltran.vst3" &&
    cmp "$vst3/Resources/moduleinfo.json" "$1/Program Files (x86)/Common Files/VST3/Veltran.vst3/Contents/Resources/moduleinfo.json" &&
    cmp "$clap64" "$1/Program Files/Common Files/CLAP/Veltran.clap" &&
    cmp "$clap32" "$1/Program Files (x86)/Common Files/CLAP/Veltran.clap"
}

# --- 64-bit Windows ------------------------------------------------------------------------------

log64="$c64/Program Files/Halvo/Veltran/install.log"
check "64-bit: the silent install succeeds" w64 "$setup" /S
check "64-bit: the 64-bit DLL is in C:\\Program Files\\VSTPlugins" cmp "$dll64" "$c64/Program Files/VSTPlugins/Veltran.dll"
check "64-bit: the 32-bit DLL is in C:\\Program Files (x86)\\VSTPlugins" cmp "$dll32" "$c64/Program Files (x86)/VSTPlugins/Veltran.dll"
check "64-bit: the VST3 bundle and the CLAP module of each width are in Common Files\\VST3 and Common Files\\CLAP of that width" \
  installed_editions "$c64"
check "... and the log says so in the user's words" \
  eval 'contains "$log64" "Installing the 64-bit VST3 plug-in into C:\\Program Files\\Common Files\\VST3" &&
    contains "$log64" "Installing the 32-bit CLAP plug-in into C:\\Program Files (x86)\\Common Files\\CLAP"'
check "64-bit: both preset folders exist" test -d "$c64/Program Files/$presets" -a -d "$c64/Program Files (x86)/$presets"
check "64-bit: the log shows the grant to Users on each preset folder, icacls exit 0" \
  eval 'contains "$log64" "icacls \"C:\\Program Files\\Halvo\\Plug-In Settings\\Veltran\" /grant *S-1-5-32-545:(OI)(CI)M: exit 0" &&
    contains "$log64" "icacls \"C:\\Program Files (x86)\\Halvo\\Plug-In Settings\\Veltran\" /grant *S-1-5-32-545:(OI)(CI)M: exit 0" &&
    [ "$(grep -c "^icacls" "$log64")" = 2 ]'
check "64-bit: the manual is installed with Windows line endings and linked from the Start menu" \
  eval 'tr -d "\r" <"$c64/Program Files/Halvo/Veltran/Veltran Manual.txt" | cmp - "$root/docs/manual.md" &&
    [ "$(grep -c $'"'"'\r$'"'"' "$c64/Program Files/Halvo/Veltran/Veltran Manual.txt")" = "$(wc -l <"$root/docs/manual.md")" ] &&
    test -f "$c64/ProgramData/Microsoft/Windows/Start Menu/Programs/Veltran/Veltran Manual.lnk"'
w64 reg query "$key" /reg:64 >"$tmp/entry" 2>&1
tr -d "\r" <"$tmp/entry" >"$tmp/entry.txt"
site=$(sed -n 's/^VELTRAN_SITE_URL:STRING=//p' "$root/build/win64/CMakeCache.txt")
check "64-bit: Add/Remove Programs lists Veltran $version by Halvo, with its size, icon, uninstaller and web pages" \
  eval 'grep -qE "DisplayName +REG_SZ +Veltran$" "$tmp/entry.txt" && grep -qE "Publisher +REG_SZ +Halvo$" "$tmp/entry.txt" &&
    grep -qE "DisplayVersion +REG_SZ +$version$" "$tmp/entry.txt" && grep -qE "EstimatedSize +REG_DWORD +0x[0-9a-f]{3,}$" "$tmp/entry.txt" &&
    contains "$tmp/entry.txt" "\"C:\\Program Files\\Halvo\\Veltran\\Uninstall.exe\" /S" &&
    grep -qE "DisplayIcon +REG_SZ +C:\\\\Program Files\\\\Halvo\\\\Veltran\\\\Uninstall.exe,0$" "$tmp/entry.txt" &&
    grep -qE "URLInfoAbout +REG_SZ +$site/index.html$" "$tmp/entry.txt" &&
    grep -qE "HelpLink +REG_SZ +$site/support/index.html$" "$tmp/entry.txt" &&
    grep -qE "URLUpdateInfo +REG_SZ +$site/downloads/index.html$" "$tmp/entry.txt"'
check "64-bit: the setup program and the uninstaller carry the product's icon, not the stock one" \
  eval 'python3 "$root/tests/packaging/icon_of.py" "$setup" "$c64/Program Files/Halvo/Veltran/Uninstall.exe" "$root/resources/Veltran.ico"'
check "64-bit: the installed 64-bit DLL passes the battery from where it was installed" \
  battery w64 "$root/build/win64/bin/vstbattery.exe" 'C:\Program Files\VSTPlugins\Veltran.dll'
check "64-bit: the installed 32-bit DLL passes the battery from where it was installed" \
  battery w64 "$root/build/win32/bin/vstbattery.exe" 'C:\Program Files (x86)\VSTPlugins\Veltran.dll'

# The user saves presets; later a host's setup sets the VST folders in the registry.
head -c 72 /dev/urandom >"$tmp/Mine.prg"
cp "$tmp/Mine.prg" "$c64/Program Files/$presets/Mine.prg"
cp "$tmp/Mine.prg" "$c64/Program Files (x86)/$presets/Mine.prg"
w64 reg add 'HKLM\SOFTWARE\VST' /v VSTPluginsPath /t REG_SZ /d 'C:\VST\x64' /reg:64 /f >/dev/null
w64 reg add 'HKLM\SOFTWARE\VST' /v VSTPluginsPath /t REG_SZ /d 'C:\VST\x86\' /reg:32 /f >/dev/null
check "64-bit: a second silent install keeps the folders of the first, over VSTPluginsPath" \
  eval 'w64 "$setup" /S && cmp "$dll64" "$c64/Program Files/VSTPlugins/Veltran.dll" &&
    cmp "$dll32" "$c64/Program Files (x86)/VSTPlugins/Veltran.dll" && [ ! -e "$c64/VST" ]'

# A host has the 32-bit DLL loaded (the Windows vsthost's bench worker holds it while its input is
# open); the 64-bit one holds other bytes, standing for an earlier version.
printf 'earlier version' >"$c64/Program Files/VSTPlugins/Veltran.dll"
mkfifo "$tmp/hold"
WINEPREFIX=$p64 timeout 300 wine "$root/build/win32/bin/vsthost.exe" bench-worker \
  'C:\Program Files (x86)\VSTPlugins\Veltran.dll' <"$tmp/hold" >"$tmp/worker.log" 2>&1 &
worker=$!
exec 9>"$tmp/hold"
wine_env_poll 300 eval 'WINEPREFIX=$p64 wine tasklist.exe 2>/dev/null | grep -qi vsthost.exe'
sleep 2
w64 "$setup" /S
status=$?
check "64-bit: with the 32-bit DLL in use, the install stops (exit 2) and replaces nothing" \
  eval '[ $status = 2 ] && [ "$(cat "$c64/Program Files/VSTPlugins/Veltran.dll")" = "earlier version" ]'
check "... and its log says which file was in use" \
  contains "$log64" 'stopped: C:\Program Files (x86)\VSTPlugins\Veltran.dll cannot be opened for writing (in use)'
exec 9>&-
wait "$worker"
check "64-bit: once the host is closed, the install succeeds" \
  eval 'w64 "$setup" /S && cmp "$dll64" "$c64/Program Files/VSTPlugins/Veltran.dll"'

check "64-bit: an install into other folders chosen on the command line succeeds" \
  w64 "$setup" /S '/VST64=C:\VST\x64' '/VST32=C:\VST\x86\'
check "... puts the DLLs there and keeps the copies in the folders chosen before" \
  eval 'cmp "$dll64" "$c64/VST/x64/Veltran.dll" && cmp "$dll32" "$c64/VST/x86/Veltran.dll" &&
    cmp "$dll64" "$c64/Program Files/VSTPlugins/Veltran.dll" && cmp "$dll32" "$c64/Program Files (x86)/VSTPlugins/Veltran.dll"'
check "... and says so in its log" \
  eval 'contains "$log64" "Installing the 64-bit plug-in into C:\\VST\\x64" &&
    contains "$log64" "An earlier copy stays in C:\\Program Files (x86)\\VSTPlugins:"'
rm -f "$c64/Program Files/VSTPlugins/Veltran.dll" "$c64/Program Files (x86)/VSTPlugins/Veltran.dll"

check "64-bit: the silent uninstall starts" w64 'C:\Program Files\Halvo\Veltran\Uninstall.exe' /S
# The uninstaller goes on from a copy of itself in TEMP; it is done when its folder is gone.
check "64-bit: the uninstall finishes" wine_env_poll 600 test ! -e "$c64/Program Files/Halvo/Veltran"
check "64-bit: the DLLs and the Start menu entry are removed" \
  test ! -e "$c64/VST/x64/Veltran.dll" -a ! -e "$c64/VST/x86/Veltran.dll" -a ! -e "$c64/ProgramData/Microsoft/Windows/Start Menu/Programs/Veltran"
check "64-bit: the VST3 bundles and the CLAP modules are removed, folders and all" \
  test ! -e "$c64/Program Files/Common Files/VST3/Veltran.vst3" -a ! -e "$c64/Program Files (x86)/Common Files/VST3/Veltran.vst3" \
    -a ! -e "$c64/Program Files/Common Files/CLAP/Veltran.clap" -a ! -e "$c64/Program Files (x86)/Common Files/CLAP/Veltran.clap"
check "64-bit: the uninstall entry is removed" eval '! w64 reg query "$key" /reg:64 && ! w64 reg query "$key" /reg:32'
check "64-bit: both preset folders and the .prg files in them are kept" \
  eval 'cmp "$tmp/Mine.prg" "$c64/Program Files/$presets/Mine.prg" && cmp "$tmp/Mine.prg" "$c64/Program Files (x86)/$presets/Mine.prg"'

# One folder, spelt two ways: case and a trailing backslash.
w64 reg add 'HKLM\SOFTWARE\VST' /v VSTPluginsPath /t REG_SZ /d 'C:\VST\Both\' /reg:64 /f >/dev/null
w64 reg add 'HKLM\SOFTWARE\VST' /v VSTPluginsPath /t REG_SZ /d 'c:\vst\both' /reg:32 /f >/dev/null
check "64-bit: one folder named for both DLLs stops the install (exit 2) before it writes anything" \
  eval 'w64 "$setup" /S; [ $? = 2 ] && [ ! -e "$c64/VST/both" ] && [ ! -e "$c64/VST/Both" ] && ! w64 reg query "$key" /reg:64'
check "... and its log says why" contains "$log64" "need two different folders"
check "64-bit: so does the same folder on the command line, through . and .." \
  eval 'w64 "$setup" /S "/VST64=C:\\VST\\.\\x64" "/VST32=c:\\vst\\sub\\..\\X64\\"; [ $? = 2 ] && [ ! -e "$c64/VST/x64/Veltran.dll" ]'

# --- 32-bit Windows ------------------------------------------------------------------------------

log32="$c32/Program Files/Halvo/Veltran/install.log"
# A folder where the DLL should go: the DLL cannot be written.
mkdir -p "$c32/Program Files/VSTPlugins/Veltran.dll"
check "32-bit: an install that cannot write the DLL exits with 2 and registers no uninstaller" \
  eval 'w32 "$setup" /S; [ $? = 2 ] && ! w32 reg query "$key"'
rmdir "$c32/Program Files/VSTPlugins/Veltran.dll"
# A file where the preset folder should be: the folder cannot be created.
mkdir -p "$c32/Program Files/Halvo/Plug-In Settings"
touch "$c32/Program Files/$presets"
check "32-bit: an install whose preset folder cannot be created exits with 3" eval 'w32 "$setup" /S; [ $? = 3 ]'
check "... says so in its log and still installs the DLL" \
  eval 'contains "$log32" "C:\\Program Files\\Halvo\\Plug-In Settings\\Veltran could not be created" &&
    cmp "$dll32" "$c32/Program Files/VSTPlugins/Veltran.dll"'
rm -f "$c32/Program Files/$presets"
check "32-bit: the silent install succeeds" w32 "$setup" /S
check "32-bit: the 32-bit DLL is in C:\\Program Files\\VSTPlugins, and nothing more" \
  eval 'cmp "$dll32" "$c32/Program Files/VSTPlugins/Veltran.dll" && [ ! -e "$c32/Program Files (x86)" ] &&
    ! w32 reg query "$key" /v Veltran64Dll'
check "32-bit: the 32-bit VST3 bundle and CLAP module are in Common Files, and no 64-bit one" \
  eval 'cmp "$vst3/x86-win/Veltran.vst3" "$c32/Program Files/Common Files/VST3/Veltran.vst3/Contents/x86-win/Veltran.vst3" &&
    cmp "$clap32" "$c32/Program Files/Common Files/CLAP/Veltran.clap" &&
    [ ! -e "$c32/Program Files/Common Files/VST3/Veltran.vst3/Contents/x86_64-win" ]'
check "32-bit: the preset folder exists and Users got their grant, icacls exit 0" \
  eval 'test -d "$c32/Program Files/$presets" && [ "$(grep -c "^icacls" "$log32")" = 1 ] &&
    contains "$log32" "icacls \"C:\\Program Files\\Halvo\\Plug-In Settings\\Veltran\" /grant *S-1-5-32-545:(OI)(CI)M: exit 0"'
check "32-bit: the installed DLL passes the battery from where it was installed" \
  battery w32 "$root/build/win32/bin/vstbattery.exe" 'C:\Program Files\VSTPlugins\Veltran.dll'
check "32-bit: the silent uninstall" \
  eval 'w32 "C:\\Program Files\\Halvo\\Veltran\\Uninstall.exe" /S && wine_env_poll 600 test ! -e "$c32/Program Files/Halvo/Veltran"'
check "32-bit: the DLL and the uninstall entry are removed, the preset folder kept" \
  eval 'test ! -e "$c32/Program Files/VSTPlugins/Veltran.dll" -a ! -e "$c32/Program Files/Common Files/VST3/Veltran.vst3" \
    -a ! -e "$c32/Program Files/Common Files/CLAP/Veltran.clap" -a -d "$c32/Program Files/$presets" && ! w32 reg query "$key"'

checks_report installer
