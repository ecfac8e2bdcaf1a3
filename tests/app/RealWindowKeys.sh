#!/usr/bin/env bash
# The desktop game on a real window played from the keyboard alone, as a desktop player might:
# under its own Xvfb, xdotool sends only keys, never the mouse. Return puts the first-run card
# away and presses Play; Space puts the stage tips away; the arrows and Page Up/Down turn the
# stage pages; Return opens stage 1, level 1 and its start popup's Play; Space moves the
# level's introductions on and the paragraph is typed; then from the level end Home, the shop,
# the settings, the upgrades and the friends pages are reached with Tab, Shift+Tab and the
# arrows and left with Escape, which on the main menu ends the game. Then it checks that level
# 1 was won and stored, and keeps screenshots to look at.
#
#     RealWindowKeys.sh GAME SCRATCH
#
# Exits 0 when every screen was reached and the game ended from its main menu, 1 when a step
# failed or timed out, 77 when a tool is missing (as RealWindowTyping.sh).
set -uo pipefail
run_seconds=110
# shellcheck source=tests/app/RealWindow.sh
source "$(dirname "$0")/RealWindow.sh"

key() {  # KEY...: each pressed and released, a little apart as a player's are
    local name
    for name in "$@"; do
        xdotool key --window "$window" --clearmodifiers "$name" || fail "cannot send $name"
        sleep 0.35
    done
}
opened() {  # SCREEN N: the N-th time the screen is shown
    wait_for 10 "$1 (time $2)" logged_times "memory on $1:" "$2"
}

wait_for 20 "the main menu" logged "memory on MainMenu"
focus
key Return  # the first-run card goes
key Return  # Play
opened StageSelection 1
key space   # the tips go
key Right   # stage 2, locked: its tip shows
key space
key Next Prior Left
shot keys-stages
key Return  # stage 1
opened KXZMapLayer 1
key Return  # its first tile
wait_for 10 "the level start popup" logged "Level Results:"
key Return  # Play
opened KXGameLayer 1
key space space space space space  # the powerups' introductions, then 3-2-1-GO!
sleep 4.5
xdotool type --delay 40 -- "On a windy morning at the edge of Quillmoor, young Tobin found a "
xdotool type --delay 40 -- "silver quill glinting in the purple heather. "
opened KXZLevelEnd 1
sleep 1
shot keys-level-end
key Right Return  # Next is focused; Home is beside it
opened MainMenu 2

key shift+Tab Return  # the shop, the menu's last button
sleep 0.5
shot keys-shop
key Escape
key Tab Tab Return  # the settings
sleep 0.5
shot keys-settings
key Down Return  # the upgrades
opened Upgrades 1
key space space  # its two tips
key Down Down Down Down Down
shot keys-upgrades
key Escape
opened MainMenu 3

key Return  # Play, to the friends pages on the stage selection's bottom bar
opened StageSelection 2
key Down Return  # the mailbox
opened Friends 1
shot keys-friends
key Escape
opened StageSelection 3
key Down Left Return  # the lives button
opened Friends 2
shot keys-bank
key Escape
opened StageSelection 4
key Escape
opened MainMenu 4
key Escape  # the main menu's back key ends the game
wait_for 10 "the game to end" bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid"
status=$?
game_pid=
[ "$status" = 0 ] || fail "the game ended with status $status"

check_level_one_won
for name in keys-stages keys-level-end keys-shop keys-settings keys-upgrades keys-friends; do
    colours=$(identify -format '%k' "$scratch/shots/$name.png") || fail "cannot read $name.png"
    [ "$colours" -gt 100 ] || fail "$name.png shows $colours colours: is the window blank?"
done
echo "every screen reached with keys alone, level 1 won: $stars stars at $wpm WPM;" \
    "screenshots in $scratch/shots"
