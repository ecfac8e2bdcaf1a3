#!/usr/bin/env bash
# Measures the desktop game against its floors on this machine and prints one table: each row's
# figure, its baseline, their ratio, the target and whether it is met. What the rows mean and
# how the figures are taken: docs/performance.md.
#
#     scripts/bench.sh [--no-build]
#
# Builds an optimized tree (cmake --preset release) unless --no-build, then runs everything
# pinned to two cores (taskset -c $QUILL_BENCH_CPUS, default 0,1), the kind of machine the
# targets are for. The window rows run on $DISPLAY, or on an Xvfb display of their own when
# there is none (installed with apt-get when missing). Every program's own output is kept in
# build/release/bench-run/. Takes a few minutes. Exits 1 when a measured row misses its target.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

BUILD=build/release
RUN=$BUILD/bench-run
CPUS=${QUILL_BENCH_CPUS:-0,1}
JOBS=${QUILL_BENCH_JOBS:-4}
SECONDS_PER_ROW=10   # the replays in bench/replays measure 10 s spans; the baselines match
FIRST_FRAME_RUNS=5   # start-up is noisy: the median of this many starts
BUILD_FIRST=1
for arg in "$@"; do
  case "$arg" in
    --no-build) BUILD_FIRST=0 ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

# ---- build ----
if [ "$BUILD_FIRST" = 1 ]; then
  set -e
  quill_install_test_deps  # the benchmarks need Google Benchmark
  cmake --preset release >/dev/null
  cmake --build "$BUILD" -j "$JOBS" --target quillmoor quillmoor-replay game_weather_bench \
    render_bench bare_window one_commit
  set +e
fi
GAME=$BUILD/apps/quillmoor/quillmoor
REPLAY=$BUILD/apps/tools/replay/quillmoor-replay
BARE=$BUILD/bench/baseline/bare_window
for program in "$GAME" "$REPLAY" "$BARE" "$BUILD/bench/game_weather_bench" \
  "$BUILD/bench/render_bench" "$BUILD/bench/baseline/one_commit"; do
  if [ ! -x "$program" ]; then
    echo "bench.sh: $program is not built; run without --no-build" >&2
    exit 1
  fi
done
rm -rf "$RUN"
mkdir -p "$RUN"
pinned() { taskset -c "$CPUS" "$@"; }
# A launcher's own clock for the programs' start-up figures (ProcessStats::msSinceStart).
launched() { QUILL_LAUNCH_NS=$(date +%s%N) "$@"; }

# ---- a display for the window rows ----
XVFB_PID=
stop_xvfb() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; }
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v Xvfb >/dev/null 2>&1; then
    QUILL_PACKAGES=(xvfb)
    quill_install_deps || exit 1
  fi
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>"$RUN/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
  if [ ! -s "$displayfile" ]; then
    echo "bench.sh: Xvfb did not start; see $RUN/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -1 "$displayfile")"
  rm -f "$displayfile"
fi

# ---- helpers ----
# field KEY FILE LINE-PREFIX: the value of KEY=VALUE on the first line of FILE that starts with
# LINE-PREFIX, units dropped ("3.93%" -> 3.93); empty when there is none.
field() {
  grep -m1 "^$3" "$2" 2>/dev/null | tr ' ' '\n' | sed -n "s/^$1=\([0-9.]*\).*/\1/p" | head -1
}
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
calc() { awk "BEGIN {printf \"%.${2:-2}f\", $1}"; }

ROWS=()
FAILED=0
# row NAME FIGURE BASELINE TARGET PASS: PASS is 1 or 0, or - for a row without a verdict. The
# ratio is that of the leading numbers of FIGURE and BASELINE, when both have one.
row() {
  local f b ratio verdict=n/a
  f=$(sed -n 's/^\([0-9][0-9.]*\).*/\1/p' <<<"$2")
  b=$(sed -n 's/^\([0-9][0-9.]*\).*/\1/p' <<<"$3")
  ratio=-
  [ -n "$f" ] && [ -n "$b" ] && ratio=$(awk "BEGIN {if ($b > 0) printf \"%.2fx\", $f / $b; else print \"-\"}")
  [ "$5" = 1 ] && verdict=pass
  [ "$5" = 0 ] && verdict=FAIL && FAILED=1
  ROWS+=("$1|$2|$3|$ratio|$4|$verdict")
}
below() { awk "BEGIN {exit !($1 < $2)}"; }
atmost() { awk "BEGIN {exit !($1 <= $2)}"; }
verdict() { if "$@"; then echo 1; else echo 0; fi; }

