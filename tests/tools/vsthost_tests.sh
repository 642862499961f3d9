#!/usr/bin/env bash
# Runs the built vsthost as a user would. Usage: vsthost_tests.sh CASE VSTHOST WAVCOMPARE VELTRAN
# FIXTURE_DIR WORK_DIR. Exit 0 pass, 77 skipped, anything else a failure with the reason on stderr.
set -uo pipefail
case_name=$1 vsthost=$2 wavcompare=$3 veltran=$4 fixtures=$5 work=$6/$1
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
fixture() { echo "$fixtures/libvsthost_fixture_$1.so"; }

# expect_error NAME MESSAGE_FRAGMENT ARGS...: a non-zero exit, the message on stderr, and no
# out.wav nor any temporary file left behind.
expect_error() {
  local name=$1 fragment=$2
  shift 2
  rm -f out.wav
  "$vsthost" "$@" >stdout.txt 2>stderr.txt
  local status=$?
  [ $status -ne 0 ] || fail "$name: exit status 0"
  grep -qF -- "$fragment" stderr.txt || fail "$name: stderr lacks '$fragment': $(cat stderr.txt)"
  [ ! -e out.wav ] || fail "$name: left out.wav behind"
  ! ls ./*.partial-* >/dev/null 2>&1 || fail "$name: left a temporary file behind"
}

generate() { "$vsthost" generate-demo "$@" >/dev/null || fail "generate-demo $*"; }

case $case_name in
errors)
  generate stereo.wav --seconds 0.3
  echo "not audio" >text.wav
  echo "not a library" >text.so
  expect_error "missing input" "cannot read audio file" render "$veltran" missing.wav out.wav
  expect_error "unreadable input" "cannot read audio file" render "$veltran" text.wav out.wav
  expect_error "not a library" "cannot load plug-in library" render text.so stereo.wav out.wav
  expect_error "missing library" "cannot load plug-in library" render ./absent.so stereo.wav out.wav
  expect_error "no entry point" "exports neither VSTPluginMain nor main" render "$(fixture noentry)" stereo.wav out.wav
  expect_error "entry returns null" "returned no effect" render "$(fixture null)" stereo.wav out.wav
  expect_error "bad magic" "bad magic" render "$(fixture badmagic)" stereo.wav out.wav
  expect_error "unknown name" "no parameter named 'Wibble'" render "$veltran" stereo.wav out.wav --set Wibble=0.5
  expect_error "index past the end" "no parameter named '9'" render "$veltran" stereo.wav out.wav --set 9=0.5
  for value in 1.5 -0.1 abc nan 0.5x ""; do
    expect_error "value '$value'" "normalised number from 0 to 1" render "$veltran" stereo.wav out.wav \
      --set "Threshold=$value"
  done
  expect_error "stereo into a mono plug-in" "takes only 1 input" render "$(fixture mono)" stereo.wav out.wav
  expect_error "bad block" "--block" render "$veltran" stereo.wav out.wav --block 0
  expect_error "unwritable output" "cannot write" render "$veltran" stereo.wav no/such/dir/out.wav
  expect_error "info on a non-library" "cannot load plug-in library" info text.so
  expect_error "bench bad magic" "bad magic" bench "$(fixture badmagic)" --seconds 0.01
  # A failed render leaves an existing output as it was.
  echo "keep me" >kept.wav
  "$vsthost" render "$veltran" stereo.wav kept.wav --set Wibble=1 >/dev/null 2>&1 && fail "render with a bad --set succeeded"
  [ "$(cat kept.wav)" = "keep me" ] || fail "a failed render changed an existing output"
  ;;
bypass_roundtrip)
  generate stereo.wav --seconds 1.5
  # 1000 is no divisor of the file's length: the last block is short.
  "$vsthost" render "$veltran" stereo.wav out.wav --block 1000 --set Bypass=1 >stdout.txt ||
    fail "render: $(cat stdout.txt)"
  "$wavcompare" stereo.wav out.wav || fail "bypassed output differs from the input"
  grep -q "^meters:" stdout.txt || fail "no meter read-outs for Veltran"
  ;;
mono_to_stereo)
  generate mono.wav --seconds 0.5 --channels 1
  # The copying fixture shows the host's own mapping; it is found through the "main" entry.
  "$vsthost" render "$(fixture stereo)" mono.wav out.wav --block 100 >stdout.txt || fail "render: $(cat stdout.txt)"
  "$wavcompare" mono.wav:1 out.wav:1 || fail "left output is not the mono input"
  "$wavcompare" mono.wav:1 out.wav:2 || fail "right output is not the mono input"
  grep -q "mono channel feeds inputs 1 and 2" stdout.txt || fail "mapping not reported"
  ;;
set_parameters)
  generate stereo.wav --seconds 0.2
  "$vsthost" render "$veltran" stereo.wav out.wav --set " bYpAsS =1" --set 2=0.25 --set=ratio=0.75 >stdout.txt ||
    fail "render: $(cat stdout.txt)"
  for expected in "#1 Bypass = 1.000000 (reads 1.000000" "#2 Threshold = 0.250000 (reads 0.250000" \
    "#3 Ratio = 0.750000 (reads 0.750000"; do
    grep -qF -- "$expected" stdout.txt || fail "missing '$expected' in: $(cat stdout.txt)"
  done
  "$vsthost" info "$veltran" >info.txt || fail "info on Veltran"
  grep -q "unique ID: *'Vltr'" info.txt || fail "info lacks the unique ID: $(cat info.txt)"
  ;;
zam_info)
  # A compressor when there is one: it has parameters to list.
  zam=
  for candidate in /usr/lib/vst/ZamCompX2-vst.so /usr/lib/vst/Zam*-vst.so; do
    [ -e "$candidate" ] && zam=$candidate && break
  done
  [ -n "$zam" ] || exit 77
  "$vsthost" info "$zam" >info.txt || fail "info on $zam"
  grep -q "^effect name: *Zam" info.txt || fail "no effect name: $(cat info.txt)"
  grep -q "^parameters: *0$" info.txt || grep -q "^    0  [^ ]" info.txt || fail "no parameter table: $(cat info.txt)"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 1
  ;;
esac
[ $failures -eq 0 ]
