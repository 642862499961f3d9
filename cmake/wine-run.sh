#!/bin/sh
# Runs a Windows test executable under wine: ctest's CMAKE_CROSSCOMPILING_EMULATOR. scripts/test.sh
# exports the prefix and the display (scripts/wine-env.sh); run by hand, the defaults below use the
# repository's prefix and no display.
# A hung modal loop must not hang the run: every executable gets a hard time limit (seconds).
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/.wine-ci}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec timeout -k 10 "${VELTRAN_WINE_TIMEOUT:-600}" wine "$@" </dev/null
