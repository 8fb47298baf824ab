#!/usr/bin/env bash
# The stored window rectangle under a real X server and window manager.
#
# Runs the built program through repeated start/close cycles in each window
# state (normal, maximised, minimised, and states the user sets while it
# runs), with and without a box before the window, and compares the
# rectangle and state that "font.ini" holds after each exit. Boxes are
# answered and the window closed with real key presses to the active window.
# It also checks that the frame (not the client area) sits at the stored
# place with the stored size.
#
# Usage: window_placement.sh <program> [screenshot folder]
set -uo pipefail

program=${1:?program}
shots=${2:-}
for tool in Xvfb openbox xdotool xprop xwininfo wmctrl; do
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

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

. "$(dirname "$0")/../../scripts/x-session.sh"
start_x_session 800x600 10 || exit 1

# The program runs from its own folder, where it keeps "font.ini", with two
# fonts of the fixed test set.
mkdir -p "$work/prog" "$work/fonts" "$work/fc"
cp "$program" "$work/prog/typoran"
ini=$work/prog/font.ini
for f in /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
    ln -s "$f" "$work/fonts/"
done
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$work/fonts</dir><cachedir>$work/fc</cachedir><config></config></fontconfig>
EOF
export FONTCONFIG_FILE=$work/fonts.conf
unset SESSION_MANAGER QT_QPA_PLATFORM

# 800 x 600 pixels at 15 twips per pixel.
screen_w=12000
screen_h=9000

# Lines 3 to 7 of the settings file: left top width height state.
stored() { sed -n '3,7p' "$ini" | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'; }
# Replaces line n of the settings file, keeping its CR LF.
set_line() { # n text
    awk -v n="$1" -v t="$2" 'NR == n { printf "%s\r\n", t; next } { print }' "$ini" >"$ini.new" && mv "$ini.new" "$ini"
}
set_window() { # left top width height state
    set_line 3 "$1"; set_line 4 "$2"; set_line 5 "$3"; set_line 6 "$4"; set_line 7 "$5"
}

# The program's windows of the given type that the window manager manages.
managed() { # pid type
    local w
    for w in $(xdotool search --pid "$1" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE WM_STATE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$2" || continue
        xprop -id "$w" WM_STATE 2>/dev/null | grep -qE 'window state: (Normal|Iconic)' && echo "$w"
    done
}
first_managed() { managed "$@" | head -n1; }
has_state() { # window state-atoms...; state "none" means neither maximised nor hidden
    local props; props=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)
    case $2 in
    none) ! grep -qE 'MAXIMIZED|HIDDEN' <<<"$props" ;;
    max) grep -q _NET_WM_STATE_MAXIMIZED_VERT <<<"$props" && grep -q _NET_WM_STATE_MAXIMIZED_HORZ <<<"$props" ;;
    min) grep -q _NET_WM_STATE_HIDDEN <<<"$props" ;;
    esac
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The frame's rectangle in twips: client origin and size plus the frame
# extents the window manager reports.
frame_twips() { # window
    local x y w h l r t b
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $4 }')
    w=$(xwininfo -id "$1" | awk '/  Width:/ { print $2 }')
    h=$(xwininfo -id "$1" | awk '/  Height:/ { print $2 }')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$(((x - l) * 15)) $(((y - t) * 15)) $(((w + l + r) * 15)) $(((h + t + b) * 15))"
}

# One start/close cycle. box: answer one start-up box first; state: the state
# the window must reach (none, max, min); action: what the user does before
# closing (keep, maximise, restore, minimise, move); expect: the frame
# rectangle in twips the window must show once open (empty: no check). The
# frame seen last before the close is left in last_frame.
last_frame=""
cycle() { # name box state action expect
    local name=$1 box=$2 state=$3 action=$4 expect=$5 pid b w
    (cd "$work/prog" && exec ./typoran) >>"$work/app.log" 2>&1 &
    pid=$!
    if [ "$box" = 1 ]; then
        b=""
        wait_for 15 eval 'b=$(first_managed '"$pid"' DIALOG); [ -n "$b" ] && is_active "$b"' ||
            { fail "$name: no active start-up box"; kill "$pid"; wait "$pid"; return; }
        box_centre "$b" "$name"
        [ -n "$shots" ] && [ ! -e "$shots/startup-box.png" ] && import -window root "$shots/startup-box.png"
        xdotool key Return
    fi
    w=""
    wait_for 15 eval 'w=$(first_managed '"$pid"' NORMAL); [ -n "$w" ] && has_state "$w" '"$state" ||
        { fail "$name: the window did not reach state $state"; kill "$pid"; wait "$pid"; return; }
    if [ -n "$expect" ]; then
        wait_for 3 eval '[ "$(frame_twips "$w")" = "$expect" ]' ||
            fail "$name: frame at $(frame_twips "$w"), expected $expect"
    fi
    case $action in
    maximise) wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
              wait_for 5 has_state "$w" max || fail "$name: not maximised" ;;
    restore)  wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz
              wait_for 5 has_state "$w" none || fail "$name: not restored" ;;
    minimise) xdotool windowminimize "$w"
              wait_for 5 has_state "$w" min || fail "$name: not minimised" ;;
    move)     xdotool windowmove "$w" 120 90 ;;
    esac
    # Let the program see what the window manager did.
    [ "$action" = keep ] || sleep 0.3
    last_frame=$(frame_twips "$w")
    if has_state "$w" min; then
        # What a task bar's close does for an iconified window.
        wmctrl -i -c "$w"
    else
        xdotool windowactivate "$w" 2>/dev/null
        wait_for 5 is_active "$w" || fail "$name: the window is not active"
        xdotool key --clearmodifiers alt+F4
    fi
    local end=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -ge "$end" ] && { fail "$name: still running after close"; kill -9 "$pid"; break; }
        sleep 0.05
    done
    wait "$pid" 2>/dev/null
}

