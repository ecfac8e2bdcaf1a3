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
# build/release/bench-run/. Takes about ten minutes. Exits 1 when a measured row misses its
# target. The latency rows need xtest_typist (built where Xlib's headers are).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
set +e # deps.sh turns it on; a row that cannot be measured says so and the rest go on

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
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

# ---- build ----
if [ "$BUILD_FIRST" = 1 ]; then
  set -e
  quill_install_test_deps  # the benchmarks need Google Benchmark
  cmake --preset release >/dev/null
  cmake --build "$BUILD" -j "$JOBS" --target quillmoor quillmoor-replay game_weather_bench \
    game_progress_bench render_bench bare_window one_commit
  set +e
  cmake --build "$BUILD" -j "$JOBS" --target xtest_typist >/dev/null 2>&1 ||
    echo "bench.sh: no xtest_typist here (no Xlib headers); the latency rows are left out" >&2
fi
GAME=$BUILD/apps/quillmoor/quillmoor
REPLAY=$BUILD/apps/tools/replay/quillmoor-replay
BARE=$BUILD/bench/baseline/bare_window
TYPIST=$BUILD/bench/baseline/xtest_typist # optional: built where Xlib's headers are
for program in "$GAME" "$REPLAY" "$BARE" "$BUILD/bench/game_weather_bench" \
  "$BUILD/bench/game_progress_bench" "$BUILD/bench/render_bench" \
  "$BUILD/bench/baseline/one_commit"; do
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
# These time the drawing alone, into the canvas; the rows after them add the present.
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
  row "1 fire frame, draw only, $name" "${ms:-not measured}${ms:+ ms}" "${raw_ms:-?} ms" \
    "$target" "$ok"
done

# The frame with its present (the canvas scaled into a 1280 x 1024 screen's window on the band
# threads), by percentile over some hundred frames: p99 is what makes one frame in a hundred late.
HAS_AVX2=0
grep -qw avx2 /proc/cpuinfo && HAS_AVX2=1
presented_p99() { # SIMD: the p99 and p50 counters of BM_FireFramePresented/threads:2/bands:1
  QUILL_RASTER_SIMD=$1 pinned "$BUILD/bench/game_weather_bench" \
    --benchmark_filter='^BM_FireFramePresented/threads:2/bands:1/real_time$' \
    --benchmark_format=csv --benchmark_min_time=3 2>>"$RUN/benchmarks.log" |
    tee -a "$RUN/benchmarks.csv" |
    awk -F, '/^name,/ {gsub(/"/, ""); for (i = 1; i <= NF; i++) col[$i] = i; next}
      /BM_FireFramePresented/ && col["p99"] {printf "%.2f %.2f\n", $col["p99"], $col["p50"]}'
}
for simd in avx2 sse2; do
  if [ "$simd" = avx2 ] && [ "$HAS_AVX2" = 0 ]; then
    row "1 fire frame + present p99, avx2" "no AVX2 here" "-" "< 16.7 ms" -
    continue
  fi
  read -r p99 p50 <<<"$(presented_p99 "$simd")"
  row "1 fire frame + present p99, $simd (p50 ${p50:-?} ms)" "${p99:-not measured}${p99:+ ms}" \
    "${raw_ms:-?} ms" "< 16.7 ms" "$([ -n "$p99" ] && verdict below "$p99" 16.7 || echo -)"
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
  scripts/count-syncs.sh "$BUILD" >"$RUN/count-syncs.txt" 2>&1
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

# ---- 7: keystroke to screen, against a bare SDL program drawing a glyph a key ----
echo "== latency"
# The paragraph of stage STAGE's level INDEX (0-based) in the story the game tells, without
# its last word (typing it would end the level), at most 250 characters.
paragraph() {
  awk -v stage="Stage $1" -v want="$2" '
    /<key>Story Line/ { story++ }
    story == 1 && $0 ~ "<key>" stage "</key>" { inside = 1; n = -1; next }
    inside && /<\/array>/ { exit }
    inside && /<string>/ {
      if (++n != want) next
      s = $0; sub(/.*<string>/, "", s); sub(/<\/string>.*/, "", s)
      gsub(/&apos;/, "\047", s); gsub(/&quot;/, "\"", s); gsub(/&amp;/, "\\&", s)
      print s; exit }' assets/ParagraphText.plist | sed 's/ [^ ]*$//' | cut -c1-250
}
# latency SENT LOG KIND: "p50 p99 worst keys" in ms over every key but the first (which meets
# the window's first keyboard event, in the floor as in the game), from the key going down to
# the return of the present of the first frame that took it (KIND present: it drew the
# character) or to that frame's start (KIND input: the loop woke for it).
latency() {
  awk -v kind="$3" 'FNR == NR { if ($1 == "sent") sent[n++] = $2; next }
    $1 == kind { t[m] = $2; c[m] = (kind == "present" ? $4 : $3); m++ }
    END { j = 0
      for (i = 1; i < n; i++) {
        while (j < m && (c[j] < i + 1 || t[j] < sent[i])) j++
        if (j >= m) break
        printf "%.3f\n", (t[j] - sent[i]) / 1e6 } }' "$1" "$2" | sort -n |
    awk '{ v[NR] = $1 } END { if (!NR) exit
      p99 = int(NR * 0.99 + 0.999); if (p99 > NR) p99 = NR
      printf "%.2f %.2f %.2f %d\n", v[int((NR + 1) / 2)], v[p99], v[NR], NR }'
}
# typed NAME TITLE TEXTFILE MEAN_MS COMMAND...: runs COMMAND, which writes $RUN/NAME.log and
# shows a window titled TITLE, while the typist types TEXTFILE into it once it marks "typing".
typed() {
  local name=$1 title=$2 text=$3 mean=$4
  shift 4
  "$@" >"$RUN/$name.txt" 2>&1 &
  local pid=$!
  "$TYPIST" --window "$title" --text-file "$text" --log "$RUN/$name-sent.log" \
    --after-mark "$RUN/$name.log" typing --mean-ms "$mean" >>"$RUN/$name.txt" 2>&1 ||
    echo "bench.sh: the typist failed for $name; see $RUN/$name.txt" >&2
  wait "$pid" || echo "bench.sh: $name failed; see $RUN/$name.txt" >&2
}
if [ ! -x "$TYPIST" ]; then
  row "7 key to screen" "not measured (no xtest_typist)" "-" "<= floor + 16.7 ms" -
