#!/usr/bin/env bash
# Builds and runs every test on the three targets, from a fresh clone on a fresh Debian 12 machine:
#
#   build/linux       native Release build: unit tests, library checks, benchmarks compiled
#   build/linux-asan  the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   build/linux-tsan  the validation battery and the library under ThreadSanitizer
#   build/win32       32-bit Windows DLL and tests, run under wine
#   build/win64       64-bit Windows DLL and tests, run under wine
#   build/fuzz        the preset-file fuzzer (clang, libFuzzer), run for 30 seconds
#
# then compares the renders of the same signal on all targets (crosstarget_compare), builds and
# tests the release packages (tests/packaging/run.sh), prints one summary line per build and
# exits non-zero if anything failed. As root it first installs what is
# missing (scripts/bootstrap.sh). Logs go to build/logs/. Builds and tests use $(nproc) jobs, or
# VELTRAN_JOBS.
#
# The Windows tests share one wine prefix (.wine-ci) and one X display with openbox; DISPLAY,
# WINEPREFIX and the rest are exported for ctest, so window tests find them too.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${VELTRAN_JOBS:-$(nproc)}
started=$(date +%s)
logs=$root/build/logs
builds=(linux linux-asan linux-tsan win32 win64)
source "$root/scripts/build-config.sh"
declare -A result
failed=0

step() { printf '\n==== %s\n' "$*"; }
elapsed() { local s=$(($(date +%s) - started)); printf '%dm%02ds' $((s / 60)) $((s % 60)); }

step "bootstrap"
if ! bash "$root/scripts/bootstrap.sh" </dev/null; then
  echo "test: scripts/bootstrap.sh failed; run it as root to install the missing packages" >&2
  exit 1
fi
mkdir -p "$logs"

# The wine environment is prepared while the native builds compile; it is torn down however the
# run ends.
source "$root/scripts/wine-env.sh"
trap 'wine_env_stop' EXIT
trap 'exit 130' INT TERM
wine_env_export
prefix_pid=
if wine_env_display; then
  wine_env_prefix >"$logs/wine-prefix.log" 2>&1 </dev/null &
  prefix_pid=$!
else
  echo "test: no X display for the Windows tests" >&2
fi

step "configure ${builds[*]}"
# Renders of an earlier run must not stand in for this run's.
for b in "${builds[@]}"; do rm -f "$root/build/$b/bin/crosstarget.f32"; done
declare -A configure_pid
for b in "${builds[@]}"; do
  veltran_configure "$root" "$b" >"$logs/configure-$b.log" 2>&1 </dev/null &
  configure_pid[$b]=$!
done
for b in "${builds[@]}"; do
  if wait "${configure_pid[$b]}"; then
    result[$b]="configured"
  else
    result[$b]="configure FAILED (build/logs/configure-$b.log)"
    failed=1
    tail -n 30 "$logs/configure-$b.log"
  fi
done

