#!/usr/bin/env bash
# Installs the Linux build of Veltran where hosts look for VST 2.4, VST3, CLAP and LV2 plug-ins,
# or removes it.
#
#   install.sh               for the current user: ~/.vst/Veltran.so, ~/.vst3/Veltran.vst3/,
#                            ~/.clap/Veltran.clap, ~/.lv2/Veltran.lv2/, ~/.local/bin/vsthost
#   install.sh --system      for every user (as root): /usr/lib/vst/Veltran.so,
#                            /usr/lib/vst3/Veltran.vst3/, /usr/lib/clap/Veltran.clap,
#                            /usr/lib/lv2/Veltran.lv2/,
#                            /usr/local/bin/vsthost
#   install.sh --uninstall [--system]   removes what the matching install put there
#   install.sh --from DIR    takes the files from DIR
#
# The files come from --from, else from this script's own folder when they lie beside it (the
# unpacked Linux archive), else from build/linux/bin of the source tree (the LV2 and VST3 bundles
# from build/linux/lv2-bundles and build/linux/vst3-bundles there). DESTDIR, when set, is put
# in front of every destination, manifest included (for staging and tests).
#
# A manifest records each file installed (with its SHA-256) and each folder created, so that
# --uninstall removes exactly those: a file changed since (replaced by another build, say) stays,
# folders go only when empty, and the presets under ~/.local/share/Halvo/Plug-In Settings/ are
# never touched.
set -euo pipefail

usage() {
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

scope=user
action=install
from=
while [ $# -gt 0 ]; do
  case $1 in
    --system) scope=system ;;
    --uninstall) action=uninstall ;;
    --from)
      [ $# -ge 2 ] || usage
      from=$2
      shift
      ;;
    -h | --help) usage ;;
    *)
      echo "install: unknown argument $1" >&2
      usage
      ;;
  esac
  shift
done

destdir=${DESTDIR:-}
if [ "$scope" = user ]; then
  : "${HOME:?install: HOME is not set}"
  data_home=${XDG_DATA_HOME:-$HOME/.local/share}
  plugin_dir=$HOME/.vst
  lv2_dir=$HOME/.lv2
  vst3_dir=$HOME/.vst3
  clap_dir=$HOME/.clap
  bin_dir=$HOME/.local/bin
  manifest=$destdir$data_home/Halvo/Veltran/install-manifest.txt
else
  plugin_dir=/usr/lib/vst
  lv2_dir=/usr/lib/lv2
  vst3_dir=/usr/lib/vst3
  clap_dir=/usr/lib/clap
  bin_dir=/usr/local/bin
  manifest=$destdir/usr/local/share/Halvo/Veltran/install-manifest.txt
fi

# What goes where: the file's name in the build folder or the archive, its folder, its mode. The
# bundles' files keep their folders' names, Veltran.lv2/ and Veltran.vst3/.
bundle=Veltran.lv2
vst3_bundle=Veltran.vst3
items=(
  "Veltran.so|$plugin_dir|644"
  "$bundle/manifest.ttl|$lv2_dir|644"
  "$bundle/Veltran.ttl|$lv2_dir|644"
  "$bundle/presets.ttl|$lv2_dir|644"
  "$bundle/Veltran_dsp.so|$lv2_dir|755"
  "$bundle/Veltran_ui.so|$lv2_dir|755"
  "$vst3_bundle/Contents/x86_64-linux/Veltran.so|$vst3_dir|755"
  "$vst3_bundle/Contents/Resources/moduleinfo.json|$vst3_dir|644"
  "Veltran.clap|$clap_dir|644"
  "vsthost|$bin_dir|755"
)

# --- uninstall -----------------------------------------------------------------------------------

