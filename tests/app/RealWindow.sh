#!/usr/bin/env bash
# What the real-window runs of the game share: sourced by RealWindowTyping.sh and
# RealWindowKeys.sh, with the game's path and a scratch folder as their two arguments. It checks
# the tools (exit 77 when one is missing), starts a display of its own under Xvfb and the game
# on fresh data and host folders (its verbose log in $log), finds its window ($window, $WIDTH x
# $HEIGHT) and stops both on every way out. Its helpers: those of RealWindowLib.sh, shot, focus
# and check_level_one_won.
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
source "$(dirname "${BASH_SOURCE[0]}")/RealWindowLib.sh"


start_display

# The game as a player starts it, on fresh data and host folders, telling its steps in the log.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy QUILL_VERBOSE=1 \
    "$game" --data-dir "$scratch/data" --host-dir "$scratch/host" --windowed --mute \
    >"$log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmoor$' | head -n 1)
[ -n "$window" ] || fail "no window called Quillmoor appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
echo "window $window: ${WIDTH} x ${HEIGHT} on display $DISPLAY"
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
