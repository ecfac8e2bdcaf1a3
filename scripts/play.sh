#!/usr/bin/env bash
# Builds the game (incrementally) and runs it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quill_install_deps
[ -f build/dev/build.ninja ] || cmake --preset dev >/dev/null
cmake --build build/dev --target quillmoor -j "$(quill_jobs)"
exec build/dev/apps/quillmoor/quillmoor "$@"
