#!/bin/sh
# Builds the record-string fuzzer with clang's libFuzzer (only when a source changed) and runs it
# for a while over the seed corpus. Usage: fuzz-smoke.sh [seconds] [build-dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
out=${2:-$root/build/fuzz}
cxx=${FUZZ_CXX:-clang++}
bin=$out/records_fuzz
sources="$root/tests/fuzz/records_fuzz.cpp $root/src/data/RecordString.cpp $root/src/data/RecordString.h"

mkdir -p "$out/corpus"
stale=no
if [ ! -x "$bin" ]; then stale=yes; else
    for f in $sources; do [ "$f" -nt "$bin" ] && stale=yes; done
fi
if [ "$stale" = yes ]; then
    "$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        -I"$root/src" "$root/tests/fuzz/records_fuzz.cpp" "$root/src/data/RecordString.cpp" \
        -o "$bin.tmp"
    mv "$bin.tmp" "$bin"
fi

# New inputs go to the build tree's corpus; the checked-in seeds are only read.
exec "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus" "$root/tests/fuzz/corpus"