else
  paragraph 0 5 >"$RUN/level-text.txt"
  paragraph 2 10 >"$RUN/fire-text.txt"
  echo "asdfghjklqwertyuiopzxcvbnmasdf" >"$RUN/still-text.txt"
  # About 75 words a minute, each key 0.7 to 1.3 times 160 ms after the last.
  typed floor "Quillmoor baseline" "$RUN/level-text.txt" 160 \
    pinned "$BARE" --mode keys --seconds 45 --present-log "$RUN/floor.log"
  read -r f50 f99 fworst fkeys <<<"$(latency "$RUN/floor-sent.log" "$RUN/floor.log" present)"
  for run in "level 0" "fire 0" "level 1" "fire 1"; do
    read -r level sse2 <<<"$run"
    simd=avx2
    [ "$sse2" = 1 ] && simd=sse2
    label="7 key to screen, $([ "$level" = level ] && echo "ordinary level" || echo "fire level"), $simd"
    if [ "$simd" = avx2 ] && [ "$HAS_AVX2" = 0 ]; then
      row "$label" "no AVX2 here" "-" "<= floor + 16.7 ms" -
      continue
    fi
    typed "latency-$level-$simd" Quillmoor "$RUN/$level-text.txt" 160 \
      env QUILL_RASTER_SIMD=$simd taskset -c "$CPUS" "$REPLAY" --window --live-input \
      --present-log "$RUN/latency-$level-$simd.log" "bench/replays/latency_$level.replay" \
      "$RUN/latency-$level-$simd"
    read -r g50 g99 gworst gkeys <<<"$(latency "$RUN/latency-$level-$simd-sent.log" \
      "$RUN/latency-$level-$simd.log" present)"
    ok=-
    [ -n "${g99:-}" ] && [ -n "${f99:-}" ] && ok=$(verdict atmost "$g99" "$(calc "$f99 + 16.7")")
    row "$label p99 (p50 ${g50:-?}, worst ${gworst:-?}, ${gkeys:-0} keys)" \
      "${g99:-not measured}${g99:+ ms}" "${f99:-?} ms floor (p50 ${f50:-?}, worst ${fworst:-?})" \
      "<= floor + 16.7 ms" "$ok"
  done
  # A still screen: keys at pauses long enough for it to go still (0.5 s) between them.
  typed latency-still Quillmoor "$RUN/still-text.txt" 900 \
    taskset -c "$CPUS" "$REPLAY" --window --live-input --present-log "$RUN/latency-still.log" \
    bench/replays/latency_still.replay "$RUN/latency-still"
  read -r w50 w99 wworst wkeys <<<"$(latency "$RUN/latency-still-sent.log" \
    "$RUN/latency-still.log" input)"
  row "7 still screen wakes for a key, p99 (p50 ${w50:-?}, worst ${wworst:-?})" \
    "${w99:-not measured}${w99:+ ms}" "-" "<= 16.7 ms (a frame)" \
    "$([ -n "${w99:-}" ] && verdict atmost "$w99" 16.7 || echo -)"
fi

# ---- 8: the progress screen at 1, 10,000 and 100,000 runs of history ----
echo "== history"
pinned "$BUILD/bench/game_progress_bench" --benchmark_format=csv --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>>"$RUN/benchmarks.log" >"$RUN/progress.csv"
progress() { # RUNS: "MS PEAK-MB", the medians
  awk -F, -v want="BM_OpenProgress/$1_median" '/^name,/ {gsub(/"/, ""); for (i = 1; i <= NF; i++) col[$i] = i; next}
    { name = $1; gsub(/"/, "", name) } name == want {
      t = $3; if ($5 == "us") t /= 1000; if ($5 == "ns") t /= 1e6
      printf "%.2f %.2f\n", t, $col["peak-MB"] }' "$RUN/progress.csv"
}
read -r one_ms one_mb <<<"$(progress 1)"
for runs in 1 10000 100000; do
  read -r ms mb <<<"$(progress "$runs")"
  ok=-
  [ "$runs" != 1 ] && [ -n "${ms:-}" ] && [ -n "${one_ms:-}" ] &&
    ok=$(verdict atmost "$ms" "$(calc "$one_ms * 2")")
  row "8 progress screen opens, $runs runs" "${ms:-not measured}${ms:+ ms}" "${one_ms:-?} ms (1 run)" \
    "<= 2x" "$ok"
done
read -r _ big_mb <<<"$(progress 100000)"
ok=-
[ -n "${big_mb:-}" ] && [ -n "${one_mb:-}" ] && ok=$(verdict atmost "$big_mb" "$(calc "$one_mb + 1")")
row "8 progress screen peak rise, 100000 runs" "${big_mb:-not measured}${big_mb:+ MB}" \
  "${one_mb:-?} MB (1 run)" "<= 1 run's + 1 MB" "$ok"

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
