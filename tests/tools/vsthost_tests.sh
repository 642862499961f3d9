#!/usr/bin/env bash
# Runs the built vsthost as a user would. Usage: vsthost_tests.sh CASE VSTHOST WAVCOMPARE VELTRAN
# FIXTURE_DIR WORK_DIR [VST3_BUNDLE CLAP_MODULE LV2_BUNDLE] (Veltran's other editions). Exit 0
# pass, 77 skipped, anything else a failure with the reason on stderr.
set -uo pipefail
case_name=$1 vsthost=$2 wavcompare=$3 veltran=$4 fixtures=$5 work=$6/$1
veltran_vst3=${7:-} veltran_clap=${8:-} veltran_lv2=${9:-}
# Read by the sanitizer build only.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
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
  no_temporaries "$name" .
}

# no_temporaries NAME DIR: the tool's temporary files (.vsthost-XXXXXX) are all gone from DIR.
no_temporaries() {
  local left
  left=$(ls -A "$2" | grep '^\.vsthost-')
  [ -z "$left" ] || fail "$1: left temporary files behind: $left"
}

# bypass_into NAME TARGET: a bypassed render of stereo.wav into TARGET succeeds.
bypass_into() {
  "$vsthost" render "$veltran" stereo.wav "$2" --set Bypass=1 >stdout.txt 2>stderr.txt ||
    fail "$1: exit status $?: $(cat stderr.txt)"
}

# skip REASON: this case cannot run here.
skip() {
  echo "SKIP: $*" >&2
  exit 77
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
  expect_error "curve over the plug-in" "is the same file as the input" curve "$veltran" "$veltran"
  expect_error "curve and CSV in one file" "the same file" curve "$veltran" out.png --csv ./out.png
  expect_error "response bad --after" "--after" response "$veltran" out.png --after 0
  expect_error "curve bad --step" "--step" curve "$veltran" out.png --step 0
  [ ! -e out.png ] || fail "a failed curve left out.png behind"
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
output_safety)
  generate stereo.wav --seconds 2
  # A symbolic link stays a link; the file it leads to, in another folder, gets the new samples.
  mkdir -p elsewhere && echo old >elsewhere/target.wav && ln -sfn elsewhere/target.wav link.wav
  bypass_into "through a link" link.wav
  [ -L link.wav ] || fail "the link was replaced"
  "$wavcompare" stereo.wav elsewhere/target.wav || fail "the link's target does not hold the render"
  no_temporaries "through a link" elsewhere
  # A link to a file not yet made: the file is created where the link points.
  ln -sfn elsewhere/new.wav dangling.wav
  bypass_into "through a dangling link" dangling.wav
  [ -L dangling.wav ] && "$wavcompare" stereo.wav elsewhere/new.wav || fail "the dangling link's file was not made"
  # The longest name the file system takes: no suffix is added to it.
  long=$(printf 'n%.0s' $(seq 247)).wav
  bypass_into "a 251-character name" "$long"
  "$wavcompare" stereo.wav "$long" || fail "the 251-character output does not hold the render"
  rm -f "$long"
  # The output is the input, directly, through a link or through a second hard link: refused before
  # anything is read, and the input stays as it was.
  cp stereo.wav source.wav && ln -sfn source.wav source-link.wav && ln -f source.wav source-hard.wav
  for pair in "source.wav source.wav" "source-link.wav source.wav" "source.wav source-link.wav" \
    "source.wav source-hard.wav"; do
    set -- $pair
    "$vsthost" render "$veltran" "$1" "$2" >stdout.txt 2>stderr.txt && fail "render $pair succeeded"
    grep -q "is the same file as the input" stderr.txt || fail "render $pair: $(cat stderr.txt)"
    [ ! -s stdout.txt ] || fail "render $pair read the input: $(cat stdout.txt)"
  done
  "$wavcompare" stereo.wav source.wav || fail "the refused render changed its input"
  expect_error "output is the plug-in" "is the same file as the input" render "$veltran" stereo.wav "$veltran"
  # A FIFO is written straight through to its reader and stays a FIFO.
  mkfifo pipe.wav
  timeout 30 cat pipe.wav >from-pipe.wav &
  reader=$!
  bypass_into "into a FIFO" pipe.wav
  wait $reader || fail "the FIFO's reader failed"
  [ -p pipe.wav ] || fail "the FIFO was replaced"
  "$wavcompare" stereo.wav from-pipe.wav || fail "the FIFO's reader did not get the render"
  # A reader that goes away early: a write error with its reason, not a silent success.
  timeout 30 head -c 100 pipe.wav >/dev/null &
  "$vsthost" render "$veltran" stereo.wav pipe.wav --set Bypass=1 >/dev/null 2>stderr.txt &&
    fail "writing into a closed FIFO succeeded"
  grep -q "Broken pipe" stderr.txt || fail "closed FIFO: $(cat stderr.txt)"
  wait
  # No reader yet: the render says that it waits for one and goes on when one comes; with
  # --no-wait it fails at once, with the reason.
  "$vsthost" render "$veltran" stereo.wav pipe.wav --set Bypass=1 >/dev/null 2>waiting.txt &
  writer=$!
  for _ in $(seq 100); do grep -q "waiting" waiting.txt && break; sleep 0.1; done
  grep -qF "waiting for a process to read the FIFO 'pipe.wav'" waiting.txt || fail "no word of the wait: $(cat waiting.txt)"
  timeout 30 cat pipe.wav >from-pipe.wav
  wait $writer || fail "the render that waited for its reader failed: $(cat waiting.txt)"
  "$wavcompare" stereo.wav from-pipe.wav || fail "the reader that came later did not get the render"
  timeout 30 "$vsthost" render "$veltran" stereo.wav pipe.wav --no-wait >/dev/null 2>stderr.txt &&
    fail "--no-wait into a FIFO without a reader succeeded"
  grep -q "no process is reading the FIFO" stderr.txt || fail "--no-wait: $(cat stderr.txt)"
  expect_error "--no-wait with a value" "takes no value" render "$veltran" stereo.wav out.wav --no-wait=1
  no_temporaries "FIFOs" .
  # Standard output as the output, into a pipe: the file's bytes alone; the report goes to stderr.
  "$vsthost" render "$veltran" stereo.wav /dev/stdout --set Bypass=1 2>report.txt | cat >from-stdout.wav ||
    fail "render into /dev/stdout: $(cat report.txt)"
  "$wavcompare" stereo.wav from-stdout.wav || fail "/dev/stdout did not get the render alone"
  grep -q "^wrote: */dev/stdout" report.txt || fail "/dev/stdout: no report on stderr: $(cat report.txt)"
  # Data cut off after the header: what is there is rendered, with both counts on stderr.
  head -c 100000 stereo.wav >cut.wav
  "$vsthost" render "$veltran" cut.wav out.wav --set Bypass=1 >stdout.txt 2>stderr.txt || fail "cut input: $(cat stderr.txt)"
  held=$(sed -n 's/.*announces 88200 frames but holds only \([0-9]*\);.*/\1/p' stderr.txt)
  [ -n "$held" ] && [ "$held" -lt 88200 ] || fail "cut input: no warning with both counts: $(cat stderr.txt)"
  grep -q "wrote: .* $held frames" stdout.txt || fail "cut input: not $held frames written: $(cat stdout.txt)"
  "$wavcompare" cut.wav out.wav || fail "cut input: the output is not what the file holds"
  ;;
device_outputs)
  # Private device nodes, with the numbers of /dev/null (1,3) and /dev/full (1,7), so that a fault
  # replaces nothing of the system's.
  [ "$(id -u)" -eq 0 ] || skip "making device nodes needs root"
  mknod null-device c 1 3 2>/dev/null && mknod full-device c 1 7 2>/dev/null || skip "mknod is not allowed here"
  : >null-device 2>/dev/null || skip "device nodes cannot be opened on this file system (nodev)"
  generate stereo.wav --seconds 0.5
  bypass_into "into a null device" null-device
  [ -c null-device ] || fail "the null device was replaced"
  grep -q "^wrote: *null-device" stdout.txt || fail "null device: $(cat stdout.txt)"
  generate null-device --seconds 0.1
  [ -c null-device ] || fail "generate-demo replaced the null device"
  mknod null-device-2 c 1 3
  "$vsthost" curve "$veltran" null-device --csv null-device-2 --hold 0.25 >stdout.txt 2>&1 ||
    fail "curve into null devices: $(cat stdout.txt)"
  [ -c null-device ] && [ -c null-device-2 ] || fail "curve replaced a null device"
  for command in "render $veltran stereo.wav full-device" "generate-demo full-device --seconds 0.1" \
    "curve $veltran full-device --hold 0.25" "response $veltran null-device --csv full-device --settle 0.2"; do
    "$vsthost" $command >stdout.txt 2>stderr.txt && fail "$command succeeded on a full device"
    grep -q "cannot write 'full-device': No space left on device" stderr.txt || fail "$command: $(cat stderr.txt)"
    [ -c full-device ] || fail "$command replaced the full device"
  done
  no_temporaries "device outputs" .
  ;;
full_disk)
  [ "$(id -u)" -eq 0 ] || skip "mounting a small file system needs root"
  mkdir -p disk
  mount -t tmpfs -o size=256k,mode=0755 vsthost-test disk 2>/dev/null || skip "mounting a tmpfs is not allowed here"
  trap 'umount disk' EXIT
  generate stereo.wav --seconds 2
  # Too small for the render (750 kB): the write fails part-way; an older output there is kept.
  echo "keep me" >disk/out.wav
  expect_error_in_disk() {
    "$vsthost" "$@" >stdout.txt 2>stderr.txt && fail "$* succeeded on a full disk"
    grep -q "No space left on device" stderr.txt || fail "$*: $(cat stderr.txt)"
    [ "$(cat disk/out.wav)" = "keep me" ] || fail "$*: the older output was changed"
    no_temporaries "$*" disk
  }
  expect_error_in_disk render "$veltran" stereo.wav disk/out.wav
  expect_error_in_disk generate-demo disk/out.wav --seconds 2
  # Room for the picture but not for the CSV file as well: neither replaces anything.
  curve=(curve "$veltran" --step 0.1 --hold 0.25)
  "$vsthost" "${curve[@]}" probe.png >/dev/null || fail "curve into probe.png"
  echo "keep me" >disk/out.png
  free_kb=$(df --output=avail -k disk | tail -n 1)
  head -c $((free_kb - ($(stat -c %s probe.png) + 4095) / 4096 * 4))k /dev/zero >disk/filler
  expect_error_in_disk "${curve[@]}" disk/out.png --csv disk/out.wav
  [ "$(cat disk/out.png)" = "keep me" ] || fail "curve on a full disk changed the older picture"
  rm disk/filler
  # Full to the last block before the command starts.
  dd if=/dev/zero of=disk/filler bs=4k >/dev/null 2>&1
  expect_error_in_disk render "$veltran" stereo.wav disk/out.wav
  ;;
