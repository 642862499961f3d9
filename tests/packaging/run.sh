#!/usr/bin/env bash
# The packaging step of scripts/test.sh: scripts/package.sh builds the three packages into dist/,
# then the archives, scripts/install.sh and the setup program are tested. Prints each part's line
# and, last, "packaging: N passed, N failed"; exits non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/packaging
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! bash "$root/scripts/package.sh"; then
  echo "packaging: scripts/package.sh failed"
  exit 1
fi

passed=0
failed=0
for part in archives install installer; do
  bash "$here/${part}_test.sh" </dev/null 2>&1 | tee "$tmp/$part.log"
  status=${PIPESTATUS[0]}
  counts=$(tail -n 1 "$tmp/$part.log" | sed -nE 's/^.*: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/p')
  if [ -z "$counts" ]; then
    echo "packaging: ${part}_test.sh stopped before its checks were done"
    failed=$((failed + 1))
    continue
  fi
  read -r p f <<<"$counts"
  passed=$((passed + p))
  failed=$((failed + f))
  # A script that failed with no failed check still counts as one failure.
  [ "$status" -eq 0 ] || [ "$f" -ne 0 ] || failed=$((failed + 1))
done
echo "packaging: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
