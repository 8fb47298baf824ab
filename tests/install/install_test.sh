#!/usr/bin/env bash
# The program as a user gets it: installed into a staging prefix, its desktop
# entry and metadata checked by the real validators, started from the desktop
# entry's command with a fresh home, closed the way a session ends, and its
# "font.ini" found in the configuration folder; then the Debian package's
# file list and dependencies.
# usage: install_test.sh <build folder>
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$tmp/stage
cmake --install "$build" --prefix "$stage" >/dev/null
id=io.github.typoran.typoran
for f in bin/typoran share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/typoran.svg share/icons/hicolor/16x16/apps/typoran.png \
         share/icons/hicolor/256x256/apps/typoran.png \
         share/typoran/help/index.html share/typoran/help/topic6.html share/typoran/help/images/main.png; do
  [ -f "$stage/$f" ] || fail "not installed: $f"
done

desktop-file-validate "$stage/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" || fail "metadata"
grep -qx 'Name=タイポラン' "$stage/share/applications/$id.desktop" || fail "the entry's name"

# Start the installed program by the entry's command, offscreen, with a fresh
# home and only the test's Japanese font.
exec_line=$(sed -n 's/^Exec=//p' "$stage/share/applications/$id.desktop")
mkdir -p "$tmp/home" "$tmp/config" "$tmp/fc"
cat > "$tmp/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>/usr/share/fonts/opentype/ipafont-gothic</dir><cachedir>$tmp/fc</cachedir></fontconfig>
CONF
run_once() {
  local log=$1 at_once=${2:-}
  # SIGTERM is held back from the start; "at once" sends it before the
  # program has even begun, so it is pending when the program starts.
  perl -e 'use POSIX; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGTERM)) or die;
           kill "TERM", $$ if $ARGV[0] eq "at-once"; shift; exec @ARGV' -- "${at_once:-later}" \
  env -i PATH="$stage/bin:/usr/bin:/bin" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
      XDG_RUNTIME_DIR="$tmp" FONTCONFIG_FILE="$tmp/fonts.conf" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
      $exec_line >"$log" 2>&1 &
  local pid=$!
  # The session ends while the program runs (or waits on its first-start
  # notice): it must end cleanly and write its settings.
  if [ -z "$at_once" ]; then
    sleep 2
    kill -TERM $pid
  fi
  wait $pid || { cat "$log"; fail "the program did not end cleanly"; }
}
run_once "$tmp/run1.log"
ini="$tmp/config/typoran/font.ini"
[ -f "$ini" ] || fail "no font.ini in the configuration folder"
[ ! -e "$stage/bin/font.ini" ] || fail "font.ini written beside the installed program"
[ "$(sed -n 2p "$ini" | tr -d '\r')" = 4.22 ] || fail "font.ini line 2"
grep -q "$tmp/home/typoran-html/" "$ini" || fail "the default HTML folder is not in the home"
before=$(stat -c %Y.%s "$ini")
sleep 1
run_once "$tmp/run2.log"
[ "$(stat -c %Y "$ini")" != "${before%.*}" ] || fail "the second run did not write font.ini"

# Ended at once, while still starting: the request waits and is honoured.
rm "$ini"
run_once "$tmp/run3.log" at-once
[ -f "$ini" ] || fail "a session end during start-up lost the settings"

# The Debian package.
cpack --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null
deb=$(ls "$tmp"/pkg/typoran_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/typoran ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/typoran.svg ./usr/share/icons/hicolor/48x48/apps/typoran.png \
         ./usr/share/typoran/help/index.html ./usr/share/typoran/help/topic1.html; do
  grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
! grep -q 'font.ini\|test_' <<<"$files" || fail "the package holds files it should not"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libfontconfig1 'libicu[0-9]' qt6-qpa-plugins \
         qt6-translations-l10n fonts-ipafont-gothic xdg-utils; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = typoran ] || fail "package name"
echo "installed, started, settings in the configuration folder, package checked"