curve_known)
  # Veltran's static curve follows from its gain computer. For a steady sine of amplitude L dBFS,
  # the detector's window holds a quarter of |x| (Peak) or of x^2 (RMS), and its level is the
  # square root of the window's mean, so it is not the sine's amplitude:
  #   RMS:  sqrt(0.25 * A^2 / 2)      e = L - 9.031 dB
  #   Peak: sqrt(0.25 * A * 2 / pi)   e = L / 2 - 7.982 dB
  # With threshold T and slope S = (ratio - 1) / ratio, the gain in dB is 0 up to e = T - 1, the
  # quadratic knee -0.25 * S * (e - T + 1)^2 up to e = T + 1, and S * (T - e) above; the output is
  # L plus that gain. Equal attack and release times (100 ms) keep the envelope on the mean of the
  # detector's small ripple. Each row: mode, threshold dB, slope, then the --set values.
  cases=(
    "rms -30 0.9 Mode=0 Threshold=0.5 Ratio=1"
    "peak -24 0.683772 Mode=1 Threshold=0.4 Ratio=0.5"
  )
  times=(--set Attack=0.6666667 --set Release=0.150515 --set Makeup=0.5 --set Bypass=0)
  for row in "${cases[@]}"; do
    set -- $row
    mode=$1 threshold=$2 slope=$3
    shift 3
    sets=()
    for s in "$@"; do sets+=(--set "$s"); done
    "$vsthost" curve "$veltran" $mode.png --csv $mode.csv "${sets[@]}" "${times[@]}" >curve-$mode.txt 2>&1 ||
      fail "$mode curve: $(cat curve-$mode.txt)"
    [ "$(head -c 8 $mode.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$mode.png is no PNG"
    [ "$(head -n 1 $mode.csv)" = "input_dbfs,output_dbfs" ] && [ "$(wc -l <$mode.csv)" -eq 62 ] ||
      fail "$mode.csv: not a header and 61 levels"
    report=$(awk -F, -v mode=$mode -v T=$threshold -v S=$slope '
      NR == 1 { next }
      {
        L = $1
        e = mode == "rms" ? L - 9.0309 : L / 2 - 7.9818
        g = e <= T - 1 ? 0 : (e >= T + 1 ? S * (T - e) : -0.25 * S * (e - T + 1) ^ 2)
        d = $2 - (L + g); if (d < 0) d = -d
        if (d > worst) { worst = d; at = L }
        if (L == 0) top = g
      }
      END { printf "%.3f %g %.2f\n", worst, at, top }' $mode.csv)
    set -- $report
    echo "$mode: largest deviation from the expected curve $1 dB (at $2 dBFS); expected gain at 0 dBFS $3 dB"
    awk -v w=$1 'BEGIN { exit !(w <= 0.2) }' || fail "$mode curve: $1 dB from the expected curve at $2 dBFS"
    # The step response with the same settings settles on the curve's gains: at -30 dBFS before
    # the step and after the step back, at 0 dBFS at the end of the loud second.
    "$vsthost" response "$veltran" $mode-step.png --csv $mode-step.csv "${sets[@]}" "${times[@]}" \
      >response-$mode.txt 2>&1 || fail "$mode response: $(cat response-$mode.txt)"
    read -r quiet loud <<<"$(awk -F, '$1 == -30 { q = $2 - $1 } $1 == 0 { l = $2 } END { print q, l }' $mode.csv)"
    read -r before during after <<<"$(awk -F, 'NR > 1 {
        if ($1 < 0) { b += $2; nb++ } else if ($1 >= 900 && $1 < 1000) { d += $2; nd++ }
        else if ($1 >= 2900) { a += $2; na++ } }
      END { print b / nb, d / nd, a / na }' $mode-step.csv)"
    echo "$mode: curve gains $quiet and $loud dB; response $before before, $during during, $after after the step"
    awk -v q=$quiet -v l=$loud -v b=$before -v d=$during -v a=$after 'function off(x, y) { return x > y ? x - y : y - x }
      BEGIN { exit !(off(b, q) <= 0.05 && off(a, q) <= 0.05 && off(d, l) <= 0.05) }' ||
      fail "$mode: settled gains of the response ($before, $during, $after dB) differ from the curve's ($quiet, $loud dB)"
  done
  ;;
picture_groups)
  # Several settings in one picture: each --group is measured on its own instance, from the first
  # setting's --set values and then its own, so every column is the curve a lone run of that
  # setting draws; a group with --plugin starts from that plug-in's defaults.
  fast=(--hold 0.25 --step 2)
  base=(--set Makeup=0.5 --set Mode=0 --set Threshold=0.5 --set Attack=0.3333333 --set Release=0.150515)
  ln -s "$veltran" other.so
  "$vsthost" curve "$veltran" family.png --csv family.csv "${fast[@]}" "${base[@]}" --set Ratio=0.30103 \
    --mark=-30:threshold --group --set Ratio=1 --legend "10:1" --span=-22:-20:knee \
    --group --plugin ./other.so >family.txt 2>&1 || fail "curve of a family: $(cat family.txt)"
  [ "$(head -n 1 family.csv)" = "input_dbfs,output_dbfs,output_dbfs_2,output_dbfs_3" ] ||
    fail "family.csv header: $(head -n 1 family.csv)"
  "$vsthost" curve "$veltran" alone.png --csv alone.csv "${fast[@]}" "${base[@]}" --set Ratio=1 >/dev/null ||
    fail "curve of the second setting alone"
  paste -d, family.csv alone.csv | awk -F, 'NR > 1 && $3 != $6 { bad = 1 } END { exit bad }' ||
    fail "the second group's column differs from its setting measured alone"
  # At 0 dBFS: 2:1 and 10:1 compress (10:1 more), and Veltran at its defaults (threshold 0 dB) not.
  awk -F, '$1 == 0 { exit !($3 < $2 - 3 && $2 < -6 && $4 > -0.1) }' family.csv ||
    fail "the family's gains at 0 dBFS are not 2:1, 10:1 and unity: $(grep '^0.000' family.csv)"
  # The legends, as given or as the plug-in's texts of what the setting changes.
  grep -q '^setting 1: Ratio 4.0:1$' family.txt && grep -q '^setting 2: 10:1$' family.txt &&
    grep -q '^setting 3: Veltran (Halvo)$' family.txt || fail "the settings' legends: $(grep '^setting' family.txt)"
  "$vsthost" response "$veltran" steps.png --csv steps.csv --settle 0.2 --after 0.5 "${base[@]}" --set Ratio=1 \
    --group --set Attack=0.6666667 >steps.txt 2>&1 || fail "response of two settings: $(cat steps.txt)"
  [ "$(head -n 1 steps.csv)" = "time_ms,gain_db,gain_db_2" ] || fail "steps.csv header: $(head -n 1 steps.csv)"
  read -r first second <<<"$(sed -n 's/^timing: *90% of the change \([0-9]*\) ms after the step up.*/\1/p' steps.txt | tr '\n' ' ')"
  [ -n "$second" ] && [ "$second" -gt $((first * 3)) ] || fail "attack 100 ms is not slower than 10 ms: $(grep timing steps.txt)"
  # Refused before anything is measured, and nothing written.
  expect_error "word in a group" "--group 1: unexpected 'stray'" curve "$veltran" out.png --group stray
  expect_error "command option in a group" "--group 1: unknown option --hold" curve "$veltran" out.png --group --hold 1
  expect_error "bad --set in a group" "--group 2: --set 'Wibble=1'" curve "$veltran" out.png --group --group --set Wibble=1
  expect_error "missing --plugin" "cannot load plug-in library" response "$veltran" out.png --group --plugin ./absent.so
  expect_error "--mark without text" "expected DB:TEXT" curve "$veltran" out.png --mark=-30
  expect_error "--span backwards" "FROM below TO" curve "$veltran" out.png --group --span=-20:-22:knee
  expect_error "--mark in response" "unknown option --mark" response "$veltran" out.png --mark=-30:x
  [ ! -e out.png ] || fail "a refused picture left out.png behind"
  ;;