# replay SCRIPT: plays bench/replays/SCRIPT.replay on the window, pinned; its lines go to
# $RUN/SCRIPT.txt and its records to $RUN/SCRIPT/.
replay() {
  launched pinned "$REPLAY" --window "bench/replays/$1.replay" "$RUN/$1" >"$RUN/$1.txt" 2>&1 ||
    echo "bench.sh: bench/replays/$1.replay failed; see $RUN/$1.txt" >&2
}

echo "Measuring on $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), pinned to CPUs $CPUS of $(nproc), display $DISPLAY"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# ---- 1: the stage-2 fire frame against the raw-SDL busy frame ----
echo "== benchmarks"
# One program run per benchmark: the CSV reporter cannot mix benchmarks with different counters.
bench_csv() { # PROGRAM NAME: the median of 3 repetitions, as "NAME MS"
  pinned "$BUILD/bench/$1" --benchmark_filter="^$2\$" --benchmark_format=csv \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>>"$RUN/benchmarks.log" |
    tee -a "$RUN/benchmarks.csv" |
    awk -F, '$1 ~ /_median"$/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      t = $3; if ($5 == "us") t /= 1000; if ($5 == "ns") t /= 1e6; if ($5 == "s") t *= 1000
      printf "%s %.2f\n", name, t }'
}
raw_ms=$(bench_csv render_bench BM_RawSdlRenderGeometry | awk '{print $2}')
fire_names=$("$BUILD/bench/game_weather_bench" --benchmark_list_tests=true \
  --benchmark_filter='^BM_FireFrameDraw' 2>/dev/null)
[ -z "$fire_names" ] && row "1 fire frame" "not measured" "${raw_ms:-?} ms" "< 16.7 ms" -
for name in $fire_names; do
  read -r _ ms <<<"$(bench_csv game_weather_bench "$name")"
  target="< 16.7 ms" ok=-
  if [[ "$name" == BM_FireFrameDrawList* ]]; then
    target="(draw list only)" # the engine's half of a frame: shown, not judged
  elif [[ "$name" == BM_FireFrameDraw ]]; then
    target="(SDL's path, before)" # what the raster device replaced: shown, not judged
  elif [[ "$name" != *Raster/2* ]]; then
    target="(one thread)" # the target is for two threads on two cores
  elif [ -n "$ms" ]; then
    ok=$(verdict below "$ms" 16.7)
  fi
  row "1 fire frame $name" "${ms:-not measured}${ms:+ ms}" "${raw_ms:-?} ms" "$target" "$ok"
done

# ---- the baselines ----
echo "== bare window"
pinned "$BARE" --mode idle --seconds "$SECONDS_PER_ROW" >"$RUN/bare-idle.txt" 2>&1
pinned "$BARE" --mode clear-present --seconds "$SECONDS_PER_ROW" >"$RUN/bare-clear-present.txt" 2>&1
bare_idle=$(field core "$RUN/bare-idle.txt" "baseline idle")
bare_busy=$(field core "$RUN/bare-clear-present.txt" "baseline clear-present")
bare_rss=$(field peak-rss "$RUN/bare-idle.txt" "baseline idle")
RENDERER=$(sed -n 's/^baseline renderer //p' "$RUN/bare-idle.txt")

# ---- 2, 3, 5: the measured replays ----
echo "== measured replays"
for script in level_typing level_typing_coach map_idle menu_idle shop_idle settings_idle; do
  echo "   $script"
  replay "$script"
done
span() { field "$1" "$RUN/$2.txt" "measure $3 "; }

for variant in level_typing level_typing_coach; do
  level=$(span core "$variant" level-typing)
  label="2 level typing CPU"
  [ "$variant" = level_typing_coach ] && label="2 level typing CPU, coach on"
  row "$label" "${level:-not measured}${level:+ % core}" "${bare_busy:-?} % core" \
    "<= 10 % core" "$([ -n "$level" ] && verdict atmost "$level" 10 || echo -)"
done

for screen in map menu shop settings; do
  cpu=$(span core "${screen}_idle" "$screen-idle")
  row "3 still $screen CPU" "${cpu:-not measured}${cpu:+ % core}" "${bare_idle:-?} % core" \
    "<= 0.8 % core" "$([ -n "$cpu" ] && verdict atmost "$cpu" 0.8 || echo -)"
done

# ---- 4: start -> first frame ----
echo "== start-up"
firsts() { # COMMAND...: the first-frame figures of FIRST_FRAME_RUNS starts after a warm-up one
  "$@" >/dev/null 2>&1
  for _ in $(seq "$FIRST_FRAME_RUNS"); do "$@" 2>&1; done
}
firsts launched pinned "$BARE" --mode first-frame >"$RUN/bare-first-frame.txt"
bare_first=$(sed -n 's/^baseline first-frame \([0-9.]*\)ms/\1/p' "$RUN/bare-first-frame.txt" | median)
# The game says when its first frame is on screen in verbose mode; without that line the
# replay tool's first present on the window stands in.
firsts launched pinned "$GAME" --frames 2 --verbose --data-dir "$RUN/start-data" \
  --host-dir "$RUN/start-host" >"$RUN/game-first-frame.txt"
