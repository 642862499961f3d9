#!/bin/sh
# The browser that wine's winebrowser starts under test: it records each address it is asked to
# open, one a line, in $VELTRAN_BROWSER_LOG, and opens nothing.
printf '%s\n' "$*" >> "${VELTRAN_BROWSER_LOG:-/tmp/veltran-browser.log}"
