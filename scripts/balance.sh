#!/usr/bin/env bash
# Regenerates the balance figures in docs/balance/: builds quillmoor-balance (the play build,
# without tests), plays every level with the simulated typist over ten seeds (balance.csv, one
# row a seed; summary.csv, the speed each level needs across the seeds) and draws the charts
# from them (stars-by-level.png, wpm-for-stars.png). Options are handed to the tool, for example
#     scripts/balance.sh --speeds 10:80:1      a finer grid of speeds
#     scripts/balance.sh --seeds 30            a wider sample of hurdles and slips
# Commit the four files when the levels, the schedule or the scoring changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# The charts need Debian's matplotlib; nothing else asks for it.
quill_install_deps python3-matplotlib
[ -f build/play/build.ninja ] || cmake --preset play >/dev/null
cmake --build build/play --target quillmoor-balance -j "$(quill_jobs)"
mkdir -p docs/balance
build/play/apps/tools/balance/quillmoor-balance --out docs/balance/balance.csv \
    --summary docs/balance/summary.csv "$@"
/usr/bin/python3 apps/tools/balance/plot_balance.py docs/balance/balance.csv \
    docs/balance/summary.csv docs/balance
echo "balance: wrote docs/balance/balance.csv, summary.csv, stars-by-level.png and wpm-for-stars.png"
