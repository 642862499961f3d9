#!/bin/sh
# Runs a Windows test executable under wine with the test prefix set up by scripts/wine-env.sh.
# A hung modal loop must not hang the run: every executable gets a hard time limit.
exec timeout -k 10 "${VELTRAN_WINE_TIMEOUT:-600}" wine "$@"
