#!/usr/bin/env bash
# scripts/install.sh with HOME (and DESTDIR for --system) pointed at temporary folders: the files
# land where Linux hosts look, a reinstall replaces the library by rename, and --uninstall leaves
# the tree exactly as it was before the install (other plug-ins and the presets included).
set -uo pipefail
source "$(dirname "$0")/checks.sh"
root=$VELTRAN_ROOT
install=$root/scripts/install.sh
bin=$root/build/linux/bin
bundle=$root/build/linux/lv2-bundles/Veltran.lv2
vst3=$root/build/linux/vst3-bundles/Veltran.vst3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
home=$tmp/home

as_user() { env -u XDG_DATA_HOME HOME="$home" bash "$install" "$@"; }
tree() { (cd "$1" && find . | LC_ALL=C sort); }

# A user who has another plug-in and a saved preset already.
mkdir -p "$home/.vst" "$home/.local/share/Halvo/Plug-In Settings/Veltran"
echo other >"$home/.vst/Other.so"
head -c 72 /dev/zero >"$home/.local/share/Halvo/Plug-In Settings/Veltran/Mine.prg"
tree "$home" >"$tmp/before"

check "install for the user" as_user
check "Veltran.so is in ~/.vst, as built, mode 644" \
  eval 'cmp "$bin/Veltran.so" "$home/.vst/Veltran.so" && [ "$(stat -c %a "$home/.vst/Veltran.so")" = 644 ]'
check "Veltran.clap is in ~/.clap, as built, mode 644" \
  eval 'cmp "$bin/Veltran.clap" "$home/.clap/Veltran.clap" && [ "$(stat -c %a "$home/.clap/Veltran.clap")" = 644 ]'
check "vsthost is in ~/.local/bin, as built, mode 755" \
  eval 'cmp "$bin/vsthost" "$home/.local/bin/vsthost" && [ "$(stat -c %a "$home/.local/bin/vsthost")" = 755 ]'
check "the installed vsthost loads the installed library" \
  eval '"$home/.local/bin/vsthost" info "$home/.vst/Veltran.so" | grep -q "effect name:    Veltran"'
check "the LV2 bundle is in ~/.lv2/Veltran.lv2, as built (libraries 755, Turtle files 644)" \
  eval 'diff -r "$bundle" "$home/.lv2/Veltran.lv2" &&
    [ "$(stat -c %a "$home/.lv2/Veltran.lv2/Veltran_dsp.so" "$home/.lv2/Veltran.lv2/Veltran.ttl" | tr "\n" " ")" = "755 644 " ]'
check "lilv finds the installed bundle where LV2 hosts look for the user" \
  eval 'LV2_PATH="$home/.lv2" lv2info urn:halvo:veltran >"$tmp/lv2info" 2>&1 && grep -q "Name: *Veltran" "$tmp/lv2info" ||
    { cat "$tmp/lv2info"; false; }'

check "the VST3 bundle is in ~/.vst3/Veltran.vst3, as built (the module 755, the class list 644)" \
  eval 'diff -r "$vst3" "$home/.vst3/Veltran.vst3" &&
    [ "$(stat -c %a "$home/.vst3/Veltran.vst3/Contents/x86_64-linux/Veltran.so" \
      "$home/.vst3/Veltran.vst3/Contents/Resources/moduleinfo.json" | tr "\n" " ")" = "755 644 " ]'
check "the installed vsthost loads the installed VST3 bundle" \
  eval '"$home/.local/bin/vsthost" info "$home/.vst3/Veltran.vst3" | grep -q "class name:     Veltran"'

inode=$(stat -c %i "$home/.vst/Veltran.so")
check "a second install succeeds" as_user
check "it puts a new file in place rather than writing into the one a host may have mapped" \
  test "$(stat -c %i "$home/.vst/Veltran.so")" != "$inode"
check "the manifest records each file once" \
  eval '[ "$(grep -c "^file" "$home/.local/share/Halvo/Veltran/install-manifest.txt")" = 10 ]'

check "uninstall" as_user --uninstall
check "uninstall leaves the tree as it was before the install (other plug-in and preset kept)" \
  eval 'tree "$home" | diff "$tmp/before" -'
check "a second uninstall has nothing to remove and succeeds" \
  eval 'as_user --uninstall | grep -q "nothing to remove"'

as_user >/dev/null
echo changed >>"$home/.local/bin/vsthost"
check "uninstall reports a file changed since the install" eval '! as_user --uninstall'
check "... keeps that file and removes the unchanged one" \
  test -f "$home/.local/bin/vsthost" -a ! -e "$home/.vst/Veltran.so"
rm -f "$home/.local/bin/vsthost"
rmdir "$home/.local/bin"

mkdir -p "$tmp/empty"
check "an install without the built files fails" eval '! as_user --from "$tmp/empty"'
check "... and changes nothing" eval 'tree "$home" | diff "$tmp/before" -'

destdir=$tmp/root
mkdir -p "$destdir"
check "install --system under DESTDIR" env DESTDIR="$destdir" bash "$install" --system
check "--system puts Veltran.so into /usr/lib/vst, the bundles into /usr/lib/lv2 and /usr/lib/vst3, Veltran.clap into /usr/lib/clap, vsthost into /usr/local/bin" \
  eval 'cmp "$bin/Veltran.so" "$destdir/usr/lib/vst/Veltran.so" && cmp "$bin/vsthost" "$destdir/usr/local/bin/vsthost" &&
    cmp "$bin/Veltran.clap" "$destdir/usr/lib/clap/Veltran.clap" &&
    diff -r "$bundle" "$destdir/usr/lib/lv2/Veltran.lv2" && diff -r "$vst3" "$destdir/usr/lib/vst3/Veltran.vst3"'
check "uninstall --system removes everything it made" \
  eval 'DESTDIR="$destdir" bash "$install" --system --uninstall && [ -z "$(ls -A "$destdir")" ]'

checks_report install.sh
