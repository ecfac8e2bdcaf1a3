#!/usr/bin/env bash
# Counts the disk syncs (fsync + fdatasync) one level end costs. The replay
# tests/replay/scripts/level_play.replay wins stage 0 level 1 on a fresh start; it runs under
# strace, and so does the same script cut before its last typed words, which leaves the level
# running and the rest of the run alike. The difference is the level end's. Prints one line:
#   level-end syncs: N
# and each run's total on standard error.
#
#   scripts/count-syncs.sh [BUILD_DIR]    (default build/dev; builds the replay tool if missing)
#
# Needs strace (apt-get install strace); not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
tool=$build/apps/tools/replay/quillmoor-replay
script=tests/replay/scripts/level_play.replay

if ! command -v strace >/dev/null; then
    echo "count-syncs: strace is missing (apt-get install strace)" >&2
    exit 1
fi
[ -x "$tool" ] || cmake --build "$build" --target quillmoor-replay -j 4 >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The paragraph's last words end the level: the run without them never reaches the level end.
last=$(grep -n '^text ' "$script" | tail -n 1 | cut -d: -f1)
head -n $((last - 1)) "$script" >"$work/no-win.replay"

# The fsync + fdatasync calls of one whole run (every thread) of SCRIPT, named NAME.
syncs() {
    local script=$1 name=$2
    if ! strace -f -c -e trace=fsync,fdatasync -o "$work/$name.strace" \
        "$tool" "$script" "$work/$name" >"$work/$name.out" 2>&1; then
        echo "count-syncs: the replay $script failed:" >&2
        cat "$work/$name.out" >&2
        exit 1
    fi
    # strace -c: one row a call, "calls" the fourth column whether or not it had errors.
    awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' \
        "$work/$name.strace"
}

win=$(syncs "$script" win)
rest=$(syncs "$work/no-win.replay" no-win)
echo "count-syncs: $win syncs with the level won, $rest without the level end" >&2
echo "level-end syncs: $((win - rest))"