peers)
  # Any VST 2.4 compressor can be measured: Debian's ZamCompX2 (a side-chain input, left silent)
  # and LSP Compressor Stereo, set to compress above -30 dBFS.
  zam=/usr/lib/vst/ZamCompX2-vst.so lsp=/usr/lib/vst/lsp-plugins/compressor-stereo.so
  [ -e "$zam" ] || [ -e "$lsp" ] || skip "neither $zam nor $lsp is installed"
  for peer in "$zam --set Threshold=0.625 --set Ratio=0.157895" "$lsp --set al=0.7"; do
    set -- $peer
    [ -e "$1" ] || continue
    name=$(basename "$1" .so)
    "$vsthost" curve "$@" $name.png --csv $name.csv >$name.txt 2>&1 || fail "curve of $1: $(cat $name.txt)"
    "$vsthost" response "$@" $name-step.png --csv $name-step.csv >>$name.txt 2>&1 || fail "response of $1: $(cat $name.txt)"
    [ "$(wc -l <$name.csv)" -eq 62 ] || fail "$name.csv does not hold 61 levels"
    awk -F, '$1 == -60 { quiet = $2 } $1 == 0 { loud = $2 } END { exit !(quiet > -60.5 && quiet < -59.5 && loud < -3) }' \
      $name.csv || fail "$name does not pass -60 dBFS and compress 0 dBFS: $(cat $name.csv)"
    grep -q "^timing: .* ms after the step up" $name.txt || fail "$name: no attack time: $(cat $name.txt)"
  done
  # A peer's texts as a picture's legend gives them: ZamCompX2's whole names (its VST 2.4 names
  # are cut to 15 characters) and its "%f" values to four digits.
  if [ -e "$zam" ]; then
    "$vsthost" curve "$veltran" both.png --hold 0.25 --step 5 --group --plugin "$zam" --set Threshold=0.625 \
      --set "Stereo Detectio=0" >both.txt 2>&1 || fail "curve of Veltran and ZamCompX2: $(cat both.txt)"
    grep -q '^setting 2: ZamCompX2 (Damien Zammit), Threshold -30 dB, Stereo Detection 0$' both.txt ||
      fail "ZamCompX2's legend: $(grep '^setting 2' both.txt)"
  fi
  ;;
bench_worker)
  # A second host process takes its turns beside the plug-in loaded here (the way --wine runs a
  # Windows build); its errors come back as the bench's own.
  bench=(bench --seconds 0.02 --repeat 2 --block 64,512)
  "$vsthost" "${bench[@]}" "$veltran" --worker "$vsthost:$veltran" --cpu none >stdout.txt 2>stderr.txt ||
    fail "bench with a worker: $(cat stderr.txt)"
  grep -Eq '^Veltran \(Halvo\) 2/2 +[0-9.]+ +[0-9.]+$' stdout.txt || fail "no local row: $(cat stdout.txt)"
  grep -Eq '^Veltran \(Halvo\) 2/2, 64-bit in its own process +[0-9.]+ +[0-9.]+$' stdout.txt ||
    fail "no worker row: $(cat stdout.txt)"
  grep -Eq '^Veltran \(Halvo\) 2/2, 64-bit in its own process +[0-9.]+x +[0-9.]+x$' stdout.txt ||
    fail "no ratio to the first plug-in: $(cat stdout.txt)"
  # The drum bus in place of the gated signal, in the worker too; an unknown signal is refused.
  "$vsthost" "${bench[@]}" "$veltran" --worker "$vsthost:$veltran" --signal drums --cpu none >stdout.txt 2>stderr.txt ||
    fail "bench of the drum bus with a worker: $(cat stderr.txt)"
  grep -q "of a drum bus" stdout.txt && grep -Eq '^Veltran \(Halvo\) 2/2, 64-bit in its own process +[0-9.]+ +[0-9.]+$' stdout.txt ||
    fail "the drum bus bench: $(cat stdout.txt)"
  expect_error "unknown signal" "--signal must be gated or drums" "${bench[@]}" "$veltran" --signal sine
  echo "not a library" >text.so
  expect_error "worker cannot load" "cannot load plug-in library" "${bench[@]}" --worker "$vsthost:text.so"
  expect_error "worker is no host" "ended before it was ready" "${bench[@]}" --worker "/bin/true:$veltran"
  expect_error "worker without a plug-in" "takes HOST:PLUGIN" "${bench[@]}" --worker "$vsthost"
  expect_error "worker bad --set" "no parameter named 'Wibble'" "${bench[@]}" --worker "$vsthost:$veltran" --set Wibble=1
  expect_error "no such core" "--cpu" "${bench[@]}" "$veltran" --cpu many
  # The worker's side, spoken to directly: every answer carries the prefix; a round needs a block.
  printf 'block 64\nround\nround\n' | "$vsthost" bench-worker "$veltran" --seconds 0.01 >worker.txt ||
    fail "bench-worker: $(cat worker.txt)"
  [ "$(sed 's/ns [0-9.]*$/ns/' worker.txt | tr '\n' '|')" = "vsthost-worker ready 64 Veltran (Halvo) 2/2|vsthost-worker ok|vsthost-worker ns|vsthost-worker ns|" ] ||
    fail "bench-worker conversation: $(cat worker.txt)"
  echo round | "$vsthost" bench-worker "$veltran" --seconds 0.01 >worker.txt && fail "a round before a block succeeded"
  grep -q "^vsthost-worker error a round before a block size" worker.txt || fail "round first: $(cat worker.txt)"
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
clap_peer)
  # Debian's ZamCompX2 as a CLAP module (zam-plugins): the same compressor as its VST 2.4 library,
  # so at the same setting the two renders agree bit for bit, whatever the block size.
  clap=/usr/lib/clap/ZamCompX2.clap vst=/usr/lib/vst/ZamCompX2-vst.so
  [ -e "$clap" ] || skip "$clap is not installed"
  "$vsthost" info "$clap" >info.txt || fail "info on $clap: $(cat info.txt)"
  for line in "^format: *CLAP 1\." "^id: *com.zamaudio.ZamCompX2$" "^features: *audio-effect compressor stereo$" \
    "^  port 0 .* 2 channels, .*flags main" "^parameters: *11$" "^ *4  4 *Threshold *0.000000 *-80.000000 *0.000000"; do
    grep -q "$line" info.txt || fail "info lacks '$line': $(cat info.txt)"
  done
  generate in.wav --seconds 1
  # Threshold -30 dB both ways: normalised 0.625 of -80..0, and the plain value.
  "$vsthost" render "$clap" in.wav clap.wav --set Threshold=0.625 >render.txt 2>&1 || fail "render: $(cat render.txt)"
  grep -q "CLAP id com.zamaudio.ZamCompX2" render.txt || fail "render names no CLAP id: $(cat render.txt)"
  grep -q '"-30.000000"' render.txt || fail "Threshold=0.625 is not -30: $(cat render.txt)"
  awk '$1 == 1 || $1 == 2 { if (!($5 < $3 - 6)) bad = 1; n++ } END { exit bad || n != 2 }' render.txt ||
    fail "the output is not compressed: $(cat render.txt)"
  "$vsthost" render "$clap" in.wav plain.wav --set Threshold=plain:-30 --block 37 >/dev/null || fail "plain render"
  "$wavcompare" clap.wav plain.wav || fail "plain:-30 in blocks of 37 differs from 0.625 in blocks of 512"
  "$vsthost" render "$clap" in.wav /dev/null --set Ratio=1 --set Makeup=1 >loud.txt || fail "loud render"
  grep -qi "nan\|inf" loud.txt && fail "levels not finite: $(cat loud.txt)"
  if [ -e "$vst" ]; then
    "$vsthost" render "$vst" in.wav vst.wav --set Threshold=0.625 >/dev/null || fail "VST 2.4 render"
    "$wavcompare" clap.wav vst.wav || fail "the CLAP render differs from the VST 2.4 library's"
    expect_error "plain value on VST 2.4" "normalised only" render "$vst" in.wav out.wav --set Threshold=plain:-30
  fi
  expect_error "plain value out of range" "from -80 to 0" render "$clap" in.wav out.wav --set Threshold=plain:-81
  "$vsthost" bench "$clap" --seconds 0.02 --repeat 2 --block 64,512 --cpu none >bench.txt 2>&1 ||
    fail "bench: $(cat bench.txt)"
  # Its side-chain port is the key, not one of the inputs.
  grep -Eq '^ZamCompX2 \(Damien Zammit\) 2/2 CLAP +[0-9.]+ +[0-9.]+$' bench.txt || fail "no bench row: $(cat bench.txt)"
  ;;
