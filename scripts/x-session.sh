# Sourced by the scripts that run the program under a real X server: a
# private Xvfb and openbox, sharing nothing with other runs. The caller
# provides $work (a folder of its own) and the array pids, whose processes
# it kills when it ends.

# Polls a command until it succeeds; false after the timeout.
wait_for() { # seconds command...
    local end=$((SECONDS + $1)); shift
    until "$@"; do
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.05
    done
}

# Starts the server with a screen of the given size and the window manager
# on it, and points DISPLAY, HOME and the XDG folders into $work.
start_x_session() { # WIDTHxHEIGHT seconds
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run HOME=$work
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for "$2" test -s "$work/display" || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for "$2" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        { echo "openbox did not start" >&2; return 1; }
}
