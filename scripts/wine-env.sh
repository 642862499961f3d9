# The environment the Windows tests run in: one 64-bit wine prefix (it runs the 32-bit and the
# 64-bit test executables alike), a persistent wineserver, and an X display with a window manager
# for the window tests. Source this file, then:
#
#   wine_env_start   all three steps below, in order
#   wine_env_export  exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and VELTRAN_BROWSER_LOG for
#                    everything started later (ctest, cmake/wine-run.sh, the window tests)
#   wine_env_display starts Xvfb (it picks a free display) and openbox, and exports DISPLAY
#   wine_env_prefix  creates the prefix afresh and starts a persistent wineserver; it changes no
#                    variable, so it may run in the background while the builds compile
#   wine_env_stop    stops wineserver, openbox and Xvfb; safe to call twice and from a trap
#
# The prefix is made anew each run so that preset folders and registry keys from an earlier run
# cannot make a test pass. Several wine processes may share the server and the display; tests that
# use the pointer, the keyboard or the screen must be serialised by ctest (one pointer, one focus).

VELTRAN_ROOT=${VELTRAN_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
VELTRAN_XVFB_PID=
VELTRAN_WM_PID=

wine_env_log() { echo "wine-env: $*" >&2; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wine_env_poll() {
  local tries=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The prefix is always the project's own (VELTRAN_WINEPREFIX to move it), never an inherited
# WINEPREFIX: wine_env_prefix deletes it.
wine_env_export() {
  export WINEPREFIX=${VELTRAN_WINEPREFIX:-$VELTRAN_ROOT/.wine-ci}
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export VELTRAN_BROWSER_LOG=$WINEPREFIX/browser.log
}

wine_env_display() {
  # Xvfb picks a free display itself and writes its number once it accepts connections
  # (-displayfd), so parallel runs on one machine never race for a display number.
  local number_file display=
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" </dev/null >/dev/null 2>&1 &
  VELTRAN_XVFB_PID=$!
  if wine_env_poll 100 grep -q '[0-9]' "$number_file"; then display=$(tr -dc '0-9' <"$number_file"); fi
  rm -f "$number_file"
  if [ -z "$display" ] || ! wine_env_poll 100 xdpyinfo -display ":$display"; then
    wine_env_log "Xvfb did not start"
    return 1
  fi
  export DISPLAY=:$display
  openbox --sm-disable </dev/null >/dev/null 2>&1 &
  VELTRAN_WM_PID=$!
  if ! wine_env_poll 100 xprop -root _NET_SUPPORTING_WM_CHECK; then
    wine_env_log "openbox did not start"
    return 1
  fi
}

wine_env_prefix() {
  # Now and then a fresh prefix comes up without its system DLLs ("could not load kernel32.dll"),
  # and wineboot fails; made again from nothing, it comes up whole.
  local attempt
  for attempt in 1 2 3; do
    # A server left over from an interrupted run would keep the deleted prefix's files open.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # The persistent server comes first. The system processes (services, winedevice, explorer)
    # that wineboot starts then stay with it, holding this function's output; started by the first
    # test instead, they would hold ctest's output pipe open and ctest would wait for them forever.
    # One server for every test process also saves the 3-4 s of a cold start per process.
    wineserver -p
    if wineboot -i </dev/null; then break; fi
    wine_env_log "wineboot -i failed for $WINEPREFIX (attempt $attempt of 3)"
    [ "$attempt" = 3 ] && return 1
  done
  # Debian's wine does not load the fonts in its data folder: without these, Tahoma, MS Sans Serif
  # and Marlett (menu check marks) are missing.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  # Web links open the stub, which records the address, instead of searching for a browser.
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ \
    /d "$VELTRAN_ROOT/scripts/fake-browser.sh" /f </dev/null
  wine_env_log "prefix $WINEPREFIX ready, display ${DISPLAY:-none}"
}

wine_env_start() {
  wine_env_export && wine_env_display && wine_env_prefix
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  local pid
  for pid in $VELTRAN_WM_PID $VELTRAN_XVFB_PID; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  VELTRAN_WM_PID=
  VELTRAN_XVFB_PID=
  return 0
}