vst3_errors)
  # A bundle without a module for this machine, a file that is no VST3 module, and a bad --set.
  generate stereo.wav --seconds 0.3
  mkdir -p Empty.vst3/Contents
  cp "$(fixture stereo)" NotVst3.vst3
  expect_error "bundle without a module" "cannot load VST3 module" render Empty.vst3 stereo.wav out.wav
  expect_error "VST 2.4 library named .vst3" "exports no ModuleEntry" info NotVst3.vst3
  expect_error "bench of an empty bundle" "cannot load VST3 module" bench Empty.vst3 --seconds 0.01
  zam3=/usr/lib/vst3/ZamCompX2.vst3
  if [ -d "$zam3" ]; then
    expect_error "unknown VST3 parameter" "no parameter named 'Wibble'" render "$zam3" stereo.wav out.wav --set Wibble=0.5
    expect_error "VST3 value out of range" "normalised number from 0 to 1" render "$zam3" stereo.wav out.wav \
      --set Threshold=2
  fi
  ;;
vst3_peer)
  # Debian's ZamCompX2 as a VST3 bundle (a processor and a controller of its own, connected, and
  # a side-chain bus left off): info lists it, a render at -40 dB and 10.5:1 compresses, bit for
  # bit as its VST 2.4 build does at the same settings (the same DSP; in VST3 the values reach
  # the processor as parameter changes in the first block), and bench times it.
  zam3=/usr/lib/vst3/ZamCompX2.vst3 zam2=/usr/lib/vst/ZamCompX2-vst.so
  [ -d "$zam3" ] || skip "$zam3 is not installed"
  "$vsthost" info "$zam3" >info.txt 2>&1 || fail "info: $(cat info.txt)"
  for line in '^class name: *ZamCompX2$' '^category: *Audio Module Class$' '^subcategories: *Fx|Dynamics' \
    '^factory vendor: *Damien Zammit$' '^factory url: *http' '^class ID: *[0-9A-F]{32}$' \
    '^controller: *a class of its own, connected$' '^input bus: *"[^"]*", 2 channels, main, active$' \
    '^input bus: .*aux$' '^output bus: *"[^"]*", 2 channels, main, active$' '^parameters: *[1-9][0-9]*$' \
    '^ +[0-9]+ +[0-9]+  Threshold +dB +[0-9.]+ +0 automate +-?[0-9.]+$'; do
    grep -Eq -- "$line" info.txt || fail "info lacks /$line/: $(cat info.txt)"
  done
  generate stereo.wav --seconds 1
  settings=(--set Threshold=0.5 --set Ratio=0.5)
  "$vsthost" render "$zam3" stereo.wav out3.wav "${settings[@]}" >render.txt 2>&1 || fail "render: $(cat render.txt)"
  # Every level a finite number, and the output's RMS at least 10 dB under the input's.
  awk '/^[12] / { n++; if ($2 !~ /^-?[0-9.]+$/ || $3 !~ /^-?[0-9.]+$/ || $4 !~ /^-?[0-9.]+$/ || $5 !~ /^-?[0-9.]+$/ || $5 > $3 - 10) bad = 1 }
       END { exit !(n == 2 && !bad) }' render.txt || fail "render is not finite and compressed: $(cat render.txt)"
  if [ -e "$zam2" ]; then
    "$vsthost" render "$zam2" stereo.wav out2.wav "${settings[@]}" >/dev/null 2>&1 || fail "VST 2.4 render of $zam2"
    "$wavcompare" out3.wav out2.wav || fail "the VST3 render differs from the VST 2.4 one"
  fi
  "$vsthost" bench "$zam3" --seconds 0.02 --repeat 2 --block 64,512 --cpu none >bench.txt 2>&1 ||
    fail "bench: $(cat bench.txt)"
  grep -Eq '^ZamCompX2 \(Damien Zammit\) VST3 2/2 +[0-9.]+ +[0-9.]+$' bench.txt || fail "no bench row: $(cat bench.txt)"
  # DPF reports a host's misuse (a null queue it needs, say) as an assertion on stderr.
  ! grep -i "assertion" info.txt render.txt bench.txt || fail "the plug-in reports assertions"
  ;;
