#!/usr/bin/env bash
# Installs, as root with apt-get, every Debian package that the build, the tests and the demo need.
# Idempotent: packages already present are skipped, and apt-get runs only when something is missing.
set -euo pipefail

packages=(
  # native build and tests
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libsndfile1-dev libstb-dev fonts-liberation
  libx11-dev
  # vsthost's curve and response pictures, and its LV2 hosting
  libcairo2-dev liblilv-dev
  # Windows cross builds and running them
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine wine64 wine32:i386
  # window tests under X
  xvfb xdotool openbox x11-utils imagemagick fonts-wine
  # the window tests' probe of the keyboard grab (python3 with ctypes) and their locks (flock)
  python3 util-linux
  # other VST 2.4 plug-ins the command-line host is tried with (zam-plugins ships CLAP modules too)
  zam-plugins lsp-plugins-vst
  # a CLAP host whose plug-in scanner lists CLAP modules
  qtractor
  # packages: the Windows setup program, the zip archive and its checks
  nsis zip unzip
  # the LV2 bundle: headers, the validator (lv2_validate runs sordi's sord_validate), lilv's tools,
  # and the hosts it is tried in (jalv runs on a JACK server with the dummy driver)
  lv2-dev sordi lilv-utils jalv jackd2 ardour
  # instruction counts for scripts/measure-speed.sh
  valgrind
)
# Optional, not installed here: python3-cairo, for redrawing the artwork by hand with
# /usr/bin/python3 resources/generate_artwork.py (the build uses the committed BMP files).

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "bootstrap: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
