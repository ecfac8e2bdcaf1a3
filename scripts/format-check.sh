#!/usr/bin/env bash
# Checks that every C++ source git tracks is formatted as .clang-format says; prints the places
# that are not and exits non-zero. `clang-format -i FILE` mends a file.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format-check: every source is formatted"