lv2_peer)
  # Debian's ZamCompX2 as an LV2 bundle, through lilv: info lists its ports, the side-chain port as
  # the key; parameters go by name or symbol, normalised or plain; and it renders bit for bit as its
  # CLAP module does (the same DSP). A bundle folder that is not there, or names a URI it lacks, is
  # refused.
  lv2=/usr/lib/lv2/ZamCompX2.lv2 clap=/usr/lib/clap/ZamCompX2.clap
  [ -d "$lv2" ] || skip "$lv2 is not installed"
  "$vsthost" info "$lv2" >info.txt 2>&1 || fail "info: $(cat info.txt)"
  for line in '^format: *LV2 \(1 plug-in in the bundle, <urn:zamaudio:ZamCompX2> hosted\)$' '^name: *ZamCompX2$' \
    '^author: *Damien Zammit$' '^class: *CompressorPlugin$' '^required: .*urid#map' '^  port 2 +lv2_sidechain_in +Sidechain Input +audio in, key$' \
    '^key input: *side-chain input port lv2_sidechain_in, 1 channel$' '^inputs: *2$' '^outputs: *2$' \
    '^parameters: *9$' '^ +4 +9 +thr +Threshold +0 +dB +-80 +0 +0 1.000000$'; do
    grep -Eq -- "$line" info.txt || fail "info lacks /$line/: $(cat info.txt)"
  done
  "$vsthost" info "$lv2/#urn:zamaudio:ZamCompX2" >uri.txt 2>&1 && grep -q '^uri: *urn:zamaudio:ZamCompX2$' uri.txt ||
    fail "info with the URI: $(cat uri.txt)"
  generate in.wav --seconds 1
  "$vsthost" render "$lv2" in.wav lv2.wav --set thr=0.625 --set Ratio=plain:10 >render.txt 2>&1 || fail "render: $(cat render.txt)"
  grep -q "LV2 URI urn:zamaudio:ZamCompX2" render.txt && grep -q '#4 Threshold = 0.625000 (reads 0.625000, "-30 dB")' render.txt ||
    fail "render's report: $(cat render.txt)"
  "$vsthost" render "$lv2" in.wav lv2-37.wav --set Threshold=plain:-30 --set rat=plain:10 --block 37 >/dev/null 2>&1 ||
    fail "render in blocks of 37"
  "$wavcompare" lv2.wav lv2-37.wav || fail "the same setting by symbol and by name, in blocks of 37, differs"
  if [ -e "$clap" ]; then
    "$vsthost" render "$clap" in.wav clap.wav --set Threshold=plain:-30 --set Ratio=plain:10 >/dev/null 2>&1 || fail "CLAP render"
    "$wavcompare" lv2.wav clap.wav || fail "the LV2 render differs from the CLAP module's"
  fi
  "$vsthost" response "$lv2" step.png --settle 0.2 --after 0.5 --set thr=0.625 >response.txt 2>&1 &&
    grep -q "^timing: .* ms after the step up" response.txt || fail "response: $(cat response.txt)"
  "$vsthost" bench "$lv2" --seconds 0.02 --repeat 2 --block 64,512 --cpu none >bench.txt 2>&1 ||
    fail "bench: $(cat bench.txt)"
  grep -Eq '^ZamCompX2 \(Damien Zammit\) 2/2 LV2 +[0-9.]+ +[0-9.]+$' bench.txt || fail "no bench row: $(cat bench.txt)"
  expect_error "no such bundle" "cannot load LV2 bundle './Absent.lv2': no such folder" render ./Absent.lv2 in.wav out.wav
  expect_error "a URI the bundle lacks" "has no plug-in <urn:nothing>" info "$lv2#urn:nothing"
  mkdir -p Empty.lv2
  expect_error "a bundle of no plug-in" "describes no plug-in" info Empty.lv2
  expect_error "unknown symbol" "no parameter named 'thrx'" render "$lv2" in.wav out.wav --set thrx=1
  ;;
veltran_lv2)
  # Veltran's own LV2 bundle through lilv renders bit for bit as its VST 2.4 library at the same
  # settings, given as plain values by port symbol or name: threshold -30 dB is 0.5 of the VST 2.4
  # range, ratio port 7 ("7.0:1") 0.6, release 5000 ms 1.
  [ -n "$veltran_lv2" ] && [ -d "$veltran_lv2" ] || skip "no LV2 bundle in this build"
  generate in.wav --seconds 1
  "$vsthost" render "$veltran" in.wav vst.wav --set Threshold=0.5 --set Ratio=0.6 --set Release=1 >/dev/null ||
    fail "VST 2.4 render"
  "$vsthost" render "$veltran_lv2" in.wav lv2.wav --set threshold=plain:-30 --set Ratio=plain:7 --set release=plain:5000 \
    --block 100 >render.txt 2>&1 || fail "LV2 render: $(cat render.txt)"
  "$wavcompare" vst.wav lv2.wav || fail "the LV2 render differs from the VST 2.4 library's"
  "$vsthost" info "$veltran_lv2" >info.txt 2>&1 || fail "info: $(cat info.txt)"
  grep -q '^uri: *urn:halvo:veltran$' info.txt && grep -Eq '^ +1 +5 +threshold +Threshold +0 +dB +-60 +0 +0 1.000000$' info.txt ||
    fail "info: $(cat info.txt)"
  ;;
