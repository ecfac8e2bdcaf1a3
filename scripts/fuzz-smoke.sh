#!/bin/sh
# Builds the libFuzzer targets under tests/fuzz with clang (each object only when its source or
# a header it includes changed) and runs each a fixed number of times from its seed corpus in
# tests/fuzz/corpus/<target>, with a fixed seed, so a run repeats exactly. Fails on any crash,
# hang, leak or sanitizer report, printing the end of that target's log.
# Usage: fuzz-smoke.sh [runs-per-target] [build-dir] [target...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-4000}
out=${2:-$root/build/fuzz}
if [ $# -gt 2 ]; then shift 2; else set --; fi
targets=${*:-records exchange pending atlas paragraph image replay sandbox commandline}
cxx=${FUZZ_CXX:-clang++}

s=$root/src
io="$s/engine/resource/Plist.cpp $s/engine/resource/FileUtils.cpp $s/engine/base/Log.cpp
    $s/engine/base/Value.cpp"
codec="$s/engine/backend/sdl/ImageCodec.cpp $s/engine/base/Log.cpp"
replay=$root/apps/tools/replay

# What each target is made of: its sources and its libraries' pkg-config names.
sources() {
    case $1 in
    records) echo "$s/data/RecordString.cpp" ;;
    exchange) echo "$s/data/ProgressExchange.cpp $s/data/RecordString.cpp" ;;
    pending) echo "$s/data/PendingUnit.cpp $s/data/RecordString.cpp" ;;
    atlas) echo "$io $codec $s/engine/backend/ImageCodec.cpp $s/engine/resource/SpriteFrameCache.cpp $s/engine/scene/SpriteFrame.cpp
        $s/engine/resource/Texture2D.cpp $s/engine/resource/TextureCache.cpp" ;;
    paragraph) echo "$io $s/game/ParagraphText.cpp" ;;
    image) echo "$codec" ;;
    replay) echo "$replay/ReplayScript.cpp $replay/ScriptTokenizer.cpp $replay/ScriptValue.cpp" ;;
    sandbox) echo "$s/host/SandboxState.cpp" ;;
    commandline) echo "$root/apps/common/CommandLine.cpp" ;;
    *) echo "fuzz-smoke: unknown target $1" >&2; exit 2 ;;
    esac
}
packages() {
    case $1 in
    atlas) echo "libplist-2.0 SDL2_image sdl2" ;;
    paragraph) echo libplist-2.0 ;;
    image) echo "SDL2_image sdl2 zlib" ;;
    esac
}

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
cxxflags="-std=c++20 -O1 -g $sanitize -fsanitize=fuzzer-no-link -I$s -I$replay -I$root/apps/common"
mkdir -p "$out/obj"
# A change of compiler or flags rebuilds everything.
stamp="$cxx $cxxflags"
if [ "$(cat "$out/flags" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$out/obj" && mkdir -p "$out/obj"
    echo "$stamp" >"$out/flags"
fi

# True when $1.o is missing or older than anything its dependency file lists.
stale() {
    [ -f "$1.o" ] && [ -f "$1.d" ] || return 0
    for dep in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$1.d"); do
        [ "$dep" -nt "$1.o" ] && return 0
    done
    return 1
}

# Compiles the stale objects of one target side by side; prints the object files.
build_objects() {
    target=$1
    files="$root/tests/fuzz/${target}_fuzz.cpp $(sources "$target")"
    # shellcheck disable=SC2046
    cflags=$(pkg-config --cflags $(packages "$target") 2>/dev/null || true)
    pids=""
    objs=""
    for src in $files; do
        obj=$out/obj/$(echo "${src#"$root"/}" | tr / _)
        obj=${obj%.cpp}
        case "$objs " in *" $obj.o "*) continue ;; esac  # listed twice
        objs="$objs $obj.o"
        stale "$obj" || continue
        # shellcheck disable=SC2086
        ( "$cxx" $cxxflags $cflags -MMD -MF "$obj.d.tmp" -c "$src" -o "$obj.o.tmp" &&
            mv "$obj.d.tmp" "$obj.d" && mv "$obj.o.tmp" "$obj.o" ) &
        pids="$pids $!"
    done
    failed=no
    for pid in $pids; do wait "$pid" || failed=yes; done
    [ "$failed" = no ] || { echo "fuzz-smoke: $target does not build" >&2; exit 1; }
    echo "$objs"
}

# Comparisons of pointers feed libFuzzer's mutations, so address randomisation would make runs
# differ; turn it off where the machine allows.
norandom=""
setarch "$(uname -m)" -R true 2>/dev/null && norandom="setarch $(uname -m) -R"

status=0
for target in $targets; do
    start=$(date +%s)
    objs=$(build_objects "$target")
    bin=$out/${target}_fuzz
    relink=no
    [ -x "$bin" ] || relink=yes
    for o in $objs; do [ "$o" -nt "$bin" ] && relink=yes; done
    if [ "$relink" = yes ]; then
        # shellcheck disable=SC2046
        libs=$(pkg-config --libs $(packages "$target") 2>/dev/null || true)
        # shellcheck disable=SC2086
        "$cxx" $sanitize -fsanitize=fuzzer $objs $libs -o "$bin.tmp"
        mv "$bin.tmp" "$bin"
    fi
    built=$(date +%s)

    # New inputs go to a scratch folder emptied each time; the checked-in seeds are only read.
    scratch=$out/found/$target
    rm -rf "$scratch" && mkdir -p "$scratch"
    log=$out/$target.log
    result=ok
    $norandom "$bin" -runs="$runs" -seed=1 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/$target-" "$scratch" "$root/tests/fuzz/corpus/$target" \
        >"$log" 2>&1 || result=failed
    grep -q -E "ERROR: |runtime error:" "$log" && result=failed
    done_at=$(date +%s)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz-smoke: $target $result: ${execs:-?} runs in $((done_at - built)) s" \
        "(build $((built - start)) s)"
    if [ "$result" != ok ]; then
        tail -n 60 "$log"
        status=1
    fi
done
exit $status
