#!/usr/bin/env bash
# The desktop game on a real window, played as a new player plays it: under its own Xvfb, with
# xdotool's mouse through the menus to stage 1's first level and its keys through the level's
# paragraph. Between words it pauses every way a desktop player can (Escape twice, the pause
# button and Resume, the window minimised and back, the focus lost and back: the last two pause
# the level, which Escape resumes) and goes on typing at once; the level is won only if every
# word typed after a pause arrived. Then it checks what
# the game stored (the level's stars and speed, the next level open, the run's history row) and
# keeps screenshots of the pause and the level end to look at.
#
#     RealWindowTyping.sh GAME SCRATCH
#
# Exits 0 when the level was won and stored, 1 when a step failed or timed out (the step and the
# end of the game's log say which), 77 when Xvfb, xdotool, ImageMagick or sqlite3 is missing
# (ctest reports it as skipped; scripts/test.sh installs them). Xvfb and the game are stopped
# on every way out, and the whole run is bounded.
set -uo pipefail

game=${1:?usage: RealWindowTyping.sh GAME SCRATCH}
scratch=${2:?usage: RealWindowTyping.sh GAME SCRATCH}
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
deadline=$((SECONDS + 75))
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
# The desktop ties the window to its menu entry by class, and shows the icon the game set.
xprop -id "$window" WM_CLASS | grep -qF '"com.quillmoor.Quillmoor", "com.quillmoor.Quillmoor"' ||
    fail "the window's class is not the menu entry's id: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
    fail "the window has no icon of its own"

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
type_words() { xdotool type --delay 40 -- "$1"; sleep 0.4; }
shot() { import -window root "$scratch/shots/$1.png" || fail "cannot take the screenshot $1"; }
focus() { xdotool windowfocus --sync "$window" || fail "cannot focus the game's window"; }

# Through the menus as a new player: the main menu's first-run card, Play, the stage
# selection's first-visit tips, stage 1, level 1 and its start popup.
wait_for 20 "the main menu" logged "memory on MainMenu"
focus
click 384 512     # the first-run card goes
click 384 235.5   # Play
wait_for 10 "the stage selection" logged "memory on StageSelection"
click 384 600     # the tips go
click 384 512     # stage 1
wait_for 10 "the level map" logged "memory on KXZMapLayer"
click 153.6 460.8  # level 1
wait_for 10 "the level start popup" logged "Level Results:"
click 384 182     # its play button
wait_for 10 "the level" logged "memory on KXGameLayer"
# Five powerups to meet, a tap each, then 3-2-1-GO!
for _ in 1 2 3 4 5; do click 384 300; done
sleep 4.5

type_words "On a windy "
xdotool key Escape
sleep 0.6
shot pause-escape
xdotool key Escape
sleep 0.4
type_words "morning at "

click 74 952.3     # the pause button
sleep 0.3
shot pause-popup
click 384 617.4    # Resume
type_words "the edge "

xdotool windowunmap --sync "$window"  # minimised: the application goes to the background
wait_for 10 "the background" logged "GameApp: in the background"
sleep 0.5
xdotool windowmap --sync "$window"
wait_for 10 "the foreground" logged "GameApp: back in the foreground"
focus
sleep 0.3
shot paused-after-minimise
xdotool key Escape  # the level waited, paused, for the player
sleep 0.4
type_words "of Quillmoor, "

# The focus goes elsewhere (the pointer off the window too, so no key could reach it) and back.
root=$(xdotool search --maxdepth 0 '' | head -n 1)
xdotool mousemove 1023 1399
xdotool windowfocus --sync "$root" || fail "cannot move the focus away"
sleep 0.5
focus
sleep 0.3
xdotool key Escape  # paused when the focus went
sleep 0.4
type_words "young Tobin found a silver quill glinting in the purple heather. "

wait_for 15 "the level end (every word typed after the pauses must have arrived)" \
    logged "memory on KXZLevelEnd"
sleep 1
shot level-end
stop "$game_pid"
game_pid=

# What the game kept: level 1 won (stars, a speed), level 2 open, the run in the history.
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

# A screenshot shows the game, not an empty screen.
for name in pause-popup paused-after-minimise level-end; do
    colours=$(identify -format '%k' "$scratch/shots/$name.png") || fail "cannot read $name.png"
    [ "$colours" -gt 100 ] || fail "$name.png shows $colours colours: is the window blank?"
done
echo "level 1 won after every pause: $stars stars at $wpm WPM; screenshots in $scratch/shots"
