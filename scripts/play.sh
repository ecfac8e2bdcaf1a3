#!/usr/bin/env bash
# Builds the game (incrementally, in build/play: no tests, so no test libraries are asked for)
# and runs it in a window. Options are handed to the game (quillmoor --help).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quill_install_deps
[ -f build/play/build.ninja ] || cmake --preset play >/dev/null
cmake --build build/play --target quillmoor -j "$(quill_jobs)"
exec build/play/apps/quillmoor/quillmoor "$@"
