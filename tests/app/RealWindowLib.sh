#!/usr/bin/env bash
# The helpers every real-window run of the game uses, sourced once the script has set $scratch,
# $log (the game's log) and $deadline (the whole run's end, in $SECONDS): stopping what it
# started on every way out ($xvfb_pid, $game_pid), fail, wait_for, logged, logged_times,
# start_display and click (with $window, $WIDTH and $HEIGHT set).
#
#     source "$(dirname "$0")/RealWindowLib.sh"
xvfb_pid=
game_pid=

stop() {  # PID: asks, then insists
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
cleanup() {
    stop "$game_pid"
    game_pid=
    stop "$xvfb_pid"
    xvfb_pid=
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAILED: $*"
    echo "--- the game's log, last lines ($log)"
    tail -n 30 "$log"
    exit 1
}

# Polls COMMAND until it holds, for at most LIMIT seconds (and never past the whole deadline).
wait_for() {  # LIMIT WHAT COMMAND...
    local limit=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        if [ $SECONDS -ge $limit ] || [ $SECONDS -ge $deadline ]; then
            fail "timed out waiting for $what"
        fi
        if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
            fail "the game ended while waiting for $what"
        fi
        sleep 0.1
    done
}
logged() { grep -qF -- "$1" "$log"; }
# Whether the log holds TEXT at least N times (a screen opened for the N-th time).
logged_times() { [ "$(grep -cF -- "$1" "$log")" -ge "$2" ]; }

# A display of its own, with Xvfb's OPTIONS: Xvfb picks a free number and writes it once it
# listens.
start_display() {  # [OPTIONS...]
    Xvfb -displayfd 3 -nolisten tcp "$@" -screen 0 1024x1400x24 3>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for 15 "Xvfb to start" test -s "$scratch/display"
    DISPLAY=:$(head -n 1 "$scratch/display")
    export DISPLAY
}

# Clicks the design point (X, Y) of the 768 x 1024 canvas (origin bottom-left), which the window
# shows scaled to fit, centred between bars.
click() {  # X Y
    local at
    at=$(awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 768; if (h / 1024 < s) s = h / 1024
        printf "%d %d", (w - 768 * s) / 2 + x * s, (h - 1024 * s) / 2 + (1024 - y) * s }')
    # shellcheck disable=SC2086  # two numbers
    xdotool mousemove --window "$window" $at click 1
    sleep 0.4
}
