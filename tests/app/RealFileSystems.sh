#!/usr/bin/env bash
# The real game, headless through the replay tool, on file systems that refuse its writes:
#   full-start   a small tmpfs filled to the brim before the start: no crash, both stores
#                byte for byte as they were, the full disk logged and the banner shown
#   fills        the tmpfs fills between two saves of one run: the banner, and once space is
#                freed (still in that run) the next save stores both levels and the banner goes
#   read-only    a read-only bind mount of a played data folder: the banner, nothing changed
#   removed      the data folder removed while the game runs: the banner, and once the folder
#                is made again the next save stores both levels there and the banner goes
# The script pauses the game at a point with `tree gateN`: the output file is a FIFO, so the
# replay blocks opening it until this script, having changed the disk, reads it.
#
#     RealFileSystems.sh REPLAY ASSETS SCRATCH [CASE...]
#
# CASE is one of the names above; without one, all four run. A store's own files are compared
# byte for byte; SQLite's side files (-wal, -shm) may be left beside them, the -wal empty.
#
# Mounting needs root or `unshare -rm`; the runs happen in a mount namespace of their own, so
# nothing stays mounted. Root ignores file modes, so only mounts refuse the writes here.
# Exits 0 when every case held, 1 when one failed (which, and the run's log), 77 when no mount
# namespace can be had or sqlite3 is missing. Every step is bounded in time.
set -uo pipefail

replay=${1:?usage: RealFileSystems.sh REPLAY ASSETS SCRATCH}
assets=${2:?usage: RealFileSystems.sh REPLAY ASSETS SCRATCH}
scratch=${3:?usage: RealFileSystems.sh REPLAY ASSETS SCRATCH [CASE...]}
shift 3
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(full-start fills read-only removed)
readonly skipped=77

if [ -z "${QUILL_REALFS_INSIDE:-}" ]; then
    if ! command -v sqlite3 >/dev/null 2>&1; then
        echo "SKIPPED: sqlite3 is missing (apt-get install sqlite3)"
        exit $skipped
    fi
    if [ "$(id -u)" = 0 ]; then ns=(unshare -m); else ns=(unshare -rm); fi
    if ! timeout 10 "${ns[@]}" true 2>/dev/null; then
        echo "SKIPPED: no mount namespace here (neither root nor unshare -rm works)"
        exit $skipped
    fi
    QUILL_REALFS_INSIDE=1 exec timeout 300 "${ns[@]}" --propagation private "$0" "$replay" "$assets" "$scratch" "${cases[@]}"
fi

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
failures=0

fail() {  # CASE MESSAGE
    echo "FAILED ($1): $2"
    failures=$((failures + 1))
}