uninstall() {
  if [ ! -f "$manifest" ]; then
    echo "install: nothing to remove ($manifest does not exist)"
    return 0
  fi
  local kind hash path kept=0
  local -a folders=()
  while IFS=$'\t' read -r kind hash path; do
    case $kind in
      file)
        if [ ! -e "$path" ]; then
          echo "already gone: $path"
        elif [ "$(sha256sum <"$path" | cut -d' ' -f1)" = "$hash" ]; then
          rm -f -- "$path"
          echo "removed $path"
        else
          echo "install: kept $path: it changed since it was installed" >&2
          kept=1
        fi
        ;;
      folder) folders+=("$path") ;;
    esac
  done <"$manifest"
  rm -f -- "$manifest"
  # The deepest folders were created last: remove them first, and only when empty.
  local i
  for ((i = ${#folders[@]} - 1; i >= 0; i--)); do
    rmdir -- "${folders[i]}" 2>/dev/null && echo "removed ${folders[i]}/"
  done
  return "$kept"
}

# --- install -------------------------------------------------------------------------------------

find_sources() {
  local here
  here=$(cd "$(dirname "$0")" && pwd)
  if [ -n "$from" ]; then
    echo "$from"
  elif [ -f "$here/Veltran.so" ]; then
    echo "$here"
  else
    echo "$(cd "$here/.." && pwd)/build/linux/bin"
  fi
}

# make_folders DIR: creates DIR and its missing parents, recording each one created.
make_folders() {
  local dir=$1
  local -a missing=()
  while [ ! -d "$dir" ]; do
    missing=("$dir" "${missing[@]}")
    dir=$(dirname "$dir")
  done
  local m
  for m in "${missing[@]}"; do
    mkdir -- "$m"
    records+=("$(printf 'folder\t-\t%s' "$m")")
  done
}

# source_of NAME: where the file NAME lies: beside the others, or for a bundle's files in the
# build tree's folder of bundles.
source_of() {
  if [[ $1 == $bundle/* ]] && [ ! -d "$sources/$bundle" ]; then
    echo "$sources/../lv2-bundles/$1"
  elif [[ $1 == $vst3_bundle/* ]] && [ ! -d "$sources/$vst3_bundle" ]; then
    echo "$sources/../vst3-bundles/$1"
  else
    echo "$sources/$1"
  fi
}

install_all() {
  local item name folder mode
  sources=$(find_sources)
  for item in "${items[@]}"; do
    IFS='|' read -r name folder mode <<<"$item"
    if [ ! -f "$(source_of "$name")" ]; then
      echo "install: $(source_of "$name") is missing; build it first (cmake --build build/linux)" >&2
      exit 1
    fi
  done

  # The new manifest's lines; folders that an earlier install created stay recorded, so that
  # uninstall still removes them.
  records=()
  local line
  if [ -f "$manifest" ]; then
    while IFS= read -r line; do
      [[ $line == folder$'\t'* ]] && records+=("$line")
    done <"$manifest"
  fi
  make_folders "$(dirname "$manifest")"

  local target temporary
  for item in "${items[@]}"; do
    IFS='|' read -r name folder mode <<<"$item"
    target=$destdir$folder/$name
    make_folders "$(dirname "$target")"
    # A new file renamed over the old one: a host that has the old library mapped keeps its copy,
    # where writing into the mapped file would crash it.
    temporary=$(mktemp "$(dirname "$target")/.$(basename "$name").XXXXXX")
    cp -- "$(source_of "$name")" "$temporary"
    chmod "$mode" "$temporary"
    mv -f -- "$temporary" "$target"
    records+=("$(printf 'file\t%s\t%s' "$(sha256sum <"$target" | cut -d' ' -f1)" "$target")")
    echo "installed $target"
  done

  # Files an earlier install put where this one puts nothing are removed, if unchanged.
  if [ -f "$manifest" ]; then
    local kind hash path
    while IFS=$'\t' read -r kind hash path; do
      [ "$kind" = file ] || continue
      printf '%s\n' "${records[@]}" | grep -qxF -- "$(printf 'file\t%s\t%s' "$hash" "$path")" && continue
      if [ -f "$path" ] && [ "$(sha256sum <"$path" | cut -d' ' -f1)" = "$hash" ]; then
        rm -f -- "$path"
        echo "removed the earlier $path"
      fi
    done <"$manifest"
  fi
  temporary=$(mktemp "$manifest.XXXXXX")
  printf '%s\n' "${records[@]}" >"$temporary"
  mv -f -- "$temporary" "$manifest"

  case ":$PATH:" in
    *":$bin_dir:"*) ;;
    *) echo "note: $bin_dir is not on your PATH; run vsthost as $bin_dir/vsthost" ;;
  esac
}

if [ "$action" = uninstall ]; then
  uninstall
else
  install_all
fi