# build_and_test name [wait-for-wine]: builds all (keeping going past a failing target, so that
# the other tests still run) and runs ctest; records one summary line. The ThreadSanitizer build
# holds the validation battery and the tests labelled "threads" (two editors on two threads).
build_and_test() {
  local b=$1 built=ok summary
  local -a targets=() selection=()
  [ "${result[$b]}" = configured ] || return 0
  if [ "$b" = linux-tsan ]; then
    targets=(--target veltran vstbattery vstbattery_fixture two_editor_tests x11_two_editor_tests veltran_vst3
      vst3_effect_tests)
    selection=(-L 'battery|threads')
  fi
  step "build $b ($(elapsed))"
  if ! cmake --build "$root/build/$b" -j "$jobs" "${targets[@]}" -- -k 0 </dev/null; then
    built=FAILED
    failed=1
  fi
  if [ "${2:-}" = wine ] && [ -n "$prefix_pid" ]; then
    wait "$prefix_pid" || { cat "$logs/wine-prefix.log"; echo "test: the wine prefix could not be set up" >&2; }
    prefix_pid=
  fi
  step "test $b ($(elapsed))"
  ctest --test-dir "$root/build/$b" --output-on-failure -j "$jobs" "${selection[@]}" </dev/null 2>&1 | tee "$logs/ctest-$b.log"
  local status=${PIPESTATUS[0]}
  summary=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/ctest-$b.log" | tail -n 1)
  [ "$status" -eq 0 ] || failed=1
  [ "$status" -eq 0 ] && [ -n "$summary" ] || summary="FAILED: ${summary:-no tests ran}"
  result[$b]="build $built, $summary"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The Linux build's window tests share the display with wineboot, which puts up windows of its own
# while it makes the prefix: they wait for it too (x11_gui_face lost its drag to it when an
# incremental run reached the tests within seconds).
build_and_test linux wine
build_and_test linux-asan
build_and_test linux-tsan
build_and_test win32 wine
build_and_test win64 wine

step "cross-target comparison ($(elapsed))"
renders=()
for b in linux linux-asan win32 win64; do renders+=("$root/build/$b/bin/crosstarget.f32"); done
if [ -x "$root/build/linux/bin/crosstarget_compare" ] &&
  "$root/build/linux/bin/crosstarget_compare" --max-ulp 4 "${renders[@]}" | tee "$logs/crosstarget.log"; then
  result[crosstarget]="ok, renders of linux-asan, win32 and win64 (VST 2.4, then CLAP keyed) within 4 ulp of linux"
else
  result[crosstarget]="FAILED (build/logs/crosstarget.log)"
  failed=1
fi

step "vsthost bench with the Windows builds under wine ($(elapsed))"
# The native host times both DLLs through the Windows hosts beside its own library: checked to
# run, not for its figures.
host=$root/build/linux/bin/vsthost
if [ -x "$host" ] && timeout 300 "$host" bench "$root/build/linux/bin/Veltran.so" \
  --wine "$root/build/win32/bin/vsthost.exe:$root/build/win32/bin/Veltran.dll" \
  --wine "$root/build/win64/bin/vsthost.exe:$root/build/win64/bin/Veltran.dll" \
  --seconds 0.05 --repeat 1 --block 512 </dev/null 2>&1 | tee "$logs/bench-wine.log" &&
  grep -q "32-bit under wine" "$logs/bench-wine.log" && grep -q "64-bit under wine" "$logs/bench-wine.log"; then
  result[bench-wine]="ok, native, win32 and win64 timed in one run"
else
  result[bench-wine]="FAILED (build/logs/bench-wine.log)"
  failed=1
fi

step "formatting ($(elapsed))"
# Every C++ source as the repository's .clang-format lays it out.
mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.h')
unformatted=$(cd "$root" && clang-format --dry-run "${sources[@]}" 2>&1 | { grep -o '^[^:]*\.\(cpp\|h\):' || true; } |
  sort -u)
if command -v clang-format >/dev/null && [ -z "$unformatted" ]; then
  result[format]="ok, ${#sources[@]} sources as .clang-format lays them out"
else
  printf '%s\n' "$unformatted" | head -n 20
  result[format]="FAILED: $(printf '%s\n' "$unformatted" | grep -c .) sources differ (clang-format -i them)"
  failed=1
fi

step "preset-file fuzzer, 30 s ($(elapsed))"
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer on the preset-file reader and the
# preset-name rules, built with clang in a tree of its own, from the seed corpus for 30 seconds.
fuzz=$root/build/fuzz
if { cmake -S "$root/fuzz" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ &&
  cmake --build "$fuzz" -j "$jobs" && rm -rf "$fuzz/corpus" && mkdir -p "$fuzz/corpus" &&
  "$fuzz/preset_corpus" "$fuzz/corpus" &&
  (cd "$fuzz" && ./preset_file_fuzzer -max_total_time=30 -print_final_stats=1 corpus); } \
  </dev/null >"$logs/fuzz.log" 2>&1; then
  result[fuzz]="ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/fuzz.log" | grep -o '[0-9]*$') runs, no crash"
else
  tail -n 30 "$logs/fuzz.log"
  result[fuzz]="FAILED (build/logs/fuzz.log)"
  failed=1
fi

# --- packages: scripts/package.sh writes the zip, the tarball and the setup program into dist/
# from the builds above; tests/packaging checks their contents, that the packed libraries load,
# scripts/install.sh, and the setup program under wine in fresh prefixes of its own.
step "packages ($(elapsed))"
bash "$root/tests/packaging/run.sh" </dev/null 2>&1 | tee "$logs/packaging.log"
if [ "${PIPESTATUS[0]}" -eq 0 ]; then
  result[packages]="ok, $(tail -n 1 "$logs/packaging.log" | sed 's/^packaging: //')"
else
  result[packages]="FAILED (build/logs/packaging.log)"
  failed=1
fi
# --- end of packages

step "summary ($(elapsed) on $jobs cores)"
for b in "${builds[@]}" crosstarget bench-wine format fuzz packages; do printf '%-12s %s\n' "$b" "${result[$b]}"; done
if [ "$failed" -ne 0 ]; then
  echo "test: FAILED"
  exit 1
fi
echo "test: all passed"
