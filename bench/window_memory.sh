#!/usr/bin/env bash
# Peak memory of the real program started with the machine's own fonts,
# under a private X server and window manager, up to its idle window.
#
# The program runs from a folder of its own (where it keeps "font.ini"); the
# first start answers the first-start notice and writes the settings, the
# measured starts follow. Each start is closed once the window has been shown
# and the program is idle; its peak resident memory is the kernel's high
# water mark (/usr/bin/time %M). With a folder given, a screenshot of the
# screen at idle is kept there after each measured start (start-N.png).
#
# Usage: window_memory.sh <program> [runs] [screenshot folder]
set -uo pipefail

program=${1:?program}
runs=${2:-5}
shots=${3:-}
for tool in Xvfb openbox xdotool xprop import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh --test" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../scripts/x-session.sh"
start_x_session 1280x1024 30 || exit 1
unset SESSION_MANAGER QT_QPA_PLATFORM

mkdir -p "$work/prog"
cp "$program" "$work/prog/typoran"

# The main window's id once it is mapped and active, else empty.
main_window() {
    local id
    id=$(xdotool getactivewindow 2>/dev/null) || return 1
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -qi typoran || return 1
    echo "$id"
}

# One start: waits for the window, lets the program go idle, keeps a
# screenshot, ends the program and prints the peak.
start() { # screenshot-file-or-empty
    /usr/bin/time -f "%M %e" -o "$work/time" "$work/prog/typoran" >"$work/out.log" 2>&1 &
    local pid=$!
    if [ ! -f "$work/prog/font.ini" ]; then
        # The first-start notice: answered with Return.
        sleep 2
        xdotool key --clearmodifiers Return 2>/dev/null
    fi
    wait_for 20 main_window >/dev/null || { echo "no window" >&2; kill "$pid"; wait "$pid"; return 1; }
    sleep 1.5
    [ -n "$1" ] && import -window root "$1"
    # SIGTERM ends the program as closing its window does. An Alt+F4 typed
    # here closed the next start's window too, within a second of showing
    # it, before its screenshot was taken.
    kill -TERM $(pgrep -P "$pid") 2>/dev/null
    wait_for 20 sh -c "! kill -0 $pid 2>/dev/null" || kill "$pid"
    wait "$pid"
    read -r peak elapsed <"$work/time"
    echo "$peak"
}

start "" >/dev/null || exit 1
for i in $(seq 1 "$runs"); do
    shot=""
    [ -n "$shots" ] && shot="$shots/start-$i.png"
    peak=$(start "$shot") || exit 1
    echo "start $i: peak ${peak} KB"
done
