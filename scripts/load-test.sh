#!/usr/bin/env bash
# A bounded load test of the game's server on loopback: PLAYERS players (300) make accounts
# and friends, then wrk drives level ends (the cloud copy with a result) and friends'
# leaderboard reads for SECONDS (20) over CONNECTIONS (100) connections, and prints requests a
# second and the p50/p99 latency. With --processes N, N Parse Server processes share the
# database and wrk's connections are spread over them by one wrk run each.
#   scripts/load-test.sh [--players N] [--seconds S] [--connections C] [--processes N]
# The sign-up and write limits are raised for this run only (every player comes from one
# address); the server and its scratch folder go at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
players=300 seconds=20 connections=100 processes=1
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --processes) processes=$2; shift 2 ;;
    *) echo "load-test.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ "$players" -le 1000 ] && [ "$seconds" -le 120 ] && [ "$connections" -le 400 ] || {
  echo "load-test.sh: at most 1000 players, 120 seconds and 400 connections" >&2
  exit 2
}
QUILL_PACKAGES=()
quill_install_deps wrk
dir=build/load-test
rm -rf "$dir"
mkdir -p "$dir"
trap 'scripts/server.sh stop --dir "$dir" >/dev/null 2>&1; rm -rf "$dir"' EXIT
export QUILL_SIGNIN_LIMIT=100000 QUILL_WRITE_LIMIT=1000000
mapfile -t urls < <(scripts/server.sh start --dir "$dir" --processes "$processes")
node server/load/players.js "${urls[0]}" "$players" "$dir/tokens.lua"
export QUILL_LOAD_TOKENS="$dir/tokens.lua"
per=$((connections / processes))
pids=()
for url in "${urls[@]}"; do
  wrk -t 2 -c "$per" -d "${seconds}s" --timeout 10s -s server/load/level-ends.lua \
    "${url%/parse}" >"$dir/wrk-${#pids[@]}.txt" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "players $players, connections $connections, processes $processes, $seconds s"
cat "$dir"/wrk-*.txt | grep -E '^(requests|latency)'
