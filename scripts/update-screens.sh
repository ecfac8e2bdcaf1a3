#!/usr/bin/env bash
# Draws every screenshot of docs/screens again and records the font packages they were drawn
# with (docs/screens/fonts.txt), so that the test docs_screens compares against them from now
# on. Run it after a change that alters a screen on purpose, then look at the pictures
# (git diff --stat docs/screens shows which changed) and commit them.
#
#     scripts/update-screens.sh [BUILD_DIR]     # default build/dev, configured with its preset
#
# QUILL_JOBS=N sets how many jobs build and test at once (default: every core).
#
# tests/docs/screens.txt says which test draws which picture; window-icon.png is made by hand
# (docs/packaging.md).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
build=${1:-build/dev}
quill_install_test_deps
if [ "$build" = build/dev ]; then
  cmake --preset dev >/dev/null
fi
jobs=${QUILL_JOBS:-$(quill_jobs)}
cmake --build "$build" -j "$jobs"
# ctest runs the replays and tests that draw the pictures first (the comparison's set-up).
QUILL_UPDATE_SCREENS=1 ctest --test-dir "$build" -j "$jobs" -R '^docs_screens$' \
  --output-on-failure
git status --short docs/screens