game_first=$(sed -n 's/.*first frame shown after \([0-9.]*\) ms.*/\1/p' "$RUN/game-first-frame.txt" | median)
first_source=game
if [ -z "$game_first" ]; then
  firsts launched pinned "$REPLAY" --window --data "$RUN/start-replay-data" \
    bench/replays/first_frame.replay "$RUN/first_frame" >"$RUN/replay-first-frame.txt"
  game_first=$(sed -n 's/^measure first-frame \([0-9.]*\)ms/\1/p' "$RUN/replay-first-frame.txt" | median)
  first_source=replay
fi
first_ok=-
[ -n "$game_first" ] && [ -n "$bare_first" ] &&
  first_ok=$(verdict atmost "$game_first" "$(calc "$bare_first * 1.3")")
row "4 first frame ($first_source)" "${game_first:-not measured}${game_first:+ ms}" \
  "${bare_first:-?} ms" "<= 1.3x" "$first_ok"

# ---- 5: peak memory against bare window + decoded textures ----
for where in "map map_idle map-idle" "level level_typing level-typing"; do
  read -r label script name <<<"$where"
  rss=$(span peak-rss "$script" "$name")
  textures=$(span textures "$script" "$name")
  if [ -n "$textures" ] && [ -n "$bare_rss" ]; then
    floor=$(calc "$bare_rss + $textures" 1)
    ok=-
    [ -n "$rss" ] && ok=$(verdict atmost "$rss" "$(calc "$floor * 1.1" 1)")
    row "5 peak memory $label" "${rss:-not measured}${rss:+ MB}" "$floor MB" "<= 1.1x" "$ok"
  else
    # No texture bytes to add: the bare window alone, for the record, without a verdict.
    row "5 peak memory $label" "${rss:-not measured}${rss:+ MB}" "${bare_rss:-?} MB (bare)" \
      "<= 1.1x floor" -
  fi
done

# ---- 6: disk syncs per level end against one commit ----
echo "== syncs"
syncs_of() { # one_commit COMMITS under strace: its fsync + fdatasync calls
  strace -f -c -o "$RUN/one-commit-$1.strace" -e trace=fsync,fdatasync \
    "$BUILD/bench/baseline/one_commit" "$RUN/one-commit" "$1" >/dev/null 2>&1
  awk '$NF == "fsync" || $NF == "fdatasync" {n += $4} END {print n + 0}' "$RUN/one-commit-$1.strace"
}
commit_syncs=
if command -v strace >/dev/null 2>&1 || { QUILL_PACKAGES=(strace) && quill_install_deps; }; then
  commit_syncs=$(($(syncs_of 1) - $(syncs_of 0)))
fi
if [ -x scripts/count-syncs.sh ]; then
  scripts/count-syncs.sh >"$RUN/count-syncs.txt" 2>&1
  syncs=$(sed -n 's/.*level-end syncs: \([0-9]*\).*/\1/p' "$RUN/count-syncs.txt" | tail -1)
  ok=-
  # A level end is one unit over two SQLite files, which cannot commit as one: one commit in
  # each is the least that keeps each store whole on its own (docs/architecture.md).
  [ -n "$syncs" ] && [ -n "$commit_syncs" ] &&
    ok=$(verdict atmost "$syncs" "$((2 * commit_syncs))")
  row "6 level-end syncs" "${syncs:-not measured}" "${commit_syncs:-?} (one commit)" \
    "<= a commit a store" "$ok"
else
  row "6 level-end syncs" "not measured" "${commit_syncs:-?} (one commit)" "<= a commit a store" -
fi

# ---- the table ----
echo
GAME_RENDERER=$(sed -n 's/^measure renderer //p' "$RUN/level_typing.txt" 2>/dev/null)
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, pinned to $CPUS; on $DISPLAY"
echo "Renderer: bare window ${RENDERER:-unknown}, game ${GAME_RENDERER:-unknown}"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
{
  echo "row|figure|baseline|ratio|target|result"
  printf '%s\n' "${ROWS[@]}"
} | awk -F'|' '{for (i = 1; i <= NF; i++) {cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i)}}
  END {for (r = 1; r <= NR; r++) {line = ""
         for (i = 1; i <= 6; i++) line = line sprintf("%-" w[i] + 2 "s", cell[r, i])
         sub(/ +$/, "", line); print line}}'
echo "Records: $RUN"
exit "$FAILED"
