# shellcheck shell=bash
# Sourced by the packaging tests. Each check is one command that must succeed; a failing one is
# named, with the end of its output. checks_report prints "NAME: N passed, N failed" and returns
# non-zero when any check failed.
#
# The tests read what scripts/package.sh wrote: VELTRAN_ROOT (the source tree, default the one
# this file is in), VELTRAN_DIST (default ROOT/dist), and the version from build/linux/version.txt.

VELTRAN_ROOT=${VELTRAN_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
dist=${VELTRAN_DIST:-$VELTRAN_ROOT/dist}
version=$(cat "$VELTRAN_ROOT/build/linux/version.txt")
checks_passed=0
checks_failed=0
checks_output=$(mktemp)

check() {
  local what=$1
  shift
  if "$@" >"$checks_output" 2>&1; then
    checks_passed=$((checks_passed + 1))
  else
    checks_failed=$((checks_failed + 1))
    echo "FAIL: $what"
    tail -n 20 "$checks_output" | sed 's/^/    /'
  fi
}

# same_list FILE LINE...: FILE holds exactly these lines, in any order.
same_list() {
  local file=$1
  shift
  diff <(printf '%s\n' "$@" | LC_ALL=C sort) <(LC_ALL=C sort "$file")
}

# contains FILE TEXT: FILE has a line with TEXT in it (fixed text, not a pattern).
contains() {
  grep -qF -- "$2" "$1"
}

checks_report() {
  rm -f "$checks_output"
  echo "$1: $checks_passed passed, $checks_failed failed"
  [ "$checks_failed" -eq 0 ]
}
