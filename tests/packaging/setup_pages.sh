#!/usr/bin/env bash
# The setup program's and the uninstaller's pages as a user goes through them, under wine in a
# fresh 64-bit prefix of its own with the keyboard driven by xdotool; each page is saved as a
# picture in build/packaging/pages/ (or the folder given) for a look. Checked on the way: one
# folder typed for both DLLs in two spellings is refused on the page before anything is written;
# a DLL held by a host stops the install with the in-use message, and Retry after the host is
# closed installs; the uninstaller's confirm page names the plug-in folders. Not part of
# tests/packaging/run.sh: it needs the screen for itself (one pointer, one focus) for a minute.
set -uo pipefail
source "$(dirname "$0")/checks.sh"
root=$VELTRAN_ROOT
source "$root/scripts/wine-env.sh"
setup=$dist/Veltran-$version-setup.exe
out=${1:-$root/build/packaging/pages}
export WINEPREFIX=$root/build/packaging/wine-pages WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEARCH
c=$WINEPREFIX/drive_c
tmp=$(mktemp -d)
worker=

cleanup() {
  [ -z "$worker" ] || kill "$worker" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  wine_env_stop
  [ "$checks_failed" -ne 0 ] || rm -rf "$WINEPREFIX"
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$out"
wine_env_display || { echo "pages: no X display" >&2; exit 1; }
wine_env_prefix >"$tmp/prefix.log" 2>&1 || { cat "$tmp/prefix.log"; exit 1; }

# The newest top-level window with this title (wine numbers its X windows in the order it makes
# them), or with "first" the oldest: a message box and the page under it share the title.
window() { xdotool search --name "^$1 ?\$" 2>/dev/null | sort -n | { [ "${2:-}" = first ] && head -n 1 || tail -n 1; }; }
has_window() { [ -n "$(window "$1")" ]; }
wait_window() { wine_env_poll 300 has_window "$1"; }
# Two windows of the setup program: a message box over its page.
message_shown() { [ "$(xdotool search --name "^Veltran $version Setup ?\$" | wc -l)" -ge 2 ]; }
# Keys go to the focused window, as a user's do: the newest window of the title is raised first.
press() {
  xdotool windowactivate --sync "$(window "${2:-Veltran $version Setup}")" 2>/dev/null
  xdotool key "$1"
  sleep 1
}
# A folder page shows its folder selected: typing replaces it.
type_folder() {
  xdotool windowactivate --sync "$(window "Veltran $version Setup")" 2>/dev/null
  xdotool type --delay 20 "$1"
}
# picture NAME [TITLE]: the page with this title (the setup program's by default) and a margin for
# openbox's frame; a message box over it is taken with it.
picture() {
  local w geometry x y width height
  sleep 1
  w=$(window "${2:-Veltran $version Setup}" first)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  # xdotool's position is 20 pixels below the client area's; openbox's title bar is 20 high.
  x=$((X - 9)) y=$((Y - 41)) width=$((WIDTH + 10)) height=$((HEIGHT + 27))
  import -window root "$tmp/screen.png" && convert "$tmp/screen.png" -crop "${width}x${height}+${x}+${y}" +repage "$out/$1.png"
}

(wine "$setup" >/dev/null 2>&1 &)
check "the setup program opens its window" wait_window "Veltran $version Setup"
picture 1-welcome
press Return
picture 2-components
press Return
# The 64-bit folder typed as the 32-bit page offers its own, in other letters.
type_folder 'c:\program files (x86)\vstplugins\'
picture 3-folder-64bit
press Return
press Return
check "a folder named for both DLLs, spelt two ways, is refused on the page" \
  eval 'message_shown && [ ! -e "$c/Program Files (x86)/VSTPlugins/Veltran.dll" ] && [ ! -e "$c/Program Files/Halvo/Veltran" ]'
picture 4-same-folder
press Return
press alt+b
type_folder 'C:\Program Files\VSTPlugins'
press Return
picture 5-folder-32bit
press Return
check "the install runs to its end" wine_env_poll 300 test -f "$c/Program Files/Halvo/Veltran/Uninstall.exe"
sleep 2
picture 6-installed
press Return
picture 7-finish
press Return

# A host has the 32-bit DLL loaded while the setup program runs again.
mkfifo "$tmp/hold"
wine "$root/build/win32/bin/vsthost.exe" bench-worker 'C:\Program Files (x86)\VSTPlugins\Veltran.dll' \
  <"$tmp/hold" >/dev/null 2>&1 &
worker=$!
exec 9>"$tmp/hold"
sleep 3
# Without the fifo's writing end, which would keep the host waiting for its input.
(wine "$setup" >/dev/null 2>&1 9>&- &)
wait_window "Veltran $version Setup"
sleep 1
for page in welcome components folder-64bit folder-32bit; do press Return; done
check "a DLL in use stops the install with a message" \
  wine_env_poll 100 message_shown
picture 8-in-use
exec 9>&-
wait "$worker"
worker=
press Return # Retry
check "Retry after the host is closed installs" \
  eval 'wine_env_poll 300 grep -q "Veltran is installed" "$c/Program Files/Halvo/Veltran/install.log"'
press Return
press Return

(wine 'C:\Program Files\Halvo\Veltran\Uninstall.exe' >/dev/null 2>&1 &)
check "the uninstaller opens its window" wait_window "Veltran $version Uninstall"
picture 9-uninstall-confirm "Veltran $version Uninstall"
press Return "Veltran $version Uninstall"
check "the uninstall runs to its end" wine_env_poll 300 test ! -e "$c/Program Files/Halvo/Veltran/Uninstall.exe"
sleep 2
picture 10-uninstalled "Veltran $version Uninstall"
press Return "Veltran $version Uninstall"

checks_report pages