# Where a start-up box's frame has its middle, in pixels.
box_centre() { # box name
    local f cx cy; f=($(frame_twips "$1"))
    cx=$(((f[0] + f[2] / 2) / 15)); cy=$(((f[1] + f[3] / 2) / 15))
    box_centres+=("$2:$cx,$cy")
}
box_centres=()

check() { # name expected-lines-3-to-7
    local got; got=$(stored)
    if [ "$got" = "$2" ]; then echo "ok   $1: $got"; else fail "$1: stored '$got', expected '$2'"; fi
}

# The reset's place on this screen: the default top is negative, so the
# window goes to the top left corner, 10005 x 7830 twips (667 x 522 pixels).
default="0 0 10005 7830"

# First start: the first-start notice, then the default place.
cycle "first start" 1 none keep "$default"
check "first start" "$default 0"
cp "$ini" "$work/template.ini"

rect="1500 1200 9000 6600"
for state in 0 2 1; do
    atom=$(case $state in 0) echo none ;; 1) echo min ;; 2) echo max ;; esac)
    expect=""; [ "$state" = 0 ] && expect=$rect
    cp "$work/template.ini" "$ini"
    set_window $rect "$state"
    for n in 1 2; do
        cycle "state $state, cycle $n" 0 "$atom" keep "$expect"
        check "state $state, cycle $n" "$rect $state"
    done
    # A start-up error after the window lines: the box, then the window at
    # the stored place.
    for n in 1 2; do
        set_line 10 300
        cycle "state $state after a start-up error, cycle $n" 1 "$atom" keep "$expect"
        check "state $state after a start-up error, cycle $n" "$rect $state"
    done
done

# States and places the user gives the window while the program runs.
cp "$work/template.ini" "$ini"
set_window $rect 0
cycle "maximised by the user" 0 none maximise "$rect"
check "maximised by the user" "$rect 2"
cycle "restored by the user" 0 max restore ""
[ "$last_frame" = "$rect" ] || fail "restored by the user: frame at $last_frame, expected $rect"
check "restored by the user" "$rect 0"
cycle "minimised by the user" 0 none minimise "$rect"
check "minimised by the user" "$rect 1"
set_window $rect 0
cycle "moved by the user" 0 none move "$rect"
[ "$last_frame" != "$rect" ] || fail "moved by the user: the window did not move"
check "moved by the user" "$last_frame 0"
moved=$last_frame
cycle "after the move" 0 none keep "$moved"
check "after the move" "$moved 0"

# A data error before the window: the reset's place, the stored state kept.
cp "$work/template.ini" "$ini"
set_window $rect 2
set_line 12 pt
cycle "maximised, data error" 1 max keep ""
check "maximised, data error" "$default 2"
cycle "maximised after the reset" 0 max keep ""
check "maximised after the reset" "$default 2"

# The placement check takes the frame: a frame the size of the screen fits,
# one pixel lower does not.
cp "$work/template.ini" "$ini"
set_window 0 0 $screen_w $screen_h 0
cycle "whole screen" 0 none keep "0 0 $screen_w $screen_h"
check "whole screen" "0 0 $screen_w $screen_h 0"
set_window 0 15 $screen_w $screen_h 0
cycle "one pixel too low" 0 none keep "$default"
check "one pixel too low" "$default 0"

# Boxes before the window: centred over the place the window has then, the
# default one (centre 333,261) at the first start, the stored one (centre
# 400,300) after a start-up or data error.
for entry in "${box_centres[@]}"; do
    name=${entry%%:*} xy=${entry#*:}
    x=${xy%,*} y=${xy#*,}
    case $name in "first start"*) ex=333 ey=261 ;; *) ex=400 ey=300 ;; esac
    if [ $((x - ex)) -gt 30 ] || [ $((ex - x)) -gt 30 ] || [ $((y - ey)) -gt 30 ] || [ $((ey - y)) -gt 30 ]; then
        fail "$name: box centred at $x,$y, expected near $ex,$ey"
    fi
done

if [ -n "$shots" ]; then
    set_window $rect 0
    (cd "$work/prog" && exec ./typoran) >>"$work/app.log" 2>&1 &
    pid=$!
    wait_for 15 eval 'w=$(first_managed '"$pid"' NORMAL); [ -n "$w" ]' && sleep 0.5 &&
        import -window root "$shots/window-after-restarts.png"
    kill "$pid"; wait "$pid" 2>/dev/null
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)" >&2
    cat "$work/app.log" >&2
    exit 1
fi
echo "all placement cycles kept their rectangle"