# replay CASE DATA OUT SCRIPT: the tool in the background, its pid in $replay_pid
replay_bg() {
    timeout 60 "$replay" --data "$2" --host "$scratch/$1/host" --assets "$assets" \
        --epoch 1767225600 --seed 1 "$4" "$3" >"$scratch/$1/$(basename "$3").said" 2>&1 &
    replay_pid=$!
}
# run CASE DATA OUT SCRIPT: the tool to its end; its exit status
run() {
    replay_bg "$@"
    wait "$replay_pid"
}
# gate OUT N: waits (bounded) until the replay stands at `tree gateN`, leaving it blocked
# on gate N+1 until `open_gate`.
gate() {
    mkfifo "$1/gate$2.txt" "$1/gate$(($2 + 1)).txt"
    timeout 30 cat "$1/gate$2.txt" >/dev/null
}
open_gate() {  # OUT N
    timeout 30 cat "$1/gate$(($2 + 1)).txt" >/dev/null
}
stars() {  # DATA STAGE LEVEL: the level's stars as the settings store's record holds them
    timeout 10 sqlite3 "$1/settings.sqlite" "SELECT value FROM settings WHERE key='LEVEL_STATS_$2'" |
        tr ';' '\n' | sed -n "$(($3 + 1))p" | cut -d, -f1
}
sums() {  # DIR: the stores' checksums, and any write-ahead log that is not empty
    (cd "$1" && md5sum Quillmoor.sqlite settings.sqlite && find . -name '*-wal' -size +0c)
}
fill() {  # DIR: writes until the file system has no byte left
    dd if=/dev/zero of="$1/filler" bs=4k status=none 2>/dev/null
    dd if=/dev/zero of="$1/filler2" bs=512 status=none 2>/dev/null
    sync
}
small_tmpfs() {  # DIR
    mkdir -p "$1"
    mount -t tmpfs -o size=8m tmpfs "$1"
}
banner_says() {  # CASE TREE TEXT
    if ! grep -q "$3" "$2" 2>/dev/null; then
        fail "$1" "the banner does not say \"$3\" ($2): $(grep -o 'cannot be saved[^"]*' "$2" | head -1)"
    fi
}
case_failures=0
after_case() {  # CASE OUT DATA: on a failure the log's end; the folder kept to look at
    cp -r "$3" "$scratch/$1/data-after" 2>/dev/null
    [ $failures = $case_failures ] && return
    case_failures=$failures
    echo "--- $1: the run's log, last lines (the data folder as left: $scratch/$1/data-after)"
    grep -v '^loaded ' "$2/log.txt" 2>/dev/null | tail -n 15
    tail -n 5 "$scratch/$1"/*.said 2>/dev/null
}

first_run() {  # CASE DATA: a level stored, so both stores exist
    mkdir -p "$scratch/$1/first"
    printf 'set-stars 0 0 3\nwait 0.5\n' >"$scratch/$1/first.replay"
    run "$1" "$2" "$scratch/$1/first" "$scratch/$1/first.replay" ||
        fail "$1" "the first run failed"
}

# --- a disk that is full before the start
case_full_start() {
    local c=full-start disk=$scratch/full-start/disk out=$scratch/full-start/out
    mkdir -p "$out"
    small_tmpfs "$disk" || { fail $c "cannot mount a tmpfs"; return; }
    first_run $c "$disk/data"
    fill "$disk"
    local before
    before=$(sums "$disk/data")
    printf 'wait 1.5\ntree banner\nset-stars 0 1 2\nwait 1.5\ntree after\n' >"$scratch/$c/play.replay"
    run $c "$disk/data" "$out" "$scratch/$c/play.replay" || fail $c "the run failed"
    banner_says $c "$out/banner.txt" "The disk is full: your progress cannot be saved in $disk/data"
    grep -q "full" "$out/log.txt" || fail $c "no line says the disk is full"
    [ "$(sums "$disk/data")" = "$before" ] ||
        fail $c "the stores changed on a full disk: $(diff <(echo "$before") <(sums "$disk/data") | tr '\n' ' ')"
    after_case $c "$out" "$disk/data"
    umount "$disk"
}

# --- a disk that fills between two saves, and is freed before the third
case_fills() {
    local c=fills disk=$scratch/fills/disk out=$scratch/fills/out
    mkdir -p "$out"
    small_tmpfs "$disk" || { fail $c "cannot mount a tmpfs"; return; }
    first_run $c "$disk/data"
    printf '%s\n' "set-stars 0 1 3" "tree gate1" "tree gate2" "set-stars 0 2 2" "wait 1.5" \
        "tree banner" "tree gate3" "tree gate4" "set-stars 0 3 1" "wait 1.5" "tree freed" \
        >"$scratch/$c/play.replay"
    replay_bg $c "$disk/data" "$out" "$scratch/$c/play.replay"
    gate "$out" 1 && fill "$disk" && open_gate "$out" 1
    gate "$out" 3 && rm -f "$disk/filler" "$disk/filler2" && open_gate "$out" 3
    wait "$replay_pid" || fail $c "the run failed"
    banner_says $c "$out/banner.txt" "The disk is full: your progress cannot be saved in $disk/data"
    grep -q "cannot be saved" "$out/freed.txt" && fail $c "the banner stayed after a save worked"
    [ "$(stars "$disk/data" 0 2)" = 2 ] ||
        fail $c "the level saved while the disk was full is not stored"
    [ "$(stars "$disk/data" 0 3)" = 1 ] || fail $c "the later level is not stored"
    after_case $c "$out" "$disk/data"
    umount "$disk"
}

# --- a read-only bind mount of a played folder
case_read_only() {
    local c=read-only data=$scratch/read-only/data view=$scratch/read-only/view
    local out=$scratch/read-only/out
    mkdir -p "$out" "$view"
    first_run $c "$data"
    mount --bind "$data" "$view" && mount -o remount,bind,ro "$view" ||
        { fail $c "cannot make a read-only bind mount"; return; }
    local before
    before=$(sums "$data")
    printf 'wait 1.5\ntree banner\nset-stars 0 1 2\nwait 1.5\n' >"$scratch/$c/play.replay"
    run $c "$view" "$out" "$scratch/$c/play.replay" || fail $c "the run failed"
    banner_says $c "$out/banner.txt" "The folder is read-only: your progress cannot be saved in $view"
    [ "$(sums "$data")" = "$before" ] ||
        fail $c "the stores changed under a read-only mount: $(diff <(echo "$before") <(sums "$data") | tr '\n' ' ')"
    after_case $c "$out" "$data"
    umount "$view"
}

# --- the folder removed under the running game, then made again
case_removed() {
    local c=removed data=$scratch/removed/data out=$scratch/removed/out
    mkdir -p "$out"
    first_run $c "$data"
    printf '%s\n' "set-stars 0 1 3" "tree gate1" "tree gate2" "set-stars 0 2 2" "wait 1.5" \
        "tree banner" "tree gate3" "tree gate4" "set-stars 0 3 1" "wait 1.5" "tree back" \
        >"$scratch/$c/play.replay"
    replay_bg $c "$data" "$out" "$scratch/$c/play.replay"
    gate "$out" 1 && rm -rf "$data" && open_gate "$out" 1
    gate "$out" 3 && mkdir "$data" && open_gate "$out" 3
    wait "$replay_pid" || fail $c "the run failed"
    banner_says $c "$out/banner.txt" "The folder is gone: your progress cannot be saved in $data"
    grep -q "cannot be saved" "$out/back.txt" && fail $c "the banner stayed after a save worked"
    [ "$(stars "$data" 0 1)" = 3 ] || fail $c "the level saved before the folder went is lost"
    [ "$(stars "$data" 0 2)" = 2 ] ||
        fail $c "the level saved while the folder was gone is not stored"
    [ "$(stars "$data" 0 3)" = 1 ] || fail $c "the later level is not stored"
    after_case $c "$out" "$data"
}

for name in "${cases[@]}"; do
    case $name in
    full-start) case_full_start ;;
    fills) case_fills ;;
    read-only) case_read_only ;;
    removed) case_removed ;;
    *) fail "$name" "no such case" ;;
    esac
done
[ $failures = 0 ] && echo "every case held" && exit 0
exit 1
