#!/usr/bin/env bash
# Installs every Debian package that building, testing and running need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

want_test=0
want_bench=0
want_package=0
for a in "$@"; do
  case "$a" in
    --test) want_test=1; want_package=1 ;;
    --package) want_package=1 ;;
    --bench) want_test=1; want_bench=1 ;;
  esac
done

pkgs=(
  g++ cmake ninja-build pkg-config ccache libgtest-dev xvfb xauth
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libfontconfig-dev libfreetype-dev libicu-dev libxcb1-dev
  # HarfBuzz reads a face's layout tables where its file is mapped.
  libharfbuzz-dev
  # Each face is drawn from its own files through Qt's platform font interface.
  qt6-base-private-dev
  libgl-dev
)
# The window needs a Japanese interface font, Qt's X11 platform plugin, Qt's
# own Japanese texts (buttons, folder browser, print dialogs) and the opener
# that shows the help pages in the desktop's browser.
pkgs+=(fonts-ipafont-gothic qt6-qpa-plugins qt6-translations-l10n xdg-utils)
if [ "$want_package" = 1 ]; then
  # The Debian package: its library dependencies (dpkg-shlibdeps, file) and
  # the validators of the desktop entry and the AppStream metadata.
  pkgs+=(dpkg-dev file desktop-file-utils appstream)
fi
if [ "$want_test" = 1 ]; then
  pkgs+=(
    # The fixed test font set (reached through tests/fixtures/fonts.conf only).
    fonts-ipafont-mincho fonts-dejavu-core fonts-opensymbol fonts-thai-tlwg fonts-unfonts-core
    # Symbol faces: Type 1 files with their own encoding, and a generated
    # TrueType face with the Microsoft symbol map; fontTools also makes the
    # fonts with hostile family names.
    fonts-urw-base35 python3-fonttools
    # The second Japanese interface font the layout checks run with.
    fonts-noto-cjk
    # Real output checks: PDF text and fonts, the HTML pages in a real browser.
    poppler-utils chromium
    # A CUPS server of the test's own, with a queue that writes jobs to a file.
    cups-daemon cups-client cups-core-drivers
    xvfb xauth imagemagick
    # The window under a real window manager, driven by real key presses.
    openbox xdotool x11-utils wmctrl
  )
fi
if [ "$want_bench" = 1 ]; then
  pkgs+=(
    fonts-noto-core fonts-vlgothic fonts-takao-gothic
    fonts-liberation2 hyperfine time
  )
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -q
  apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi
