#!/usr/bin/env bash
# The coach's panel on a real window with real keys: the desktop game under its own Xvfb, its
# keymap set with setxkbmap, driven with xdotool.
#
# - English (Dvorak) and Swiss German: the settings panel's tray names the keymap as the system
#   does (the game's log says what it read; the screenshots show the tray).
# - German and French: stage 1's first level holds "a@b tête café naïf fin". On the way the
#   panel lights AltGr and its key for "@", then the dead key for "ê", and once that key went
#   down the "e" after it, and the same for "ï", whose dead key needs AltGr on German and Shift
#   on French; the desktop's input method hands the game each composed letter (and on German
#   "é", from its dead acute) as one character, the words count, the level is won with every
#   keystroke right, and the run's history holds "ê" and "ï" each typed once and never
#   missed. A screenshot of the panel is kept at each step.
#
#     RealWindowKeymaps.sh GAME PACK SCRATCH
#
# PACK is the game's asset pack; the game plays a copy whose first paragraphs are the one above.
# Exits 0 when every check held, 1 when one failed or timed out (the step and the end of the
# game's log say which), 77 when Xvfb, setxkbmap, xdotool, ImageMagick or sqlite3 is missing
# (ctest reports it as skipped). Xvfb and the game are stopped on every way out, and the whole
# run is bounded.
set -uo pipefail

game=${1:?usage: RealWindowKeymaps.sh GAME PACK SCRATCH}
pack=${2:?usage: RealWindowKeymaps.sh GAME PACK SCRATCH}
scratch=${3:?usage: RealWindowKeymaps.sh GAME PACK SCRATCH}
readonly skipped=77
for tool in Xvfb setxkbmap xdotool import identify sqlite3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is missing (apt-get install xvfb x11-xkb-utils xdotool imagemagick sqlite3)"
        exit $skipped
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch/pack/sd" "$scratch/shots"
log=$scratch/game.log
: >"$log"
deadline=$((SECONDS + 110))
source "$(dirname "$0")/RealWindowLib.sh"

# The pack with the paragraph above first in both story lines (the rest as it is).
for file in "$pack"/sd/*; do
    [ "$(basename "$file")" = ParagraphText.plist ] || ln -s "$(realpath "$file")" "$scratch/pack/sd/"
done
ln -s "$(realpath "$pack/sounds")" "$scratch/pack/sounds"
readonly paragraph='a@b tête café naïf fin'
awk -v text="$paragraph" '
    /<key>Stage 0<\/key>/ { first = 1 }
    first && /<string>/ {
        if (!/<\/string>/) exit 1
        sub(/<string>.*<\/string>/, "<string>" text "</string>")
        first = 0
    }
    { print }' "$pack/sd/ParagraphText.plist" >"$scratch/pack/sd/ParagraphText.plist" ||
    fail "cannot write the paragraphs into the scratch pack"

# A display of its own. -noreset keeps the keymap setxkbmap sets: without it the server starts
# afresh, on its own keymap, each time its last client leaves.
start_display -noreset

window=
WIDTH=0
HEIGHT=0
# The game as a player starts it, on fresh data, the keymap LAYOUT [VARIANT] set first. No
# input method of the developer's desktop takes part: X's own handles the dead keys.
start_game() {  # NAME LAYOUT [VARIANT]
    local name=$1
    setxkbmap "$2" ${3:+-variant "$3"} || fail "setxkbmap $2 ${3:-} failed"
    mkdir -p "$scratch/$name/data" "$scratch/$name/host"
    log=$scratch/$name/game.log
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XMODIFIERS -u SDL_IM_MODULE \
        LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy QUILL_VERBOSE=1 QUILL_ASSET_ROOT="$scratch/pack" \
        "$game" --data-dir "$scratch/$name/data" --host-dir "$scratch/$name/host" --windowed \
        --mute >"$log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmoor$' | head -n 1)
    [ -n "$window" ] || fail "no window called Quillmoor appeared"
    eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
    wait_for 20 "the main menu" logged "memory on MainMenu"
    xdotool windowfocus --sync "$window" || fail "cannot focus the game's window"
    click 384 512  # the first-run card goes
}
stop_game() {
    stop "$game_pid"
    game_pid=
}

shot() { import -window "$window" "$scratch/shots/$1.png" || fail "cannot take the screenshot $1"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.5; }

# The tray under the settings panel names the keymap the X server has.
tray_names() {  # SHOT NAME LAYOUT [VARIANT]
    local shot_name=$1 name=$2
    shift 2
    start_game "$shot_name" "$@"
    click 96 64  # the settings button, bottom left
    sleep 1
    wait_for 5 "the game to read \"$name\"" logged "Coach: the system's keymap is $name"
    shot "$shot_name"
    stop_game
}
tray_names tray-dvorak "English (Dvorak)" us dvorak
tray_names tray-swiss "German (Switzerland)" ch

# The dead key DEAD lit for CHARACTER, pressed with xdotool's KEYS, then BASE lit.
dead_key_step() {  # LAYOUT CHARACTER DEAD KEYS BASE SHOT
    local layout=$1 character=$2 dead=$3 press=$4 base=$5
    wait_for 5 "$layout: the panel to light the dead key $dead for $character" \
        logged "Coach: \"$character\" is the dead key $dead, then $base; $dead is lit"
    shot "$6"
    keys "$press"
    wait_for 5 "$layout: the panel to light $base once the dead key $dead went down" \
        logged "Coach: the dead key $dead went down; $base is lit for \"$character\""
}

# Stage 1's first level, typed with the keys of LAYOUT: the panel's steps logged and shot. The
# dead keys are pressed by their place (X's keycode, with their modifiers): asked for a dead
# keysym, xdotool may pick another key that makes the same accent (German's AltGr+Ä for ^),
# which is not the key lit.
play_level() {  # LAYOUT AT_KEY CIRCUMFLEX ITS_PRESS ACUTE_PRESSES DIAERESIS ITS_PRESS
    local layout=$1 at_key=$2
    start_game "level-$layout" "$layout"
    click 384 235.5  # Play
    wait_for 10 "the stage selection" logged "memory on StageSelection"
    click 384 600     # the tips go
    click 384 512     # stage 1
    wait_for 10 "the level map" logged "memory on KXZMapLayer"
    click 153.6 460.8  # level 1
    wait_for 10 "the level start popup" logged "Level Results:"
    click 384 182     # its play button
    wait_for 10 "the level" logged "memory on KXGameLayer"
    for _ in 1 2 3 4 5; do click 384 300; done  # five powerups to meet
    sleep 4.5                                     # 3-2-1-GO!

    keys a
    wait_for 5 "$layout: the panel to light AltGr+$at_key for @" \
        logged "Coach: \"@\" is AltGr+$at_key"
    shot "coach-altgr-$layout"
    keys at b space t  # "at" by its name: xdotool presses AltGr and the key for it
    dead_key_step "$layout" "ê" "$3" "$4" e "coach-dead-key-$layout"
    shot "coach-dead-then-e-$layout"
    # shellcheck disable=SC2086  # the presses of é, one word each
    keys e t e space c a f $5 space n a
    dead_key_step "$layout" "ï" "$6" "$7" i "coach-dead-diaeresis-$layout"
    keys i f space f i n space
    wait_for 15 "the level end (every word must have arrived whole)" logged "memory on KXZLevelEnd"
    stop_game

    local row
    row=$(sqlite3 "$scratch/level-$layout/data/Quillmoor.sqlite" \
        "SELECT STARS, KEY_ACCURACY FROM LevelHistory WHERE STAGE = 0 AND LEVEL = 0") ||
        fail "$layout: cannot read the history"
    IFS='|' read -r stars keys_right <<<"$row"
    [ "${stars:-0}" -ge 1 ] 2>/dev/null || fail "$layout: the level was not won ($row)"
    awk -v k="$keys_right" 'BEGIN { exit !(k == 100) }' ||
        fail "$layout: keys right is '$keys_right', not 100: a dead key made a keystroke of its own"
    for letter in ê ï; do
        row=$(sqlite3 "$scratch/level-$layout/data/Quillmoor.sqlite" \
            "SELECT TYPED, MISSED FROM KeyErrors WHERE KEY = '$letter'")
        [ "$row" = "1|0" ] ||
            fail "$layout: $letter counted '$row' (typed|missed), not one right press"
    done
    echo "$layout: @ with AltGr+$at_key, ê and ï each with a dead key then the letter:" \
        "won, every key right"
}
# German: ^ left of 1 (keycode 49), é from the dead acute left of backspace, the dead ¨ on
# AltGr+Ü (keycode 34). French: ^ right of P (34), ¨ on Shift and the same key, é on a key.
play_level de q "^" 49 "dead_acute e" "AltGr+ü" ISO_Level3_Shift+34
play_level fr "à" "^" 34 eacute "Shift+^" shift+34

for name in tray-dvorak tray-swiss coach-altgr-de coach-dead-key-de coach-dead-then-e-de \
    coach-altgr-fr coach-dead-key-fr coach-dead-then-e-fr; do
    colours=$(identify -format '%k' "$scratch/shots/$name.png") || fail "cannot read $name.png"
    [ "$colours" -gt 100 ] || fail "$name.png shows $colours colours: is the window blank?"
done
echo "every step held; screenshots in $scratch/shots"
