#!/usr/bin/env bash
# Installs everything the program and its test suite need on Debian 12.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config libcups2-dev libpng-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n qt6-image-formats-plugins
  # file types in the file dialogs ("PDF belgesi"): the MIME database with its Turkish names
  shared-mime-info
  googletest libgtest-dev libbenchmark-dev
  # real window tests (xrdb, from x11-xserver-utils, sets Xft.dpi for the scaled sessions)
  xvfb x11-utils x11-xserver-utils xdotool wmctrl xfwm4 dbus imagemagick
  # install check: the desktop entry and AppStream metadata; manual pages (scdoc)
  desktop-file-utils appstream scdoc
  # the Debian package (scripts/package.sh, tests/package): its tools and checks
  dpkg-dev lintian
  # printing tests
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils qpdf
  # benchmarks (the start-up one waits for the window through Xlib)
  hyperfine libx11-dev
  # fuzzing (libFuzzer comes with clang's runtime) and readable sanitizer reports
  clang libclang-rt-14-dev llvm
  # fonts, so captions have a sans face to fall back on
  fonts-dejavu-core fonts-liberation2 fonts-wine fontconfig
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