veltran_key)
  # Veltran's key input in each edition that has one (VST3, CLAP, LV2), at -30 dB, 10:1, RMS,
  # attack 10 ms, release 100 ms (the ends of Threshold and Ratio normalised, the times as plain
  # values: the same setting in all three). With Key at External a key that is the input itself
  # renders what the input alone does at Internal, bit for bit. External with no key routed is
  # Internal too where the host can say that nothing is routed (VST3: the bus inactive; LV2: the
  # ports unconnected); CLAP has every port buffered, so there the host's silence is a silent key,
  # the input unreduced, as an explicit silent --key renders it. A key's step (response --key-step
  # under a steady -20 dBFS tone) gives the static curve's gains at the key's levels within 0.2 dB,
  # down at 0 dBFS and back at -30 dBFS, and a steady loud key ducks a render by that amount.
  sets=(--set Makeup=0.5 --set Mode=0 --set Threshold=0.5 --set Ratio=1 --set Attack=plain:10 --set Release=plain:100)
  generate in.wav --seconds 1.5 --rate 48000
  "$vsthost" generate-demo tone.wav --tone -20 --seconds 1.5 --rate 48000 >/dev/null || fail "tone"
  "$vsthost" generate-demo loud.wav --tone 0 --seconds 1.5 --rate 48000 >/dev/null || fail "loud key"
  "$vsthost" generate-demo silent.wav --tone silence --seconds 1.5 --rate 48000 >/dev/null || fail "silent key"
  found=0
  for edition in "$veltran_vst3" "$veltran_clap" "$veltran_lv2"; do
    [ -n "$edition" ] && [ -e "$edition" ] || continue
    name=$(basename "$edition")
    "$vsthost" info "$edition" >$name-info.txt 2>&1 || { fail "$name info: $(cat $name-info.txt)"; continue; }
    grep -q '^key input: *(none)$' $name-info.txt && continue
    found=1
    "$vsthost" render "$edition" in.wav $name-internal.wav "${sets[@]}" --block 100 >/dev/null 2>&1 || fail "$name: internal render"
    "$vsthost" render "$edition" in.wav $name-self.wav "${sets[@]}" --set Key=1 --key in.wav --block 100 \
      >$name-self.txt 2>&1 || fail "$name: keyed by its input: $(cat $name-self.txt)"
    grep -q "^key: *in.wav, 2 channels, .* (2 channels)$" $name-self.txt || fail "$name: the key's route: $(cat $name-self.txt)"
    "$wavcompare" $name-internal.wav $name-self.wav || fail "$name: the input as its own key differs from Internal"
    "$vsthost" render "$edition" in.wav $name-unrouted.wav "${sets[@]}" --set Key=1 --block 100 >/dev/null 2>&1 ||
      fail "$name: External without a key"
    if [ "${name##*.}" = clap ]; then
      "$vsthost" render "$edition" in.wav $name-silent.wav "${sets[@]}" --set Key=1 --key silent.wav --block 100 \
        >/dev/null 2>&1 || fail "$name: a silent key"
      "$wavcompare" $name-silent.wav $name-unrouted.wav || fail "$name: External with no key routed is not a silent key"
      "$wavcompare" $name-internal.wav $name-unrouted.wav 2>/dev/null && fail "$name: a silent key compresses as Internal"
    else
      "$wavcompare" $name-internal.wav $name-unrouted.wav || fail "$name: External with no key routed differs from Internal"
    fi
    # The static curve's gains at -30 and 0 dBFS, Internal.
    "$vsthost" curve "$edition" $name-curve.png --csv $name-curve.csv --hold 0.5 --step 10 "${sets[@]}" >/dev/null 2>&1 ||
      fail "$name: curve"
    read -r quiet loud <<<"$(awk -F, '$1 == -30 { q = $2 - $1 } $1 == 0 { l = $2 } END { print q, l }' $name-curve.csv)"
    "$vsthost" response "$edition" $name-step.png --csv $name-step.csv --key-step --settle 1 --after 1 "${sets[@]}" \
      --set Key=1 >$name-step.txt 2>&1 || fail "$name: response --key-step: $(cat $name-step.txt)"
    read -r before during after <<<"$(awk -F, 'NR > 1 {
        if ($1 < 0) { b += $2; nb++ } else if ($1 >= 900 && $1 < 1000) { d += $2; nd++ }
        else if ($1 >= 1900) { a += $2; na++ } }
      END { print b / nb, d / nd, a / na }' $name-step.csv)"
    # A steady 0 dBFS key under the -20 dBFS tone: the last half second's power against the tone's.
    "$vsthost" render "$edition" tone.wav $name-ducked.wav "${sets[@]}" --set Key=1 --key loud.wav >$name-ducked.txt 2>&1 ||
      fail "$name: ducked render: $(cat $name-ducked.txt)"
    ducked=$("$wavcompare" --gain tone.wav:1 $name-ducked.wav:1 48000 2>&1) || fail "$name: levels: $ducked"
    echo "$name: curve gains $quiet dB at -30 and $loud dB at 0 dBFS; key step: $before before, $during during, $after after; steady key: $ducked dB"
    awk -v q=$quiet -v l=$loud -v b=$before -v d=$during -v a=$after -v r=$ducked 'function off(x, y) { return x > y ? x - y : y - x }
      BEGIN { exit !(l < -10 && off(b, q) <= 0.2 && off(d, l) <= 0.2 && off(a, q) <= 0.2 && off(r, l) <= 0.2) }' ||
      fail "$name: the key's gains ($before, $during, $after dB; steady $ducked dB) are not the curve's ($quiet, $loud dB)"
  done
  [ $found -eq 1 ] || skip "no edition of Veltran with a key input in this build"
  ;;
