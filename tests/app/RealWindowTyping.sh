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
# shellcheck source=tests/app/RealWindow.sh
source "$(dirname "$0")/RealWindow.sh"

# The desktop ties the window to its menu entry by class, and shows the icon the game set.
xprop -id "$window" WM_CLASS | grep -qF '"com.quillmoor.Quillmoor", "com.quillmoor.Quillmoor"' ||
    fail "the window's class is not the menu entry's id: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
    fail "the window has no icon of its own"

type_words() { xdotool type --delay 40 -- "$1"; sleep 0.4; }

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

check_level_one_won

# A screenshot shows the game, not an empty screen.
for name in pause-popup paused-after-minimise level-end; do
    colours=$(identify -format '%k' "$scratch/shots/$name.png") || fail "cannot read $name.png"
    [ "$colours" -gt 100 ] || fail "$name.png shows $colours colours: is the window blank?"
done
echo "level 1 won after every pause: $stars stars at $wpm WPM; screenshots in $scratch/shots"
