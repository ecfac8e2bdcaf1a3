#!/usr/bin/env bash
# What the real-window runs of the game share: sourced by RealWindowTyping.sh and
# RealWindowKeys.sh, with the game's path and a scratch folder as their two arguments. It checks
# the tools (exit 77 when one is missing), starts a display of its own under Xvfb and the game
# on fresh data and host folders (its verbose log in $log), finds its window ($window, $WIDTH x
# $HEIGHT) and stops both on every way out. Its helpers: fail, wait_for, logged, logged_times,
# click, shot, focus and check_level_one_won.
#
#     source "$(dirname "$0")/RealWindow.sh"
set -uo pipefail

game=${1:?usage: $(basename "$0") GAME SCRATCH}
scratch=${2:?usage: $(basename "$0") GAME SCRATCH}
readonly skipped=77
for tool in Xvfb xdotool xprop import identify sqlite3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is missing (apt-get install xvfb xdotool x11-utils imagemagick sqlite3)"
        exit $skipped
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch/data" "$scratch/host" "$scratch/shots"
log=$scratch/game.log
: >"$log"
deadline=$((SECONDS + ${run_seconds:-75}))  # a script may set run_seconds first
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

# A display of its own: Xvfb picks a free number and writes it once it listens.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x1400x24 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 15 "Xvfb to start" test -s "$scratch/display"
DISPLAY=:$(head -n 1 "$scratch/display")
export DISPLAY

# The game as a player starts it, on fresh data and host folders, telling its steps in the log.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy QUILL_VERBOSE=1 \
    "$game" --data-dir "$scratch/data" --host-dir "$scratch/host" --windowed --mute \
    >"$log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmoor$' | head -n 1)
[ -n "$window" ] || fail "no window called Quillmoor appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
echo "window $window: ${WIDTH} x ${HEIGHT} on display $DISPLAY"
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
shot() { import -window root "$scratch/shots/$1.png" || fail "cannot take the screenshot $1"; }
focus() { xdotool windowfocus --sync "$window" || fail "cannot focus the game's window"; }

# What the game kept once it is stopped: level 1 won (stars, a speed), level 2 open, the run
# in the history. Sets $stars and $wpm.
check_level_one_won() {
    record=$(sqlite3 "$scratch/data/settings.sqlite" \
        "SELECT value FROM settings WHERE key = 'LEVEL_STATS_0'") || fail "cannot read the settings"
    echo "LEVEL_STATS_0 = $record"
    IFS=';' read -r first second _ <<<"$record"
    IFS=',' read -r stars status wpm <<<"$first"
    IFS=',' read -r _ next_status _ <<<"$second"
    if ! [ "${stars:-0}" -ge 1 ] 2>/dev/null || [ "$stars" -gt 3 ]; then
        fail "level 1 has ${stars:-no} stars"
    fi
    [ "$status" = 1 ] || fail "level 1's status is '$status'"
    awk -v w="$wpm" 'BEGIN { exit !(w > 0) }' || fail "level 1's speed is '$wpm'"
    [ "$next_status" = 1 ] || fail "level 2 is not open (status '$next_status')"
    history=$(sqlite3 "$scratch/data/Quillmoor.sqlite" \
        "SELECT COUNT(*) FROM LevelHistory WHERE STAGE = 0 AND LEVEL = 0 AND STARS >= 1") ||
        fail "cannot read the database"
    [ "$history" = 1 ] || fail "$history won runs of level 1 in the history, expected 1"
}