key_peers)
  # ZamCompX2 in its three formats with a key: at -30 dB and 10:1 on its side chain, a loud key
  # (a 0 dBFS sine) ducks a -20 dBFS tone by more than 20 dB, and a silent key leaves it as it is.
  # Its VST3 build takes the key bus (activated, its buffers in the process call) but its output
  # does not follow the key, so there only the routing is checked.
  "$vsthost" generate-demo tone.wav --tone -20 --seconds 1 --rate 48000 >/dev/null || fail "tone"
  "$vsthost" generate-demo loud.wav --tone 0 --seconds 1 --rate 48000 --channels 1 >/dev/null || fail "loud key"
  "$vsthost" generate-demo silent.wav --tone silence --seconds 1 --rate 48000 --channels 1 >/dev/null || fail "silent key"
  "$vsthost" generate-demo stereo-loud.wav --tone 0 --seconds 1 --rate 48000 >/dev/null || fail "stereo key"
  found=0
  for peer in /usr/lib/clap/ZamCompX2.clap:'input port 1 "Sidechain Input"' \
    /usr/lib/lv2/ZamCompX2.lv2:'side-chain input port lv2_sidechain_in' \
    /usr/lib/vst3/ZamCompX2.vst3:'aux input bus 1 "Sidechain Input"'; do
    plugin=${peer%%:*} where=${peer#*:} name=$(basename "${peer%%:*}")
    [ -e "$plugin" ] || continue
    found=1
    sets=(--set Sidechain=1 --set Threshold=plain:-30 --set Ratio=plain:10)
    for key in loud silent stereo-loud; do
      "$vsthost" render "$plugin" tone.wav $name-$key.wav --key $key.wav "${sets[@]}" >$name-$key.txt 2>&1 ||
        fail "$name with the $key key: $(cat $name-$key.txt)"
      grep -qF "into the $where" $name-$key.txt || fail "$name: the key's route: $(cat $name-$key.txt)"
    done
    grep -q "^mapping:  the mean of the key's two channels feeds the key's one channel$" $name-stereo-loud.txt ||
      fail "$name: a stereo key into a mono side chain: $(cat $name-stereo-loud.txt)"
    "$vsthost" render "$plugin" tone.wav $name-none.wav "${sets[@]}" >$name-none.txt 2>&1 || fail "$name without a key"
    grep -qF "key:      the $where" $name-none.txt && grep -q "is left unrouted$" $name-none.txt || fail "$name: no word of the unrouted key"
    # Output RMS less input RMS, channel 1.
    drop() { awk '$1 == 1 { print $5 - $3 }' "$1"; }
    [ "$name" = ZamCompX2.vst3 ] && continue
    echo "$name: output RMS less input RMS: loud key $(drop $name-loud.txt) dB, silent key $(drop $name-silent.txt) dB, none $(drop $name-none.txt) dB"
    for key in loud stereo-loud; do
      awk -v d="$(drop $name-$key.txt)" 'BEGIN { exit !(d < -20) }' || fail "$name: the $key key does not duck: $(drop $name-$key.txt) dB"
    done
    for key in silent none; do
      awk -v d="$(drop $name-$key.txt)" 'BEGIN { exit !(d > -0.01 && d < 0.01) }' ||
        fail "$name: the $key key changes the level by $(drop $name-$key.txt) dB"
    done
    # The key's step in a response: the gain follows it down by over 20 dB and back.
    "$vsthost" response "$plugin" $name-step.png --key-step --settle 0.3 --after 1 "${sets[@]}" >$name-step.txt 2>&1 ||
      fail "$name response --key-step: $(cat $name-step.txt)"
    read -r before loud after <<<"$(sed -n 's/^gain: *\(-*[0-9.]*\) dB at .* dBFS before the step, \(-*[0-9.]*\) dB at 0 dBFS after.*, \(-*[0-9.]*\) dB at -30.*/\1 \2 \3/p' $name-step.txt)"
    awk -v b="$before" -v l="$loud" -v a="$after" 'BEGIN { exit !(b > -0.1 && l < -20 && a > -0.1) }' ||
      fail "$name: the gain does not follow the key's step: $(grep '^gain' $name-step.txt)"
  done
  [ $found -eq 1 ] || skip "ZamCompX2 is not installed in any of its formats"
  ;;
key_errors)
  # --key refused: for a plug-in without a key input, and for key files that do not fit; a
  # response --key-step too. Nothing is written.
  "$vsthost" generate-demo in.wav --seconds 0.5 --rate 48000 >/dev/null || fail "input"
  "$vsthost" generate-demo key44.wav --seconds 0.5 --rate 44100 >/dev/null || fail "44.1 kHz key"
  "$vsthost" generate-demo short.wav --seconds 0.2 --rate 48000 --channels 1 >/dev/null || fail "short key"
  echo "not audio" >text.wav
  expect_error "--key into VST 2.4 Veltran" "has no key input (side chain)" render "$veltran" in.wav out.wav --key in.wav
  expect_error "--key-step on VST 2.4 Veltran" "has no key input (side chain) to step" response "$veltran" out.png --key-step
  expect_error "--tone without --key-step" "--tone is the main input's level under --key-step" response "$veltran" out.png --tone -10
  zam=
  for candidate in /usr/lib/clap/ZamCompX2.clap /usr/lib/lv2/ZamCompX2.lv2; do [ -e "$candidate" ] && zam=$candidate && break; done
  [ -n "$zam" ] || skip "no ZamCompX2 with a key input is installed"
  # A three-channel WAV of silence, 100 frames of 16 bits at 48 kHz, written byte by byte.
  le() { local v=$1 n=$2; while [ $n -gt 0 ]; do printf "\\x$(printf %02x $((v & 255)))"; v=$((v >> 8)); n=$((n - 1)); done; }
  { printf RIFF; le 636 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 3 2; le 48000 4; le 288000 4; le 6 2; le 16 2
    printf data; le 600 4; head -c 600 /dev/zero; } >three.wav
  printf '%s\n' "key: missing file|cannot read audio file|absent.wav" "key: not audio|cannot read audio file|text.wav" \
    "key: another rate|is at 44100 Hz, the input at 48000 Hz|key44.wav" \
    "key: three channels|has 3 channels; a key is mono or stereo|three.wav" >table.txt
  while IFS='|' read -r name fragment key; do
    expect_error "$name" "$fragment" render "$zam" in.wav out.wav --key "$key"
  done <table.txt
  expect_error "key: the output itself" "is the same file as the input" render "$zam" in.wav short.wav --key short.wav
  # A shorter key is padded with silence, and says so.
  "$vsthost" render "$zam" in.wav out.wav --key short.wav >short.txt 2>&1 || fail "short key: $(cat short.txt)"
  grep -q "^note: *the key holds 9600 frames, the input 24000; the key is silent after its end$" short.txt ||
    fail "the short key's note: $(cat short.txt)"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 1
  ;;
esac
[ $failures -eq 0 ]
